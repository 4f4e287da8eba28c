#pragma once
// The host tests read the shadow store as a host's tools would: through the sqlite3 program.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

// A path for the shell, its own single quotes kept.
inline std::string shellQuoted(std::string text) {
  for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 4))
    text.replace(at, 1, "'\\''");
  return "'" + text + "'";
}

// What the sqlite3 program prints for the SQL on the file, without the last line ends.
inline std::string sqlite(const std::filesystem::path& file, const std::string& sql) {
  const std::filesystem::path script = file.parent_path() / "query.sql";
  std::ofstream(script) << sql << "\n";
  const std::string command =
      "sqlite3 -batch " + shellQuoted(file.string()) + " < " + shellQuoted(script.string()) + " 2>&1";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  std::filesystem::remove(script);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}
