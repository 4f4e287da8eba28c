#include "rooms/room_envelope_faces.h"

#include <algorithm>
#include <cstdlib>
#include <regex>

std::int32_t parseIndexTag(std::string text, std::string pattern) {
  std::int32_t result = kNoTagIndex;
  try {
    const std::regex expression(pattern, std::regex::ECMAScript);
    std::smatch match;
    if (std::regex_match(text, match, expression) && match.size() == 2) {
      const std::string digits = match[1].matched ? match[1].str() : std::string();
      const long long value = std::strtoll(digits.c_str(), nullptr, 10);
      result = static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
    }
  } catch (const std::exception&) {
    result = kNoTagIndex;
  }
  return result;
}
