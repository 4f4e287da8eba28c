// Random hosts: sequences of exports drawn from a seed (start and stop the engine, create, open
// and save drawings, attach and destroy views, run a command that waits and answer it with
// clicks, keys, text and cancels given from inside the wait, destroy documents and views from
// inside callbacks and waits, write the log and the storeys' DXF files, read and free the lists,
// add, change and remove zones, pass stale and made-up handles), and on building documents made
// from the examples (with roofs, dormers, saw-tooth roofs, obstructions and shadow obstacles among
// them) the entity command with typed points, clicks and records the host fills (also with
// numbers beyond any building), its roof, transform, bridge, edit, background and obstacle codes,
// callbacks that close things while it runs, level commands from its waits, records of the new
// kinds edited with odd values, shadows computed, read and written, the building data asked for,
// legend layouts installed and the rendering file written, with progress and unit callbacks that
// cancel, close or start things while a computation runs. Every sequence ends with the engine
// stopped and works in a folder of its own; under the sanitizers each is checked for leaks on its
// own. The seed of each sequence is printed before it runs (a crash names it too), and a failure
// names it:
//   VHCAD_FUZZ_SEED=<seed> VHCAD_FUZZ_SEQUENCES=1 host_random_tests
// scripts/fuzz-host runs many more sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host_driver.h"
#include "vhcad/vh_entity_records.h"
#include "win/WinCapture.h"

extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

using namespace vhhosttest;

namespace {

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// What the sequences did, so that a run shows it reached the waits and callbacks.
struct RandomStats {
  std::uint64_t steps = 0, nested = 0, waitsCancelledByTheWatcher = 0, commandsRun = 0, entityCommandsRun = 0,
                progressCalls = 0;
};

// The seed of the sequence that runs, for a sanitizer's report of a crash.
std::uint64_t g_runningSeed = 0;
void nameTheRunningSeed() {
  std::fprintf(stderr, "host random: died in seed %llu; reproduce with VHCAD_FUZZ_SEED=%llu VHCAD_FUZZ_SEQUENCES=1\n",
               static_cast<unsigned long long>(g_runningSeed), static_cast<unsigned long long>(g_runningSeed));
}

// The building drawings the sequences copy into their folders: vhsample's drawings of examples.
const char* const kBuildings[] = {"two-rooms", "two-storeys", "guests", "obstacles", "shadow-doors",
                                  "roofs-dormers", "roofs-sawtooth"};
constexpr int kBuildingCount = static_cast<int>(std::size(kBuildings));

// The backgrounds the entity command may be handed: a rectangle of lines, and blocks nested 100
// deep (beyond the depth a reference is drawn to).
void writeBackgrounds(const std::filesystem::path& folder) {
  std::ofstream lines(folder / "lines.dxf");
  lines << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n8\n31\n0\n0\nENDSEC\n0\nEOF\n";
  std::ofstream nested(folder / "nested.dxf");
  nested << "0\nSECTION\n2\nBLOCKS\n";
  for (int i = 0; i < 100; ++i) {
    nested << "0\nBLOCK\n8\n0\n2\nB" << i << "\n70\n0\n10\n0\n20\n0\n30\n0\n";
    if (i < 99) nested << "0\nINSERT\n8\n0\n2\nB" << i + 1 << "\n10\n0.5\n20\n0\n30\n0\n";
    else nested << "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n0\n";
    nested << "0\nENDBLK\n8\n0\n";
  }
  nested << "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB0\n10\n0\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n";
}

// The progress record as the host reads it: the cancel byte follows the text and three numbers.
constexpr std::size_t kProgressCancelByte = 256 * sizeof(vhChar) + 3 * sizeof(std::int32_t);

class RandomHost {
public:
  RandomHost(HostDriver& host, std::uint64_t seed, std::filesystem::path folder, RandomStats& stats)
      : host_(host), api_(host.api()), rng_(seed), folder_(std::move(folder)), stats_(stats) {}

  void run(int steps) {
    host_.onIdleWait = [this] {
      if (trace_) std::fprintf(stderr, "host random: the watcher cancels\n");
      ++stats_.waitsCancelledByTheWatcher;
      cancelEverything();
    };
    host_.watchIdleWaits(true);
    fillRecordsAtRandom();
    answerComputations();
    // Most hosts start the engine and open a drawing in a window first.
    if (chance(90) && host_.start()) ++startsLeft_;
    if (chance(70)) {
      if (vhDocHandle d = host_.createDocument()) {
        docs_.push_back(d);
        if (vhViewHandle v = host_.addView(d, u"[VhMainWindow]")) views_.push_back(v);
      }
    }
    for (int i = 0; i < steps; ++i) step(0);
    host_.pump();
    host_.watchIdleWaits(false);
    host_.events = DocumentEvents{};
    host_.onRedraw = nullptr;
    releaseLayouts();
    for (int i = 0; i < startsLeft_ + 8; ++i) api_.vhTerminateCAD();
    host_.pump();
    host_.closeViewWindows();
  }

private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(int percent) { return pick(100) < percent; }

