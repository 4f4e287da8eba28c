/*
 * Keeps text triangles in two maps, one per pass; a hit in the older map moves to the current one,
 * which is how an entry survives.
 */
#include "od/gi/OdGiTextTriangles.h"

#include <cstring>
#include <functional>

// Numbers compare by bytes, so 0.0 and -0.0 make different keys.
bool OdGiTextKey::operator==(const OdGiTextKey& other) const {
  return text == other.text && flags == other.flags && charset == other.charset &&
         pitchAndFamily == other.pitchAndFamily &&
         std::memcmp(numbers.data(), other.numbers.data(), sizeof(double) * numbers.size()) == 0 &&
         typeface == other.typeface && fileName == other.fileName && bigFontFileName == other.bigFontFileName;
}

std::size_t OdGiTextKeyHash::operator()(const OdGiTextKey& key) const {
  std::size_t h = std::hash<std::u16string>()(key.text);
  // The position tells apart the same words drawn in many places.
  for (int i = 0; i < 3; ++i) h = h * 1000003u ^ std::hash<double>()(key.numbers[static_cast<std::size_t>(i)]);
  return h;
}

const OdGiTextTriangles::Entry* OdGiTextTriangles::find(const OdGiTextKey& key) {
  if (auto it = m_now.find(key); it != m_now.end()) return &it->second;
  auto it = m_before.find(key);
  if (it == m_before.end()) return nullptr;
  // Moving the node copies no triangles and keeps the entry's address.
  auto node = m_before.extract(it);
  return &m_now.insert(std::move(node)).position->second;
}

const OdGiTextTriangles::Entry& OdGiTextTriangles::keep(const OdGiTextKey& key, Entry entry) {
  return m_now.insert_or_assign(key, std::move(entry)).first->second;
}

// An entry kept in pass 1 and not found in pass 2 is dropped when pass 3 begins.
void OdGiTextTriangles::nextPass() {
  m_before = std::move(m_now);
  m_now.clear();
}

void OdGiTextTriangles::clear() {
  m_now.clear();
  m_before.clear();
}
