// The reader's own rules: which loading messages reach the host, how empty storeys give their
// height away, which packages are one, and how the conversion's loops hand on a geometry failure.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <iterator>
#include <chrono>
#include <thread>
#include <vector>

#include <Standard_ConstructionError.hxx>

#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_loops.h"
#include "ifc/model/vh_ifc_column_data.h"
#include "ifc_model_test_support.h"

namespace {

// Global because the callback is a plain C function that gets only the record; it holds the
// positions in the order they were reported.
std::vector<int> g_reported;
extern "C" void recordProgress(IfcProgressRecord* record) {
  g_reported.push_back(record->position);
  record->cancel = 1;  // ignored while loading
}

// In order: 0.004 is below one percent, the second 0.01 repeats, 0.49 falls back behind 50 and
// -0.2 lies below the range, so none of them is reported. The values 1.3 and 1.0 together give a
// single 100.
TEST(IfcReader, LoadingReportsEachNewWholePercentOnly) {
  vhIfcImportCallbacks callbacks{};
  callbacks.progress = &recordProgress;
  VhIfcDataReader reader(callbacks, nullptr);
  // A phase of 100 steps makes the reported position equal to the percentage, so 0.5 arrives as
  // 50.
  reader.startPhase(100);
  // Cleared after the phase has started, so that only reports made by the messages below are
  // compared.
  g_reported.clear();
  for (const double value : {0.004, 0.01, 0.01, 0.5, 0.49, 1.3, -0.2, 1.0}) {
    auto message = std::make_shared<VhIfcEngine::Message>();
    message->type = VhIfcEngine::Message::kProgressValue;
    message->progress = value;
    VhIfcDataReader::onReaderMessage(&reader, message);
  }
  // A null message must be passed over without a report.
  VhIfcDataReader::onReaderMessage(&reader, nullptr);
  auto warning = std::make_shared<VhIfcEngine::Message>();
  warning->type = VhIfcEngine::Message::kWarning;
  warning->progress = 0.99;
  VhIfcDataReader::onReaderMessage(&reader, warning);
  EXPECT_EQ(g_reported, (std::vector<int>{1, 50, 100}));
  // Without a progress callback nothing is called.
  VhIfcDataReader quiet(vhIfcImportCallbacks{}, nullptr);
  auto message = std::make_shared<VhIfcEngine::Message>();
  message->type = VhIfcEngine::Message::kProgressValue;
  message->progress = 0.5;
  VhIfcDataReader::onReaderMessage(&quiet, message);
  // Still the three entries from before, so the reader without a callback added nothing.
  EXPECT_EQ(g_reported.size(), 3u);
}

// The storey has no product behind it. Whether it counts as empty depends here on the one space it
// may get.
std::shared_ptr<VhIfcBuildingStoreyData> storey(double elevation, double height, bool withSpace) {
  auto s = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
  s->SetElevation(elevation);
  s->SetHeight(height);
  if (withSpace) s->Spaces().push_back(std::make_shared<VhIfcSpaceData>(nullptr, nullptr, OdString(u"s")));
  return s;
}

TEST(IfcReader, AnEmptyStoreyGivesItsHeightToTheOneBelowAndAnEmptyTopGoesAlone) {
  VhIfcDataReader reader(vhIfcImportCallbacks{}, nullptr);
  const auto a = storey(0.0, 3.0, true), b = storey(3.0, 3.0, false), c = storey(6.0, 2.0, true),
             d = storey(8.0, 99999.0, false);
  // The links are set by hand because the test fills the reader's list directly; the removal has
  // to mend them where a storey drops out of the middle.
  b->SetPreviousStorey(a);
  c->SetPreviousStorey(b);
  d->SetPreviousStorey(c);
  reader.storeys = {a, b, c, d};
  reader.removeEmptyStoreys();
  ASSERT_EQ(reader.storeys.size(), 2u);
  EXPECT_EQ(reader.storeys[0], a);
  EXPECT_DOUBLE_EQ(a->Height(), 6.0);
  EXPECT_EQ(c->PreviousStorey(), a);
  EXPECT_DOUBLE_EQ(c->Height(), 2.0) << "an empty top storey leaves its neighbour alone";
}

// Every package gets the same single layer, so two of them differ only in the values passed in or
// set afterwards.
std::shared_ptr<clsVhIfcThermalPackageData> package(int id, const char16_t* name, double height, int direction = 2) {
  auto p = std::make_shared<clsVhIfcThermalPackageData>();
  p->id = id;
  p->name = OdString(name);
  p->height = height;
  p->directionSense = direction;
  auto layer = std::make_shared<clsVhIfcMaterialLayerData>();
  layer->name = OdString(u"Brick");
  layer->thickness = 0.24;
  p->layers.push_back(layer);
  return p;
}

// Ordinary packages are compared by build-up, so another id and name still find the first one.
// Derived ones match in two ways: by the same id and the same height in thousandths, or by the
// same name and a height within 0.001.
TEST(IfcReader, PackagesAreSharedByBuildUpAndDerivedOnesByIdAndSizesOrName) {
  for (const std::uint8_t ignore : {0, 1}) {
    IfcImportSettings settings{};
    settings.ignoreLayerSetDirection = ignore;
    VhIfcDataReader reader(vhIfcImportCallbacks{}, &settings);
    const auto first = reader.findOrAddThermalPackage(package(1, u"W1", 0.0, 0));
    EXPECT_EQ(reader.findOrAddThermalPackage(package(2, u"W2", 0.0005, 0)), first) << "sizes within 0.001";
    // Only the direction differs in substance from the first package, so the setting alone decides
    // whether the two are one.
    const auto turned = reader.findOrAddThermalPackage(package(3, u"W3", 0.0, 1));
    EXPECT_EQ(turned == first, ignore == 1) << "the other direction is another package unless ignored";
    EXPECT_EQ(reader.findOrAddThermalPackage(nullptr), nullptr);
  }
  VhIfcDataReader reader(vhIfcImportCallbacks{}, nullptr);
  const auto stored = reader.findOrAddDerivedPackage(package(7, u"Window", 1.4));
  // 1.4 and 1.4004 both come to 1400 thousandths, and with the same id the different name does not
  // matter.
  EXPECT_EQ(reader.findOrAddDerivedPackage(package(7, u"Other", 1.4004)), stored) << "same id and thousandth";
  // The id is another one, so the name has to match; the heights differ by 0.0008, which is within
  // 0.001.
  EXPECT_EQ(reader.findOrAddDerivedPackage(package(8, u"Window", 1.4008)), stored) << "same name, within 0.001";
  const auto other = package(8, u"Window", 1.5);
  EXPECT_EQ(reader.findOrAddDerivedPackage(other), other);
  // A window as high but wider (a longer curtain-wall segment) is a package of its own.
  const auto wider = package(7, u"Window", 1.4);
  // Id, name and height all equal the stored package, so the width alone must keep this one apart.
  wider->width = 2.0;
  EXPECT_EQ(reader.findOrAddDerivedPackage(wider), wider);
  // The stored window, the higher one and the wider one; the two lookups that found a match added
  // nothing.
  EXPECT_EQ(reader.derivedPackages.size(), 3u);
}

// In order, the loop stops at the fourth element, so 4 are visited; on the pool all 64 are visited
// before the failure is handed on. The catch takes only the platform's error type, so an Open
// CASCADE exception that came through unchanged would fail the test.
TEST(IfcReader, AGeometryFailureInALoopReachesTheDriverAsAPlatformErrorAfterEveryElement) {
  for (const bool parallel : {false, true}) {
    std::vector<int> elements(64);
    std::atomic<int> visited{0};
    try {
      forEachIfcElement(elements, parallel, [&](int&) {
        // The atomic count is read and raised in one step, so exactly one call sees 3 and throws,
        // whatever order the workers run in.
        if (visited++ == 3) throw Standard_ConstructionError("gp_Dir() - zero norm");
      });
      ADD_FAILURE() << "no failure reached the caller";
    } catch (const OdError& error) {
      EXPECT_EQ(error.description().toUtf8(), "gp_Dir() - zero norm");
    }
    EXPECT_EQ(visited.load(), parallel ? 64 : 4) << "the pool finishes every element first";
  }
}

// Work run beside the caller's steps: its geometry failure reaches the join as the loops' does,
// and a caller that leaves early (failing itself) still waits for the work, which reads the
// caller's own data, before that data is gone.
TEST(IfcReader, WorkBesideTheStepsPassesOnItsFailureAndNeverOutlivesTheCaller) {
  for (const bool parallel : {false, true}) {
    SCOPED_TRACE(parallel ? "on the pool" : "in order");
    // Made outside the try block on purpose: the failure has to be kept until join(), also when
    // the work runs in order, and may not come out of the constructor.
    VhIfcWorkBeside failing(parallel, [] { throw Standard_ConstructionError("gp_Dir() - zero norm"); });
    try {
      failing.join();
      ADD_FAILURE() << "no failure reached the caller";
    } catch (const OdError& error) {
      EXPECT_EQ(error.description().toUtf8(), "gp_Dir() - zero norm");
    }

    // Declared outside the try block, so that the result can still be checked after the caller's
    // own data has been destroyed.
    std::vector<int> read;
    try {
      // Must stand before the work object. Locals are destroyed in reverse order, so the work's
      // destructor runs, and has to wait, while this vector is still alive.
      const std::vector<int> owned(1000, 7);
      VhIfcWorkBeside reading(parallel, [&] {
        // Slow enough that a caller not waiting for it would be gone first.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        read.assign(owned.begin(), owned.end());
      });
      // Leaves the block without a join, so only the destructor, run as the stack unwinds, can
      // wait for the work.
      throw OdError(OdString(u"the caller fails"));
    } catch (const OdError&) {
    }
    EXPECT_EQ(read, std::vector<int>(1000, 7)) << "the work had finished before the caller's data went";
  }
}

// A storey's first steps go ahead, beside the steps of the storey below, only when no element is
// met by both: each row shares one thing between the two storeys (or their settings ask for
// package stacks, which read other elements) and must keep the steps in turn.
TEST(IfcReader, AStoreyGoesAheadOnlyWhenNoElementIsMetByTheStoreyBelow) {
  struct Row {
    const char* what;
    bool ahead;
  };
  // The position of a row is its case number in the switch and in the conditions below, so a row
  // put in the middle shifts all the later ones.
  const Row rows[] = {
      {"nothing shared", true},
      {"a wall carried into the next storey", false},
      {"a wall listed by both storeys", false},
      {"an opening cut into walls of both storeys", false},
      {"a column in the next storey", false},
      {"a column carried into the next storey", false},
      {"a window without opening in the next storey", false},
      {"a space rising from this storey into the next", false},
      {"a space rising from the storey below into the next", false},
      {"a covering of this storey's room owned by a room above", false},
      {"a covering shared by rooms of both storeys", false},
      {"a roof of this storey over a room above", false},
      {"a roof of this storey made of a slab the next storey cuts", false},
      {"stacked slab packages", false},
      {"stacked wall packages", false},
      {"the next storey without elevation", false},
      {"the top storey", false},
  };
  for (std::size_t r = 0; r < std::size(rows); ++r) {
    SCOPED_TRACE(rows[r].what);
    IfcImportSettings settings{};
    if (r == 13) settings.compositeSlabPackages = 1;
    if (r == 14) settings.compositeWallPackages = 1;
    VhIfcDataReader reader(vhIfcImportCallbacks{}, &settings);
    auto level = [](double elevation) {
      auto s = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
      s->SetElevation(elevation);
      s->SetHeight(3.0);
      return s;
    };
    // Each room gets shape data and a record of its own, so two rooms made here have nothing in
    // common until a row ties them.
    auto room = [](const std::shared_ptr<VhIfcBuildingStoreyData>& at) {
      auto space = std::make_shared<VhIfcSpaceData>(nullptr, ifcmodeltest::shapeData({}), OdString(u"s"));
      auto record = std::make_shared<clsVhSpaceData>(space);
      record->type = 2;
      space->SetVhSpaceData(record);
      at->Spaces().push_back(space);
      return space;
    };
    auto wall = [](VhIfcBuildingElementData::Openings_t openings) {
      return std::make_shared<VhIfcWallData>(nullptr, ifcmodeltest::shapeData({}), nullptr, std::move(openings));
    };
    // Row 15 gives the next storey an elevation that is not a number. Every comparison of order
    // with such a value is false, so it needs handling of its own.
    const auto below = level(0.0), here = level(3.0), next = level(r == 15 ? std::nan("") : 6.0);
    reader.storeys = {below, here, next};
    const auto belowRoom = room(below), hereRoom = room(here), nextRoom = room(next);
    // The wall of this storey has the opening in every row; it becomes a tie only in row 3, where
    // a wall of the next storey gets the same object.
    const auto opening = std::make_shared<VhIfcOpeningElementData>(nullptr, ifcmodeltest::shapeData({}));
    const auto hereWall = wall({opening});
    here->Walls().push_back(hereWall);
    next->Walls().push_back(wall(r == 3 ? VhIfcBuildingElementData::Openings_t{opening} : VhIfcBuildingElementData::Openings_t{}));
    const auto hereSlab = std::make_shared<VhIfcSlabData>(nullptr, ifcmodeltest::shapeData({}), nullptr,
                                                          VhIfcBuildingElementData::Openings_t{});
    here->Slabs().push_back(hereSlab);
    // Walls and columns on their way into the next storey are handed over as separate lists,
    // because they are not yet entered in that storey. Both stay empty except in rows 1 and 5.
    VhIfcDataReader::WallList continuing;
    VhIfcDataReader::ColumnList carried;
    const auto column = std::make_shared<VhIfcColumnData>(nullptr, ifcmodeltest::shapeData({}));
    // The upper part of a rising space is a second object in the next storey, marked as extended.
    // It shares the shape data and the record with the lower one, so comparing the space objects
    // alone would not find the tie.
    auto companion = [&](const std::shared_ptr<VhIfcSpaceData>& lower) {
      auto rising = std::make_shared<VhIfcSpaceData>(nullptr, lower->ProductShapeData(), OdString(u"s"));
      rising->SetExtended(true);
      rising->SetVhSpaceData(lower->VhSpaceData());
      next->Spaces().push_back(rising);
    };
    auto covering = [](const std::shared_ptr<VhIfcSpaceData>& owner) {
      return std::make_shared<VhIfcCoveringData>(nullptr, nullptr, TopoDS_Solid(), owner,
                                                 VhIfcBuildingElementData::Openings_t{});
    };
    switch (r) {
      case 1: continuing.push_back(hereWall); break;
      case 2: next->Walls().push_back(hereWall); break;
      case 4: next->Columns().push_back(column); break;
      case 5: carried.push_back(column); break;
      case 6: next->NoOpeningGuests().push_back(std::make_shared<VhIfcNoOpeningGuestData>(nullptr, nullptr)); break;
      case 7: companion(hereRoom); break;
      case 8: companion(belowRoom); break;
      // The covering is listed by the room of this storey but owned by the one above, so the tie
      // is found only through its owner.
      case 9: hereRoom->FloorCeilingCoverings().push_back(covering(nextRoom)); break;
      case 10: {
        // One covering object owned by this storey's room and listed by both rooms; here the tie
        // is the shared object and not its owner.
        const auto shared = covering(hereRoom);
        hereRoom->WallCoverings().push_back(shared);
        nextRoom->WallCoverings().push_back(shared);
        break;
      }
      case 11: {
        auto roof = std::make_shared<VhIfcRoofData>(nullptr, ifcmodeltest::shapeData({}), nullptr,
                                                    VhIfcBuildingElementData::Openings_t{});
        // The roof itself is listed only in this storey; the tie is the room above that it names.
        roof->Spaces().push_back(nextRoom);
        here->Roofs().push_back(roof);
        break;
      }
      case 12:
        // Roof and slab are two objects over the same shape data, and that data is what links the
        // roof to the slab.
        here->Roofs().push_back(std::make_shared<VhIfcRoofData>(nullptr, hereSlab->ProductShapeData(), nullptr,
                                                                VhIfcBuildingElementData::Openings_t{}));
        break;
      default: break;
    }
    // Index 2 is the last of the three storeys and has none above it to run beside; all other rows
    // ask about the middle one.
    const std::size_t index = r == 16 ? 2 : 1;
    EXPECT_EQ(reader.canRunStoreyAhead(index, here->Walls(), continuing, carried), rows[r].ahead);
    // Spaces and their records hold each other, and so do a space and a covering it owns: let go
    // as the reader does.
    for (const auto& s : reader.storeys)
      for (const auto& space : s->Spaces()) {
        space->SetVhSpaceData(nullptr);
        space->WallCoverings().clear();
        space->FloorCeilingCoverings().clear();
      }
  }
}

}  // namespace
