// A building opened into its document with vhOpenDB answers as one created over the same file:
// the same levels, rooms, element records, error list, XML log and storey DXF files, also after a
// second open in a row and in a document that has views.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue_records.h"
#include "vhcad/vh_building.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_engine.h"
#include "vhcad/vh_entity_records.h"
#include "vhcad/vh_levels.h"
#include "vhcad/vh_view.h"
#include "win/WinWindow.h"

namespace {
namespace fs = std::filesystem;

// Widens byte by byte, one code unit per char, so it gives the right text only for ASCII, which
// the temporary paths built here are.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The payload sizes of the flat record kinds.
const std::map<int, std::size_t>& flatSizes() {
  // A kind found neither here nor in the two room branches of fingerprint adds only its header to
  // the text, so differences in its payload would go unnoticed until it is listed.
  static const std::map<int, std::size_t> sizes = {
      {VH_KIND_WALL, sizeof(vhWallData)},          {VH_KIND_WINDOW, sizeof(vhWindowData)},
      {VH_KIND_DOOR, sizeof(vhGuestData)},         {VH_KIND_OPAQUE_MODULE, sizeof(vhGuestData)},
      {VH_KIND_SMALL_ELEMENT, sizeof(vhGuestData)}, {VH_KIND_SLIT, sizeof(vhGuestData)},
      {VH_KIND_THERMAL_BRIDGE, sizeof(vhThermalBridgeData)}, {VH_KIND_LEVEL, sizeof(vhLevelData)},
      {VH_KIND_ZONE, sizeof(vhZoneData)},          {VH_KIND_ROOM_FLOOR_PART, sizeof(vhSlabPartInfo)},
      {VH_KIND_ROOM_CEILING_PART, sizeof(vhSlabPartInfo)}};
  return sizes;
}

// Appends the half-open range [from, to) of the object as raw bytes; zero bytes are kept, since
// std::string carries its length.
void bytes(std::string& out, const void* p, std::size_t from, std::size_t to) {
  out.append(static_cast<const char*>(p) + from, to - from);
}

// A record chain as text: every header and the payload's bytes, the nested chains in their place
// of the pointers.
void fingerprint(std::string& out, const vhEntityData* r) {
  for (; r; r = r->next) {
    // Handles are part of the text, so two buildings match only if their elements have the same
    // handles, not just equal data.
    out += "[" + std::to_string(r->handle) + " " + std::to_string(r->secondHandle) + " " +
           std::to_string(r->kind) + " ";
    bytes(out, r->name, 0, sizeof r->name);
    if (!r->payload) {
      out += "]";
      continue;
    }
    if (const auto it = flatSizes().find(r->kind); it != flatSizes().end()) {
      bytes(out, r->payload, 0, it->second);
    } else if (r->kind == VH_KIND_ROOM) {
      const auto* room = static_cast<const vhRoomData*>(r->payload);
      // Pointers differ from one call to the next, so they must stay out of the text. The copy
      // stops at nested, resumes after RoomParams and stops again at floorParts; the chains behind
      // the pointers are then added by recursion.
      bytes(out, room, 0, offsetof(RoomParams, nested));
      bytes(out, room, sizeof(RoomParams), offsetof(vhRoomData, floorParts));
      fingerprint(out, room->floorParts);
      fingerprint(out, room->ceilingParts);
      fingerprint(out, room->level);
    } else if (r->kind == VH_KIND_ROOM_GROUP) {
      const auto* group = static_cast<const vhRoomGroupData*>(r->payload);
      bytes(out, group, 0, offsetof(RoomParams, nested));
      bytes(out, group, sizeof(RoomParams), offsetof(vhRoomGroupData, rooms));
      fingerprint(out, group->rooms);
    }
    out += "]";
  }
}

// Takes ownership of the chain: the text is built first, then each record is freed, with next read
// before the free that invalidates it. A null chain gives an empty string.
std::string takeChain(vhEntityData* r) {
  std::string out;
  fingerprint(out, r);
  while (r) {
    vhEntityData* next = r->next;
    FreeUnmanagedItemMemory(r);
    r = next;
  }
  return out;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the host can ask of a building.
struct Seen {
  std::string levels;
  // Starts at a value no count can have, so an unfilled Seen does not pass for a building without
  // rooms.
  int rooms = -1;
  std::string records, errors, log, dxf;
};

// The catalogue of the examples' walls, windows, floors and ceilings.
HostCatalogue catalogue() {
  HostCatalogue c;
  c.add(1, 1, 101).opaque(0.3).layer(0.3, u"core");
  c.add(1, 2, 201).opaque(0.25).layer(0.25, u"slab");
  c.add(1, 3, 301).opaque(0.25).layer(0.25, u"slab");
  c.add(2, 6, 602).transparent(1.0, 1.0);
  c.add(5, 5, 505).opaque(0.06);
  return c;
}

// The parameter names the building: an example's description file without its extension, or
// "guests", which vhsample makes without a description.
class Reopen : public ::testing::TestWithParam<const char*> {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/vhreopenXXXXXX";
    // mkdtemp writes the final name into its argument, hence the writable array. A failed
    // assertion in SetUp skips the test body, but TearDown still runs.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    ASSERT_TRUE(vhInitializeCAD(nullptr, EngineCallbacks{}, buffer));
    drawing = dir / "building.dwg";
    // Held as a std::string so that the comparison below is of characters, not of pointers. For
    // "hall" the command reads hall.txt from the examples folder and writes building.dwg into the
    // test's own folder.
    const std::string name = GetParam();
    const std::string command =
        std::string(VHCAD_SAMPLE) +
        (name == "guests" ? " guests " : std::string(" building ") + VHCAD_LEVEL_EXAMPLES + "/" + name + ".txt ") +
        drawing.string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void TearDown() override {
    // Documents go before the engine is terminated, and the folder holding their drawing goes
    // last.
    for (vhDocHandle d : docs) vhDestroyDocument(d);
    vhTerminateCAD();
    fs::remove_all(dir);
  }
  vhDocHandle create(const fs::path& path) {
    vhDocHandle d = vhCreateDoc(u16(path.string()).c_str(), thermal.first(), nullptr, nullptr, buffer);
    // ASSERT_NE returns without a value and cannot be used in a function that returns a handle, so
    // each caller asserts on the result itself.
    EXPECT_NE(d, nullptr);
    if (d) docs.push_back(d);
    return d;
  }
  void addView(vhDocHandle d, const char16_t* name) {
    HWND window = vhwinCreateSurface(200, 150, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    vhViewData record{};
    record.hwnd = window;
    record.hdc = GetDC(window);
    // copy writes no terminator; the zeros from the record's initialisation end the name.
    std::u16string(name).copy(record.name, 255);
    vhViewHandle view = vhAddView(d, record, 0, buffer);
    ASSERT_NE(view, nullptr);
    if (std::u16string(name) == u"[VhMainWindow]") vhSetEditView(view);
  }
  Seen seen(vhDocHandle d) {
    Seen s;
    s.levels = takeChain(vhGetLevelsList(d));
    s.rooms = vhGetTotalRoomsNumber(d);
    // Probes every handle from 1 to 2047 instead of walking a list, so an element that exists in
    // only one of the two documents shows up as well. Elements with higher handles would not be
    // compared.
    for (std::uint64_t handle = 1; handle < 2048; ++handle) s.records += takeChain(vhGetEntityData(d, handle));
    s.errors = takeChain(vhGetErrorEntitiesData(d));
    const fs::path log = dir / "log.xml";
    EXPECT_TRUE(vhMakeLog(d, u16(log.string()).c_str(), buffer));
    s.log = fileText(log);
    // A new folder for each call (dxf1, dxf2, ...) keeps files of an earlier export out of this
    // listing.
    const fs::path out = dir / ("dxf" + std::to_string(++exports));
    fs::create_directories(out);
    EXPECT_TRUE(vhExportDxf(d, u16(out.string()).c_str(), buffer));
    std::vector<fs::path> files(fs::directory_iterator(out), fs::directory_iterator{});
    // Directory iteration has no defined order, so the files are sorted before their texts are
    // joined. Only the file name goes into the text, because the folder differs between calls.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) s.dxf += f.filename().string() + "\n" + fileText(f);
    return s;
  }
  static void expectSame(const Seen& a, const Seen& b) {
    EXPECT_EQ(a.levels, b.levels);
    EXPECT_EQ(a.rooms, b.rooms);
    // Compared inside EXPECT_TRUE so that a failure prints the short message instead of long
    // binary strings.
    EXPECT_TRUE(a.records == b.records) << "the element records differ";
    EXPECT_EQ(a.errors, b.errors);
    EXPECT_EQ(a.log, b.log);
    EXPECT_TRUE(a.dxf == b.dxf) << "the storey DXF files differ";
  }

  fs::path dir, drawing;
  // Every document is created with this catalogue's first record; as a fixture member it outlives
  // the documents, which TearDown destroys.
  HostCatalogue thermal = catalogue();
  vhChar buffer[256] = {};
  std::vector<vhDocHandle> docs;
  int exports = 0;
};

TEST_P(Reopen, AnOpenedBuildingAnswersAsACreatedOne) {
  vhDocHandle fresh = create(drawing);
  ASSERT_NE(fresh, nullptr);
  const Seen expected = seen(fresh);
  // Two empty answers would compare equal, so the reference must first be shown to hold something.
  EXPECT_NE(expected.levels, "");
  EXPECT_NE(expected.dxf, "");
  // Into a document made over a new drawing; then the same file again.
  vhDocHandle d = create(fs::path());
  ASSERT_NE(d, nullptr);
  // The second round opens the file into a document that already holds the same building; anything
  // left from the first would show as a difference.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(vhOpenDB(d, u16(drawing.string()).c_str(), buffer));
    expectSame(seen(d), expected);
  }
}

TEST_P(Reopen, AnOpenedBuildingAnswersAsACreatedOneInADocumentWithViews) {
  vhDocHandle fresh = create(drawing);
  ASSERT_NE(fresh, nullptr);
  // Both documents get the same two views, and d gets them before vhOpenDB, so the opening itself
  // runs with views present.
  addView(fresh, u"[VhMainWindow]");
  addView(fresh, u"[Vh3D]");
  const Seen expected = seen(fresh);
  vhDocHandle d = create(fs::path());
  ASSERT_NE(d, nullptr);
  addView(d, u"[VhMainWindow]");
  addView(d, u"[Vh3D]");
  ASSERT_TRUE(vhOpenDB(d, u16(drawing.string()).c_str(), buffer));
  expectSame(seen(d), expected);
}

// Making the drawing ready (the catalogue's structures applied, the storeys' tasks run) is no step
// of the user's: an undo straight after creating or opening the document finds nothing to take
// back, and the building answers as before it.
TEST_P(Reopen, AnUndoRightAfterTheBuildingIsReadyChangesNothing) {
  vhDocHandle fresh = create(drawing);
  ASSERT_NE(fresh, nullptr);
  // Read before the undo, this serves as the reference for both the created and the opened
  // document.
  const Seen expected = seen(fresh);
  vhUndo(fresh);
  expectSame(seen(fresh), expected);
  vhDocHandle d = create(fs::path());
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(vhOpenDB(d, u16(drawing.string()).c_str(), buffer));
  vhUndo(d);
  expectSame(seen(d), expected);
}

INSTANTIATE_TEST_SUITE_P(Buildings, Reopen, ::testing::Values("two-rooms", "two-storeys", "hall", "guests"));

}  // namespace
