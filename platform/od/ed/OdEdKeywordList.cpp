/*
 * Parses a keyword string once, in the constructor, into entries whose position is the index that
 * find returns and globalName takes. Blanks split the string into words, commas split a local word
 * into alternatives.
 */
#include "od/ed/OdEdKeywordList.h"

#include <string>

namespace {
std::vector<OdString> words(const OdString& text) {
  std::vector<OdString> out;
  std::u16string word;
  for (const char16_t c : text.str()) {
    if (c == u' ' || c == u'\t') {
      if (!word.empty()) out.emplace_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.emplace_back(word);
  return out;
}

std::vector<OdString> splitAtCommas(const OdString& word) {
  std::vector<OdString> out;
  std::u16string part;
  for (const char16_t c : word.str()) {
    if (c == u',') {
      if (!part.empty()) out.emplace_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) out.emplace_back(part);
  return out;
}
}  // namespace

OdEdKeywordList::OdEdKeywordList(const OdString& keywords) {
  const std::vector<OdString> all = words(keywords);
  std::size_t i = 0;
  // Reading front() is valid because words() never yields an empty word.
  for (; i < all.size() && all[i].str().front() != u'_'; ++i) {
    Entry e;
    e.localNames = splitAtCommas(all[i]);
    // A word of commas alone makes no entry and takes no index.
    if (e.localNames.empty()) continue;
    e.globalName = e.localNames.front();
    m_entries.push_back(std::move(e));
  }
  if (i == all.size()) return;
  // The global part: "_" may stand alone or lead the first global name.
  std::vector<OdString> globals;
  // "Yes No _Y N" and "Yes No _ Y N" both give the globals Y and N; a lone "_" leaves first empty,
  // so it is not pushed.
  OdString first = all[i].mid(1);
  if (!first.isEmpty()) globals.push_back(first);
  for (++i; i < all.size(); ++i) globals.push_back(all[i]);
  // Pairs by position: surplus globals are ignored, and entries without one keep their first local
  // name.
  for (std::size_t k = 0; k < globals.size() && k < m_entries.size(); ++k) m_entries[k].globalName = globals[k];
}

int OdEdKeywordList::find(const OdString& text) const {
  if (text.isEmpty()) return -1;
  OdString typed = text;
  // A script may type the global form with its leading underscore.
  if (typed.str().front() == u'_') typed = typed.mid(1);
  // The earliest entry wins when names repeat. A lone "_" is empty by now and matches nothing, as
  // no stored name is empty.
  for (std::size_t k = 0; k < m_entries.size(); ++k) {
    if (m_entries[k].globalName.iCompare(typed) == 0) return static_cast<int>(k);
    for (const OdString& name : m_entries[k].localNames)
      if (name.iCompare(typed) == 0) return static_cast<int>(k);
  }
  return -1;
}

OdString OdEdKeywordList::globalName(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return OdString();
  return m_entries[static_cast<std::size_t>(index)].globalName;
}
