#pragma once
// OdRxDictionaryIterator: walks a snapshot of a dictionary's entries in insertion order; changes
// made to the dictionary while it walks do not disturb it.
//   for (auto it = dict->newIterator(); !it->done(); it->next()) use(it->getKey(), it->object());

#include <memory>
#include <utility>
#include <vector>

#include "od/base/OdString.h"
#include "od/rx/OdRxObject.h"

class OdRxDictionaryIterator {
public:
  using Entry = std::pair<OdString, OdRxObjectPtr>;

  explicit OdRxDictionaryIterator(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

  bool done() const { return m_index >= m_entries.size(); }
  // Moves to the next entry; false when there is none.
  bool next() {
    if (!done()) ++m_index;
    return !done();
  }
  // Past the end: the empty key and a null object.
  OdString getKey() const { return done() ? OdString() : m_entries[m_index].first; }
  OdRxObjectPtr object() const { return done() ? OdRxObjectPtr() : m_entries[m_index].second; }

private:
  std::vector<Entry> m_entries;
  std::size_t m_index = 0;
};

using OdRxDictionaryIteratorPtr = std::unique_ptr<OdRxDictionaryIterator>;