  template <class T>
  T any(const std::vector<T>& known) {
    if (known.empty() || chance(5)) return T(garbage_);
    return known[static_cast<std::size_t>(pick(static_cast<int>(known.size())))];
  }
  vhDocHandle doc() { return any(docs_); }
  vhViewHandle view() { return any(views_); }

  std::u16string path(int which) {
    return (folder_ / ("drawing" + std::to_string(which) + ".dwg")).u16string();
  }

  // Escape, and every other time the cancel keyword instead: it ends the inputs where Escape only
  // drops the current action (an obstacle's outline), while a selection takes it as other input.
  void cancelEverything() {
    const bool keyword = (++cancels_ % 2) == 0;
    for (vhDocHandle d : docs_) keyword ? api_.vhSetString(d, u"VHCANCEL") : api_.vhCancelCommand(d);
  }

  // One export, or (from inside a wait or a callback) one action of the host's window procedure.
  void step(int depth) {
    ++stats_.steps;
    if (depth > 0) ++stats_.nested;
    const int kind = pick(33);
    // VHCAD_FUZZ_TRACE=1 prints each step as it starts, to follow a failing seed.
    if (trace_) std::fprintf(stderr, "host random: step %d at depth %d\n", kind, depth);
    switch (kind) {
      case 0:
        if (host_.start()) ++startsLeft_;
        break;
      case 1:
        api_.vhTerminateCAD();
        if (startsLeft_ > 0) --startsLeft_;
        break;
      case 2:
      case 3: {
        vhDocHandle d = host_.createDocument(chance(50) ? std::u16string() : path(pick(3)));
        if (d) docs_.push_back(d);
        break;
      }
      case 4: api_.vhDestroyDocument(doc()); break;
      case 5:
      case 6: {
        vhViewHandle v = host_.addView(doc(), chance(60) ? u"[VhMainWindow]" : u"[Vh3D]");
        if (v) views_.push_back(v);
        break;
      }
      case 7: api_.vhDestroyView(view()); break;
      case 8: api_.vhSetEditView(view()); break;
      case 9: api_.vhSaveDB(doc(), path(pick(3)).c_str(), host_.errorText); break;
      case 10: api_.vhOpenDB(doc(), chance(20) ? u"" : path(pick(4)).c_str(), host_.errorText); break;
      case 11:
      case 12:
        runWaitingCommand(depth);
        break;
      case 13: {
        vhViewHandle v = view();
        SetCapture(host_.windowOf(v));
        api_.vhViewOnMouseBtnDown(v, static_cast<std::int16_t>(1 + pick(3)), pick(200), pick(150), 0, 0);
        api_.vhViewOnMouseBtnUp(v, 1, pick(200), pick(150));
        break;
      }
      case 14: api_.vhViewOnKeyDown(view(), static_cast<std::int16_t>(1 + pick(4)), 0, 65, 0); break;
      case 15: api_.vhSetString(doc(), chance(50) ? u"text" : u"^C"); break;
      case 16: api_.vhCancelCommand(doc()); break;
      case 17: api_.vhExeCommand(doc(), chance(50) ? u"NOSUCH DeleteEverything" : u"  VhDummyCmd x"); break;
      case 18: chance(50) ? api_.vhUndo(doc()) : api_.vhRedo(doc()); break;
      case 19: {
        vhCadSettingsData* settings = api_.vhGetCadSettings(doc());
        if (settings) {
          api_.vhSetCadSettings(doc(), settings);
          api_.FreeUnmanagedMemory(settings);
        }
        api_.vhSetOrthoOn(doc(), pick(2));
        api_.vhSetRenderMode(view(), pick(12) - 2);
        break;
      }
      case 20: api_.vhRegenViews(doc()); api_.vhZoomExtents(view()); break;
      case 21: armCallback(depth); break;
      case 22: writeOrListStep(); break;
      case 23: zoneStep(); break;
      case 24: elementServiceStep(); break;
      case 25: buildingStep(); break;
      case 26:
      case 27:
        runEntityCommand(depth);
        break;
      case 28: levelStep(); break;
      case 29: shadowStep(); break;
      case 30: buildingDataStep(); break;
      case 31: legendStep(); break;
      case 32: editRecordStep(); break;
    }
  }

