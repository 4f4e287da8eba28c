#pragma once
// KeywordList: the keywords of one input request, parsed from the caller's keyword string:
// blank-separated local names, each with an alternative name after a comma, and after a word
// that begins with "_" the global names of the entries in order (an entry's global name is its
// local name otherwise). A typed text selects the first entry one of whose names it begins,
// case ignored: "W" selects "Window" even where "WPolygon" follows.

#include <vector>

#include "od/base/OdString.h"

struct KeywordEntry {
  OdString localName;
  OdString alternativeName;
  OdString globalName;
};

class KeywordList {
public:
  explicit KeywordList(const OdString& keywords);

  // The index of the first entry the text begins a name of; -1 for empty text or none.
  int match(const OdString& text) const;
  const std::vector<KeywordEntry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

private:
  std::vector<KeywordEntry> entries_;
};
