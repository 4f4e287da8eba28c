#include "input/keyword_list.h"

#include <cwctype>
#include <string>

namespace {
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The word starting at pos up to the next blank or comma; pos moves past it.
std::u16string takeWord(const std::u16string& text, std::size_t& pos) {
  const std::size_t first = pos;
  while (pos < text.size() && !isBlank(text[pos]) && text[pos] != u',') ++pos;
  return text.substr(first, pos - first);
}

void skipBlanks(const std::u16string& text, std::size_t& pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
}

// The part after a comma directly behind a word (after further blanks); empty without a comma.
std::u16string takeAlternative(const std::u16string& text, std::size_t& pos) {
  if (pos >= text.size() || text[pos] != u',') return {};
  ++pos;
  skipBlanks(text, pos);
  return takeWord(text, pos);
}

bool beginsNoCase(const OdString& name, const OdString& typed) {
  const std::u16string& n = name.str();
  const std::u16string& t = typed.str();
  if (t.empty() || n.size() < t.size()) return false;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (std::towlower(static_cast<wint_t>(n[i])) != std::towlower(static_cast<wint_t>(t[i]))) return false;
  return true;
}
}  // namespace

KeywordList::KeywordList(const OdString& keywords) {
  const std::u16string& text = keywords.str();
  std::size_t pos = 0;
  bool global = false;
  std::size_t nextGlobal = 0;
  while (true) {
    skipBlanks(text, pos);
    if (pos >= text.size()) break;
    if (!global && text[pos] == u'_') {
      // The underscore ends the local part; the word it leads is the first global name.
      global = true;
      ++pos;
      continue;
    }
    std::u16string word = takeWord(text, pos);
    std::u16string alternative = takeAlternative(text, pos);
    if (word.empty()) {
      if (pos < text.size() && !isBlank(text[pos])) ++pos;  // a stray comma
      continue;
    }
    if (global) {
      if (nextGlobal < entries_.size()) entries_[nextGlobal].globalName = OdString(word);
      ++nextGlobal;
      continue;
    }
    KeywordEntry entry;
    entry.localName = OdString(word);
    entry.alternativeName = OdString(alternative);
    entry.globalName = entry.localName;
    entries_.push_back(std::move(entry));
  }
}

int KeywordList::match(const OdString& text) const {
  if (text.isEmpty()) return -1;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const KeywordEntry& e = entries_[i];
    if (beginsNoCase(e.localName, text) || beginsNoCase(e.alternativeName, text)) return static_cast<int>(i);
  }
  return -1;
}