  // A building document over one of the example drawings (copied into the sequence's folder), a
  // template or a new drawing, its first storey current, often with a plan view.
  void buildingStep() {
    std::u16string where;
    switch (pick(4)) {
      case 0: where = path(pick(3)); break;
      case 1: {
        where = (folder_ / "template.dwg").u16string();
        api_.vhMakeVhCADTemplate(where.c_str(), host_.errorText);
        break;
      }
      default: where = (folder_ / (std::string(kBuildings[pick(kBuildingCount)]) + ".dwg")).u16string(); break;
    }
    vhDocHandle d = host_.createBuilding(where);
    if (!d) return;
    docs_.push_back(d);
    listLevels(d);
    if (!levels_.empty()) api_.vhSetCurrLevel(d, levels_[pick(static_cast<int>(levels_.size()))]);
    if (chance(80))
      if (vhViewHandle v = host_.addView(d, u"[VhMainWindow]")) {
        views_.push_back(v);
        api_.vhSetEditView(v);
      }
  }

  void listLevels(vhDocHandle d) {
    vhEntityData* list = api_.vhGetLevelsList(d);
    for (vhEntityData* r = list; r; r = r->next) levels_.push_back(r->handle);
    freeList(list);
  }
  std::uint64_t level() {
    if (levels_.empty() || chance(5)) return std::uint64_t(pick(64));
    return levels_[static_cast<std::size_t>(pick(static_cast<int>(levels_.size())))];
  }

  // A storey added, deleted or made current, from anywhere (also from the wait of a command on it).
  void levelStep() {
    vhDocHandle d = doc();
    switch (pick(4)) {
      case 0: api_.vhDeleteLevelCommand(d, level()); break;
      case 1: {
        vhLevelData record{};
        const char16_t name[] = u"Random storey";
        std::copy(std::begin(name), std::end(name), record.name);
        record.elevation = chance(10) ? std::numeric_limits<double>::quiet_NaN() : 3.0 * pick(4);
        record.height = 2.7;
        record.prevLevelHandle = chance(70) ? level() : 0;
        api_.vhExeAddLevelCommand(d, &record);
        listLevels(d);
        break;
      }
      case 2: api_.vhSetCurrLevel(d, level()); break;
      case 3: {
        // The storey's record sent back with heights that are no numbers, or as it was.
        vhEntityData* r = api_.vhGetEntityData(d, level());
        if (r && r->kind == VH_KIND_LEVEL && chance(50)) {
          auto* data = static_cast<vhLevelData*>(r->payload);
          data->elevation = anyNumber();
          data->height = anyNumber();
        }
        if (r) api_.vhModifyEntity(d, r, 3);
        break;
      }
    }
  }

