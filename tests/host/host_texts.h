#pragma once
// What the host tests share: the host's translation of resource keys from a table of its own,
// and paths as the engine takes them.

#include <cstring>
#include <map>
#include <string>

#include "vhcad/vh_types.h"

using HostTextTable = std::map<std::u16string, std::u16string>;

// Writes the table's text of key into text (nothing for a key the table lacks).
inline void copyHostText(const HostTextTable& table, const vhChar* key, vhChar* text) {
  const auto it = table.find(key);
  if (it == table.end()) return;
  std::memcpy(text, it->second.c_str(), (it->second.size() + 1) * sizeof(vhChar));
}

inline std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
