#pragma once
// A shadow store in a folder of its own, read back by the sqlite3 program the way a host or a
// support engineer would read it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shadows/store/shadow_rows.h"
#include "shadows/store/shadow_store.h"

namespace shadow_test {

namespace fs = std::filesystem;

// What the sqlite3 program prints for the SQL (rows on lines, columns joined by '|').
inline std::string sqlite(const fs::path& file, const std::string& sql) {
  const fs::path script = file.parent_path() / "query.sql";
  std::ofstream(script) << sql << "\n";
  // Single quotes of the path written for the shell.
  const auto quoted = [](std::string text) {
    for (std::size_t at = text.find('\''); at != std::string::npos; at = text.find('\'', at + 4))
      text.replace(at, 1, "'\\''");
    return "'" + text + "'";
  };
  const std::string command = "sqlite3 -batch " + quoted(file.string()) + " < " + quoted(script.string()) + " 2>&1";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  fs::remove(script);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

inline std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One record's rows with every sector of every month at value.
inline ShadowRecordRows rowsOf(std::uint64_t handle, std::int32_t subId, std::uint8_t type, std::size_t sectors,
                               double value, std::uint64_t level = 0) {
  ShadowRecordRows r;
  r.handle = handle;
  r.subId = subId;
  r.entityType = type;
  r.bearing = 180.0;
  r.levelHandle = level;
  for (auto& month : r.sectors) month.assign(sectors, value);
  for (std::size_t m = 0; m < 12; ++m) r.horizontal[m] = static_cast<double>(m);
  return r;
}

class StoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhshadowstoreXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    file = dir / VhShadowStore::kFileName;
  }
  void TearDown() override {
    store.close();
    fs::remove_all(dir);
  }
  std::string sql(const std::string& text) const { return sqlite(file, text); }

  fs::path dir;
  fs::path file;
  VhShadowStore store;
};

}  // namespace shadow_test