  // A size or coordinate as a panel might send it: mostly plain, now and then none at all.
  double anyNumber() {
    static const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), 1.7e308, 0.0, -1.0};
    return chance(15) ? odd[pick(6)] : 0.1 * (1 + pick(30));
  }

  // The host's panel: the records the entity command asks it to fill, and its options.
  void fillRecordsAtRandom() {
    host_.events.onElementData = [this](vhEntityData* r) {
      if (!r || !r->payload) return;
      if (r->kind == VH_KIND_WALL) {
        auto* w = static_cast<vhWallData*>(r->payload);
        w->locationLine = static_cast<std::uint8_t>(pick(3));
        w->width = anyNumber();
        w->height = w->startHeight = w->endHeight = anyNumber();
      } else if (r->kind == VH_KIND_WINDOW) {
        auto* g = static_cast<vhWindowData*>(r->payload);
        g->width = anyNumber();
        g->height = anyNumber();
        g->bottomHeight = anyNumber();
      } else if (r->kind == VH_KIND_DOOR || r->kind == VH_KIND_SLIT || r->kind == VH_KIND_SMALL_ELEMENT ||
                 r->kind == VH_KIND_OPAQUE_MODULE) {
        auto* g = static_cast<vhGuestData*>(r->payload);
        g->width = anyNumber();
        g->height = anyNumber();
      } else if (r->kind == VH_KIND_BLOCK_REF) {
        auto* b = static_cast<vhBlockRefData*>(r->payload);
        static const char* const files[] = {"lines.dxf", "nested.dxf", "missing.dxf", "two-rooms.dwg"};
        const std::string file = (folder_ / files[pick(4)]).string();
        std::size_t n = 0;
        for (; n < file.size() && n + 1 < VH_PATH_UNITS; ++n) b->path[n] = static_cast<vhChar>(file[n]);
        b->path[n] = 0;
        b->alpha = 255;
        b->scaleX = anyNumber();
        b->scaleY = anyNumber();
      } else if (hasPlainPayload(r->kind)) {
        scramble(r);
      }
    };
    host_.events.onOptionsRequest = [this](vhEntityOptions* o) {
      if (!o || !o->options) return;
      if (o->kind == 1) o->options[0] = static_cast<std::uint8_t>(pick(2));
      if (o->kind == 8) {
        o->options[1] = static_cast<std::uint8_t>(pick(2));
        o->options[4] = static_cast<std::uint8_t>(chance(20));
      }
    };
  }

  // The payloads of these kinds hold numbers and flags only: any of their bytes may change.
  static bool hasPlainPayload(std::uint8_t kind) {
    switch (kind) {
      case VH_KIND_SIMPLE_OBSTRUCTION: case VH_KIND_ADVANCED_OBSTRUCTION: case VH_KIND_NEIGHBORING_BUILDING:
      case VH_KIND_TREE: case VH_KIND_HOST_BALCONY: case VH_KIND_FREE_BALCONY: case VH_KIND_SKYLIGHT:
      case VH_KIND_SAW_TOOTH_ROOF: case VH_KIND_DORMER:
        return true;
      default: return false;
    }
  }
  static std::size_t plainPayloadBytes(std::uint8_t kind) {
    switch (kind) {
      case VH_KIND_SIMPLE_OBSTRUCTION: return VH_PAYLOAD_SIMPLE_OBSTRUCTION;
      case VH_KIND_ADVANCED_OBSTRUCTION: return VH_PAYLOAD_ADVANCED_OBSTRUCTION;
      case VH_KIND_NEIGHBORING_BUILDING: return VH_PAYLOAD_NEIGHBORING_BUILDING;
      case VH_KIND_TREE: return VH_PAYLOAD_TREE;
      case VH_KIND_HOST_BALCONY: return VH_PAYLOAD_HOST_BALCONY;
      case VH_KIND_FREE_BALCONY: return VH_PAYLOAD_FREE_BALCONY;
      case VH_KIND_SKYLIGHT: return VH_PAYLOAD_SKYLIGHT;
      case VH_KIND_SAW_TOOTH_ROOF: return VH_PAYLOAD_SAW_TOOTH_ROOF;
      case VH_KIND_DORMER: return VH_PAYLOAD_DORMER;
      default: return 0;
    }
  }
  // A few of the record's 8-byte words replaced by odd numbers.
  void scramble(vhEntityData* r) {
    const std::size_t words = plainPayloadBytes(r->kind) / 8;
    if (words == 0) return;
    for (int i = pick(4); i > 0; --i) {
      const double value = anyNumber();
      std::memcpy(static_cast<unsigned char*>(r->payload) + 8 * static_cast<std::size_t>(pick(static_cast<int>(words))),
                  &value, sizeof value);
    }
  }

  // An element's record read back, a few of its numbers changed to odd ones, and sent back.
  void editRecordStep() {
    vhDocHandle d = doc();
    vhEntityData* r = api_.vhGetEntityData(d, anyHandle());
    if (!r) return;
    if (r->payload && hasPlainPayload(r->kind) && chance(80)) scramble(r);
    api_.vhModifyEntity(d, r, chance(80) ? 3 : pick(4));
  }
  std::uint64_t anyHandle() { return std::uint64_t(pick(400)); }

  // The entity command (walls, openings, rooms, bridges, roofs, transforms, edits, backgrounds and
  // obstacles) answered with typed points, words, clicks and cancels, host actions posted among
  // them, and a callback of the command armed with another.
  void runEntityCommand(int depth) {
    static const std::int16_t codes[] = {1,  12, 2,  3,  11, 13, 14, 5,  4,  6,  7,  8,  9,  10, 36, 98, 64,
                                         65, 66, 67, 17, 22, 23, 24, 26, 50, 81, 84, 86, 35, 48, 49, 53, 80,
                                         82, 83, 85, 87, 88, 89, 96, 97};
    static const char16_t* const typed[] = {u"0,0",      u"6,0",      u"6,4",      u"0,4",     u"3,2",
                                            u"2.5,0",    u"1e308,0",  u"-1e308,0", u"0,1e14",  u"1e400",
                                            u"VHENTER",  u"VHCANCEL", u"VHREADPARAMS", u"VHREADOPTIONS", u"abc"};
    const int actions = depth > 1 ? 0 : pick(3);
    for (int i = 0; i < actions; ++i) host_.post([this, depth] { step(depth + 1); });
    if (depth <= 1 && chance(30)) host_.events.onOptionsNotice = [this, depth] { step(depth + 1); };
    vhDocHandle d = doc();
    const int answers = pick(8);
    for (int i = 0; i < answers; ++i) {
      host_.post([this, d] {
        switch (pick(4)) {
          case 0:
          case 1: api_.vhSetString(d, typed[pick(static_cast<int>(std::size(typed)))]); break;
          case 2: {
            vhViewHandle v = view();
            SetCapture(host_.windowOf(v));
            api_.vhViewOnMouseBtnDown(v, 1, pick(200), pick(150), 0, 0);
            api_.vhViewOnMouseBtnUp(v, 1, pick(200), pick(150));
            break;
          }
          case 3: api_.vhCancelCommand(d); break;
        }
      });
    }
    ++stats_.entityCommandsRun;
    api_.vhExeEntityCommand(d, codes[pick(static_cast<int>(std::size(codes)))], chance(50) ? anyHandle() : 0);
  }

  // The host's progress and unit callbacks during a computation. From the host's own thread they
  // cancel, close a document, start another computation or run any other step; from the
  // workers' threads they only cancel or write the notice, as a host may there.
  void answerComputations() {
    const std::thread::id hostThread = std::this_thread::get_id();
    host_.events.onProgress = [this, hostThread](void* record) {
      auto* cancel = static_cast<unsigned char*>(record) + kProgressCancelByte;
      if (std::this_thread::get_id() != hostThread) {
        if (cancelFromWorkers_.load()) *cancel = 1;
        return;
      }
      ++stats_.progressCalls;
      if (inProgress_) return;
      inProgress_ = true;
      switch (pick(12)) {
        case 0: *cancel = 1; break;
        case 1: api_.vhDestroyDocument(doc()); break;
        case 2: {
          const vhShadowSettings again{45, 15, 1.0, 0.25};
          api_.vhComputeShadows(doc(), &again);
          break;
        }
        case 3: freeList(api_.vhGetBuildingData(doc(), request_)); break;
        case 4: step(2); break;
        default: break;
      }
      inProgress_ = false;
    };
    host_.events.onUnitNotice = [this](void* record) {
      auto* r = static_cast<vhUnitNoticeRecord*>(record);
      if (!r || !r->notice) return;
      r->notice->daylightInput24 = unitValue_;
      r->notice->daylightFlag32 = 1;
      r->notice->daylightInput40 = unitValue_;
    };
  }

  // Shadows computed with settings of any kind, read, written back with odd values, and the
  // rendering file written (also over a folder).
  void shadowStep() {
    vhDocHandle d = doc();
    cancelFromWorkers_ = chance(10);
    switch (pick(5)) {
      case 0: {
        const vhShadowSettings request{chance(10) ? -1 : pick(120), chance(10) ? pick(2) - 1 : 1 + pick(30),
                                       anyNumber(), anyNumber()};
        api_.vhComputeShadows(d, chance(5) ? nullptr : &request);
        break;
      }
      case 1:
        if (vhShadowSettings* s = api_.vhGetShadowSettings(d)) api_.FreeUnmanagedMemory(s);
        break;
      case 2: freeList(api_.vhGetShadowData(d, anyHandle(), pick(3))); break;
      case 3: {
        vhEntityData* r = api_.vhGetShadowData(d, anyHandle(), 0);
        if (!r) break;
        if (auto* p = static_cast<vhShadowData*>(r->payload)) {
          p->value = anyNumber();
          for (double& m : p->months) m = anyNumber();
          p->edit = static_cast<std::uint8_t>(pick(3));
        }
        if (chance(20)) r->handle = anyHandle();
        api_.vhSetShadowData(d, r);
        freeList(r);
        break;
      }
      case 4: {
        const std::filesystem::path target = chance(80) ? folder_ / "rendering.txt" : folder_;
        api_.vhExportShadowRenderingData(d, target.u16string().c_str(), host_.errorText);
        break;
      }
    }
  }

  // The building data asked for with a request of any bytes, the unit notices answered.
  void buildingDataStep() {
    for (char& b : request_) b = static_cast<char>(chance(40) ? 1 : chance(5) ? pick(256) : 0);
    unitValue_ = anyNumber();
    cancelFromWorkers_ = chance(10);
    freeList(api_.vhGetBuildingData(doc(), chance(5) ? nullptr : request_));
  }

  // A legend layout the host builds on its heap (tables whose lists may be missing), installed or
  // applied, then freed by the host: the engine keeps its own copy.
  void legendStep() {
    auto* layout = static_cast<LegendLayoutData*>(std::calloc(1, sizeof(LegendLayoutData)));
    layout->labelTextHeight = anyNumber();
    for (int k = 0; k < 10; ++k) {
      layout->layers[k] = {chance(50) ? 0x000000FFu : 0u, static_cast<std::int16_t>(pick(40)), {}};
      layout->tags[k] = {static_cast<std::uint8_t>(pick(4)), {}, anyNumber(), anyNumber(), 1, {}};
      layout->contents[k] = {0, static_cast<std::uint8_t>(pick(3)), static_cast<std::uint8_t>(pick(8)), 1, 1, 1};
    }
    for (int k = 0; k < 7; ++k) layout->kindOn[k] = static_cast<std::uint8_t>(pick(2));
    const int tables = pick(4);
    HostLayout held{layout, {}, {}, {}, {}};
    if (tables > 0) {
      layout->tableCount = chance(10) ? -tables : tables;
      held.entries.resize(static_cast<std::size_t>(tables));
      held.columns.resize(static_cast<std::size_t>(tables));
      for (int i = 0; i < tables; ++i) {
        LegendTableEntry& e = held.entries[static_cast<std::size_t>(i)];
        e.contentMask = chance(50) ? 0x1 : 0x2 | 0x4 | 0x80;
        e.columnCount = chance(10) ? -1 : pick(4);
        for (int c = 0; c < std::max(e.columnCount, 0); ++c)
          held.columns[static_cast<std::size_t>(i)].push_back(static_cast<std::uint8_t>(pick(12)));
        e.columns = chance(20) ? nullptr : held.columns[static_cast<std::size_t>(i)].data();
      }
      layout->tables = chance(10) ? nullptr : held.entries.data();
      held.flags.assign(static_cast<std::size_t>(tables), static_cast<std::uint8_t>(pick(2)));
      held.formats.assign(static_cast<std::size_t>(tables), LegendRowFormat{anyNumber(), 0, 1, {}, 0, 0, {}});
      if (chance(80)) layout->tableShowsHeader = layout->tableIncludesExcluded = held.flags.data();
      if (chance(80)) layout->titleFormats = layout->headerFormats = layout->dataFormats = held.formats.data();
    }
    vhDocHandle d = doc();
    if (chance(40))
      api_.vhLegendLayoutInit(d, chance(10) ? nullptr : layout);
    else
      api_.vhLegendLayoutUpdate(d, layout, pick(2), pick(2));
    // Now and then the host keeps its record a while (freed at the sequence's end).
    if (chance(30)) {
      layouts_.push_back(std::move(held));
    } else {
      std::free(layout);
    }
  }
  void releaseLayouts() {
    for (HostLayout& l : layouts_) std::free(l.layout);
    layouts_.clear();
  }

  // Frees a list the way the host does, record by record (each takes its nested chains along).
  void freeList(vhEntityData* head) {
    while (head) {
      vhEntityData* next = head->next;
      api_.FreeUnmanagedItemMemory(head);
      head = next;
    }
  }

  // The drawing written out as its log and its storeys' DXF files, or one of its lists read.
  void writeOrListStep() {
    vhDocHandle d = doc();
    switch (pick(5)) {
      case 0: api_.vhMakeLog(d, (folder_ / "log.xml").u16string().c_str(), host_.errorText); break;
      case 1: api_.vhExportDxf(d, (folder_ / "dxf").u16string().c_str(), host_.errorText); break;
      case 2: freeList(chance(50) ? api_.vhGetAcVerDivList(d) : api_.vhGetAcVerFacadeList(d)); break;
      case 3: freeList(chance(50) ? api_.vhGetZonesList(d, pick(2), pick(2)) : api_.vhGetSelectedEntities(d)); break;
      case 4: {
        std::int32_t zoneCount = 0, roomCount = 0;
        std::uint64_t* zoneHandles = nullptr;
        std::uint64_t* roomHandles = nullptr;
        if (api_.vhGetRoomsZonesIds(d, &zoneCount, &zoneHandles, &roomCount, &roomHandles)) {
          for (std::int32_t i = 0; i < zoneCount; ++i) zones_.push_back(zoneHandles[i]);
          api_.FreeUnmanagedMemory(zoneHandles);
          api_.FreeUnmanagedMemory(roomHandles);
        }
        break;
      }
    }
  }

  // A zone added, changed, removed or asked about, by a handle the engine gave, a stale one or a
  // made-up one.
  void zoneStep() {
    vhDocHandle d = doc();
    vhZoneData zone{};
    zone.number = pick(4);
    const char16_t name[] = u"Zone <&>";
    std::copy(std::begin(name), std::end(name), zone.name);
    const std::uint64_t handle = zones_.empty() || chance(10) ? std::uint64_t(pick(64)) : zones_[pick(static_cast<int>(zones_.size()))];
    switch (pick(5)) {
      case 0:
        if (const std::uint64_t made = api_.vhAddZone(d, chance(10) ? nullptr : &zone)) zones_.push_back(made);
        break;
      case 1: api_.vhUpdateZone(d, handle, chance(10) ? nullptr : &zone); break;
      case 2: api_.vhRemoveZone(d, handle); break;
      case 3:
        api_.vhZoneHasRooms(d, handle);
        api_.vhGetFirstFreeConditionedRoomNr(d, handle, handle);
        api_.vhConditionedRoomNrExists_excludeRoom(d, handle, pick(4), 0);
        break;
      case 4: {
        const std::uint8_t codes[] = {1, 2};
        const std::uint64_t handles[] = {handle, std::uint64_t(pick(64))};
        api_.vhUpdateRoomCalcIE(d, handles, codes, pick(3));
        break;
      }
    }
  }

  // One of the element services, on handles the engine gave or made-up ones.
  void elementServiceStep() {
    vhDocHandle d = doc();
    const auto handle = [this] {
      if (zones_.empty() || chance(50)) return std::uint64_t(pick(64));
      return zones_[pick(static_cast<int>(zones_.size()))];
    };
    switch (pick(5)) {
      case 0: {
        const std::uint8_t kinds[] = {static_cast<std::uint8_t>(pick(11)), static_cast<std::uint8_t>(pick(11))};
        const std::int32_t numbers[] = {pick(4) - 1, pick(4) - 1}, parts[] = {pick(3) - 1, pick(3)};
        const std::uint64_t handles[] = {handle(), handle()};
        api_.vhSetDbKeys(d, pick(4) - 1, chance(10) ? nullptr : kinds, numbers, handles,
                         chance(10) ? nullptr : parts);
        break;
      }
      case 1: {
        static const char16_t* const keys[] = {u"VhCAMFattoreKUtilianzaDicObj",
                                               u"VhCAMGeometriaUtilianzaSkylightDicObj",
                                               u"VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj", u"", nullptr};
        vhEntityData* record = api_.vhGetDicEntityData(d, handle(), keys[pick(5)]);
        if (record && chance(50)) {
          if (chance(30)) record->handle = chance(50) ? 0 : handle();
          api_.vhSetDicEntityData(d, record);
        }
        freeList(record);
        break;
      }
      case 2: api_.vhSelectSimilarEntity(d, handle()); break;
      case 3: {
        const vhRoomEngineData records[] = {{pick(3), pick(4), 1.5, 2.5}, {0, pick(4), -1.0, 1e300}};
        api_.vhUpdateRoomsEngineData(d, chance(10) ? nullptr : records, pick(4) - 1);
        break;
      }
      case 4:
        api_.vhCheckLinkedUThermStructRooms(d);
        api_.vhGetGroudElevation(d);
        break;
    }
  }

  // A host action waits in a callback: the next prompt, redraw or undo state runs it.
  void armCallback(int depth) {
    if (depth > 1) return;
    auto action = [this, depth] { step(depth + 1); };
    switch (pick(3)) {
      case 0: host_.events.onPrompt = action; break;
      case 1: host_.events.onUndoRedoState = action; break;
      case 2: {
        auto once = std::make_shared<bool>(false);
        host_.onRedraw = [this, depth, once](int) {
          if (*once) return;
          *once = true;
          step(depth + 1);
        };
        break;
      }
    }
  }

  // A command that asks for text, then a point; what answers it is posted before it runs and
  // dispatched by its wait (anything left over reaches the idle views afterwards).
  void runWaitingCommand(int depth) {
    const int actions = depth > 1 ? 0 : pick(4);
    for (int i = 0; i < actions; ++i) host_.post([this, depth] { step(depth + 1); });
    const int answers = pick(3);
    for (int i = 0; i < answers; ++i) {
      host_.post([this] {
        switch (pick(4)) {
          case 0: api_.vhSetString(doc(), u"typed"); break;
          case 1: {
            vhViewHandle v = view();
            SetCapture(host_.windowOf(v));
            api_.vhViewOnMouseBtnDown(v, 1, pick(200), pick(150), 0, 0);
            break;
          }
          case 2: api_.vhViewOnKeyDown(view(), static_cast<std::int16_t>(1 + pick(3)), 0, 0, 0); break;
          case 3: api_.vhCancelCommand(doc()); break;
        }
      });
    }
    ++stats_.commandsRun;
    api_.vhExeCommand(doc(), chance(80) ? u"VhDummyCmd" : u"VhDummyCmd word");
  }

  HostDriver& host_;
  const EngineApi& api_;
  std::mt19937_64 rng_;
  std::filesystem::path folder_;
  std::vector<vhDocHandle> docs_;
  std::vector<vhViewHandle> views_;
  std::vector<std::uint64_t> zones_;
  std::vector<std::uint64_t> levels_;
  // A host's legend layout with the arrays it points to.
  struct HostLayout {
    LegendLayoutData* layout;
    std::vector<LegendTableEntry> entries;
    std::vector<std::vector<std::uint8_t>> columns;
    std::vector<std::uint8_t> flags;
    std::vector<LegendRowFormat> formats;
  };
  std::vector<HostLayout> layouts_;
  char request_[VH_BUILDING_REQUEST_BYTES] = {};
  double unitValue_ = 0.0;
  std::atomic<bool> cancelFromWorkers_{false};
  bool inProgress_ = false;
  int cancels_ = 0;
  RandomStats& stats_;
  int startsLeft_ = 0;
  const bool trace_ = envNumber("VHCAD_FUZZ_TRACE", 0) != 0;
  int garbage_[32] = {};
};

