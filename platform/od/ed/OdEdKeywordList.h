#pragma once
// A keyword list as requests give it: local names separated by blanks, a comma after a name
// gives it an alternative name, and a word beginning with "_" ends the local part: the words
// after it are the global names of the entries in order (without them an entry's global name is
// its local name). A typed text matches an entry by any of its names, regardless of case.

#include <vector>

#include "od/base/OdString.h"

class OdEdKeywordList {
public:
  explicit OdEdKeywordList(const OdString& keywords);

  // The index of the entry the text names, or -1.
  int find(const OdString& text) const;
  OdString globalName(int index) const;
  std::size_t size() const { return m_entries.size(); }

private:
  struct Entry {
    std::vector<OdString> localNames;
    OdString globalName;
  };
  std::vector<Entry> m_entries;
};
