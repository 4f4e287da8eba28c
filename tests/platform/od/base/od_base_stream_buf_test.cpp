/*
 * Runs one shared sequence of writes, seeks, reads and refusals over the memory stream and the
 * file stream, so both are held to the same behaviour. Further tests cover what is special to
 * each: copying a range between memory streams, and for files the access modes, failures to open
 * and names outside ASCII. Refusals are compared by error code, through a helper that turns a
 * thrown OdError into its code.
 */
#include "od/base/OdStreamBuf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

#include "od/base/OdError.h"
#include "od/base/OdFileBuf.h"
#include "od/base/OdMemoryStream.h"

namespace {

// Gives eOk when nothing was thrown. Exceptions of other types pass through and fail the test.
OdResult codeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}

// The same contract for every kind of stream: write, seek, read back, refuse reads past the end
// and seeks outside without moving.
void exerciseStream(OdStreamBuf& s) {
  // The stream must come in empty. The array has eleven bytes with its terminator, but only the
  // ten digits are written.
  const char text[] = "0123456789";
  s.putBytes(text, 10);
  EXPECT_EQ(s.length(), 10u);
  EXPECT_EQ(s.tell(), 10u);
  EXPECT_TRUE(s.isEof());

  EXPECT_EQ(s.seek(-4, OdDb::kSeekFromEnd), 6u);
  // The zero fill leaves a terminator after the four bytes read, which the string comparison
  // needs.
  char four[5] = {};
  s.getBytes(four, 4);
  EXPECT_STREQ(four, "6789");

  s.seek(2, OdDb::kSeekFromStart);
  s.putByte('x');  // overwrite in place
  // Writing at 2 moved the position to 3, so one step back is 2.
  EXPECT_EQ(s.seek(-1, OdDb::kSeekFromCurrent), 2u);
  EXPECT_EQ(s.getByte(), 'x');
  EXPECT_EQ(s.length(), 10u);

  s.seek(8, OdDb::kSeekFromStart);
  char buf[4] = {'#', '#', '#', '#'};
  // Three bytes from position 8 would end at 11, one past the length of 10.
  EXPECT_EQ(codeOf([&] { s.getBytes(buf, 3); }), eEndOfFile);
  EXPECT_EQ(buf[0], '#');  // nothing half-read
  EXPECT_EQ(s.tell(), 8u);
  // The end itself is a valid position, so 11 is the first one refused.
  EXPECT_EQ(codeOf([&] { s.seek(11, OdDb::kSeekFromStart); }), eInvalidInput);
  EXPECT_EQ(codeOf([&] { s.seek(-1, OdDb::kSeekFromStart); }), eInvalidInput);
  // Adding this offset to the length would overflow a signed 64-bit sum; it has to be refused, not
  // wrapped.
  EXPECT_EQ(codeOf([&] { s.seek(INT64_MAX, OdDb::kSeekFromEnd); }), eInvalidInput);
  EXPECT_EQ(s.tell(), 8u);

  s.seek(5, OdDb::kSeekFromStart);
  // Cuts at the current position: "01x34" stays, and the two bytes added next make the length 7.
  s.truncate();
  EXPECT_EQ(s.length(), 5u);
  s.seek(0, OdDb::kSeekFromEnd);
  s.putBytes("ab", 2);
  s.rewind();
  char all[8] = {};
  s.getBytes(all, 7);
  EXPECT_STREQ(all, "01x34ab");
}

TEST(OdMemoryStream, ReadWriteSeek) {
  OdMemoryStream s;
  exerciseStream(s);
  EXPECT_EQ(s.bytes().size(), 7u);
}

TEST(OdMemoryStream, CopyDataTo) {
  OdMemoryStream src("abcdef", 6);
  OdMemoryStream dst;
  // The end is exclusive: positions 1, 2 and 3 are copied. Below, the end 9 lies past the six
  // bytes of the source.
  src.copyDataTo(dst, 1, 4);
  EXPECT_EQ(std::string(dst.bytes().begin(), dst.bytes().end()), "bcd");
  EXPECT_EQ(codeOf([&] { src.copyDataTo(dst, 4, 9); }), eInvalidInput);
}

class OdFileBufTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process id and test name together give each test its own folder, which TearDown can then
    // delete whole.
    m_dir = std::filesystem::temp_directory_path() /
            ("od_base_file_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  OdString path(const char* name) const { return OdString((m_dir / name).string()); }

  std::filesystem::path m_dir;
};

TEST_F(OdFileBufTest, ReadWriteSeek) {
  OdFileBuf f(path("s.bin"), OdFileBuf::Access::kReadWrite, OdFileBuf::Creation::kCreateAlways);
  exerciseStream(f);
  f.close();
  // The writer is closed first so that its buffered bytes are in the file before it is opened
  // again.
  OdRdFileBuf r(path("s.bin"));
  EXPECT_EQ(r.length(), 7u);
  EXPECT_EQ(r.fileName(), path("s.bin"));
}

TEST_F(OdFileBufTest, WriteThenReadBack) {
  {
    OdWrFileBuf w(path("w.bin"));
    const OdUInt8 bytes[] = {0, 1, 254, 255};
    w.putBytes(bytes, 4);
    EXPECT_EQ(w.length(), 4u);  // counts bytes still buffered
    EXPECT_EQ(codeOf([&] { OdUInt8 b; w.getBytes(&b, 1); }), eFileAccessErr);
    w.close();
  }
  OdRdFileBuf r(path("w.bin"));
  OdUInt8 back[4] = {};
  r.getBytes(back, 4);
  EXPECT_EQ(back[2], 254);
  EXPECT_TRUE(r.isEof());
  EXPECT_EQ(codeOf([&] { r.putByte(1); }), eFileAccessErr);
}

TEST_F(OdFileBufTest, OpenFailuresAreReported) {
  EXPECT_EQ(codeOf([&] { OdRdFileBuf r(path("missing.bin")); }), eFileNotFound);
  // Creates an empty file, so that the kCreateNew open below has something to collide with.
  OdWrFileBuf(path("exists.bin")).close();
  EXPECT_EQ(codeOf([&] {
              OdFileBuf f(path("exists.bin"), OdFileBuf::Access::kWrite, OdFileBuf::Creation::kCreateNew);
            }),
            eFileExists);
  // A folder is present but cannot be read as a file, so the code differs from that of a missing
  // path.
  EXPECT_EQ(codeOf([&] { OdRdFileBuf r(OdString(m_dir.string())); }), eFileAccessErr);
  try {
    OdRdFileBuf r(path("missing.bin"));
  } catch (const OdError& e) {
    EXPECT_GE(e.description().find(u"missing.bin"), 0);
  }
  OdFileBuf closed;
  EXPECT_EQ(codeOf([&] { closed.length(); }), eFileAccessErr);
}

TEST_F(OdFileBufTest, NonAsciiPath) {
  // The name is given as UTF-8 bytes and must reach the file system as the same bytes.
  const OdString p = path("W\xC3\xA4nde.bin");
  OdWrFileBuf(p).close();
  EXPECT_TRUE(std::filesystem::exists(m_dir / "W\xC3\xA4nde.bin"));
}

}  // namespace