TEST(HostRandom, SequencesOfExportsEndWithTheEngineStoppedAndNothingLeaked) {
  HostDriver host;
  ASSERT_TRUE(host.loaded());
  Watchdog watchdog;
  const std::uint64_t first = envNumber("VHCAD_FUZZ_SEED", 19000);
  const std::uint64_t count = envNumber("VHCAD_FUZZ_SEQUENCES", 200);
  const int steps = static_cast<int>(envNumber("VHCAD_FUZZ_STEPS", 30));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("vhcad-host-random-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "buildings");
  for (const char* building : kBuildings) {
    const std::string out = (folder / "buildings" / (std::string(building) + ".dwg")).string();
    const std::string command = std::string(VHCAD_SAMPLE) +
                                (std::string(building) == "guests"
                                     ? std::string(" guests ")
                                     : std::string(" building ") + VHCAD_LEVEL_EXAMPLES + "/" + building + ".txt ") +
                                out + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  writeBackgrounds(folder / "buildings");
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(&nameTheRunningSeed);
  RandomStats stats;
  for (std::uint64_t seed = first; seed < first + count; ++seed) {
    const std::string name = "seed " + std::to_string(seed);
    g_runningSeed = seed;
    std::fprintf(stderr, "host random: seed %llu\n", static_cast<unsigned long long>(seed));
    // A folder of the sequence's own, with the buildings to open: what an earlier sequence saved
    // changes nothing here.
    const std::filesystem::path mine = folder / ("seed-" + std::to_string(seed));
    std::filesystem::create_directories(mine);
    for (const char* building : kBuildings)
      std::filesystem::copy_file(folder / "buildings" / (std::string(building) + ".dwg"),
                                 mine / (std::string(building) + ".dwg"));
    for (const char* background : {"lines.dxf", "nested.dxf"})
      std::filesystem::copy_file(folder / "buildings" / background, mine / background);
    watchdog.arm(name, std::chrono::seconds(120));
    RandomHost(host, seed, mine, stats).run(steps);
    watchdog.disarm();
    std::filesystem::remove_all(mine);
    // Stopped: no document can be made any more.
    vhDocHandle probe = host.api().vhCreateDocBase(u"", host.errorText);
    ASSERT_EQ(probe, nullptr) << name << ": the engine still runs";
    if (__lsan_do_recoverable_leak_check) {
      ASSERT_EQ(__lsan_do_recoverable_leak_check(), 0) << name << " leaks";
    }
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "reproduce with VHCAD_FUZZ_SEED=" << seed << " VHCAD_FUZZ_SEQUENCES=1";
      break;
    }
  }
  std::filesystem::remove_all(folder);
  std::printf("host random: %llu sequences from seed %llu, %llu steps (%llu inside waits and callbacks), "
              "%llu waiting commands, %llu entity commands, %llu waits ended by the watcher, %llu progress calls\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(first),
              static_cast<unsigned long long>(stats.steps), static_cast<unsigned long long>(stats.nested),
              static_cast<unsigned long long>(stats.commandsRun),
              static_cast<unsigned long long>(stats.entityCommandsRun),
              static_cast<unsigned long long>(stats.waitsCancelledByTheWatcher),
              static_cast<unsigned long long>(stats.progressCalls));
}

}  // namespace
