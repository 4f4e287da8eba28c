#include "od/db/OdDbFileFormat.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "od/db/OdDbDrawingFile.h"

namespace {

// The next line of a text file from `at`, without its line end and surrounding blanks.
std::string_view nextLine(std::string_view text, std::size_t& at) {
  if (at >= text.size()) {
    at = text.size();  // past a last line without its line end
    return {};
  }
  const std::size_t end = std::min(text.find('\n', at), text.size());
  std::string_view line = text.substr(at, end - at);
  at = end + 1;
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
  return line;
}

// A text DXF starts with group 0 "SECTION", after any 999 comments (and a UTF-8 mark).
bool isTextDxf(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t at = 0;
  for (int pair = 0; pair < 16 && at < text.size(); ++pair) {
    const std::string_view code = nextLine(text, at);
    const std::string_view value = nextLine(text, at);
    if (code == "999") continue;
    return code == "0" && value == "SECTION";
  }
  return false;
}

}  // namespace

OdDbFileFormat odDbFileFormatOf(const OdUInt8* data, std::size_t size) {
  if (!data) return OdDbFileFormat::kUnknown;
  const std::string_view head(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 4096));
  if (head.size() >= sizeof OdDbDrawingFile::kMagic &&
      std::memcmp(head.data(), OdDbDrawingFile::kMagic, sizeof OdDbDrawingFile::kMagic) == 0)
    return OdDbFileFormat::kEngineDrawing;
  if (head.substr(0, 4) == "AC10") return OdDbFileFormat::kDwg;
  if (head.substr(0, 18) == "AutoCAD Binary DXF") return OdDbFileFormat::kBinaryDxf;
  if (isTextDxf(head)) return OdDbFileFormat::kTextDxf;
  return OdDbFileFormat::kUnknown;
}
