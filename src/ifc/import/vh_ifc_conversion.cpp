// The conversion of the preprocessed model into the temporary document: the host's zones, then
// storey by storey a level (named, at its elevation, coded with the storey's GlobalId, as high as
// the distance to the next level) and the element steps in their order — footprints, rooms and
// groups, shared wall edges, the half-width adjustment, sub-faces and packages, boundary walls,
// roofs, the background (its openings' outlines made beside the steps from the rooms to the
// boundary walls) — and at the end the neighbouring buildings of free-standing columns.
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <unordered_map>

#include "elements/vh_level_obj.h"
#include "engine/host_boundary.h"
#include "ifc/convert/vh_ifc_space_adjacency.h"
#include "ifc/convert/vh_ifc_wall_edge_adjustment.h"
#include "ifc/import/vh_ifc_background.h"
#include "ifc/import/vh_ifc_data_reader.h"
#include "ifc/import/vh_ifc_footprints.h"
#include "ifc/import/vh_ifc_import_document.h"
#include "ifc/import/vh_ifc_loops.h"
#include "ifc/import/vh_ifc_rooms.h"
#include "ifc/model/vh_ifc_names_truncated.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/model/vh_ifc_footprint_data.h"
#include "ifc/model/vh_ifc_space_footprint_data.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"

namespace {

// A new level keeps this height until the next level sets it; the top level keeps it.
constexpr double kLevelHeight = 2.7;

// Where the lists stood before a loop.
struct Marks {
  std::size_t first, second, third;
};

// A parallel loop appends in the order its elements finish: the entries appended from `from` on
// are put back in the order of the elements they belong to, as the serial loop leaves them (an
// element's own entries keep their order). The first slab footprint met takes a floor piece, so
// the order is part of the result.
template <class List, class Elements, class Key>
void restoreOrder(List& list, std::size_t from, const Elements& elements, Key key) {
  if (list.size() - from < 2) return;
  std::unordered_map<const void*, std::size_t> position;
  for (std::size_t i = 0; i < elements.size(); ++i) position.emplace(elements[i].get(), i);
  std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(from), list.end(),
                   [&](const auto& a, const auto& b) { return position[key(a)] < position[key(b)]; });
}

template <class List, class Item>
bool holds(const List& list, const Item& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

bool VhIfcDataReader::canRunStoreyAhead(std::size_t index, const WallList& converted, const WallList& continuingWalls,
                                        const ColumnList& carriedColumns) const {
  if (index + 1 >= storeys.size()) return false;
  const VhIfcBuildingStoreyData& here = *storeys[index];
  const VhIfcBuildingStoreyData& next = *storeys[index + 1];
  // The level the next storey gets must come: a storey whose level is refused is passed over.
  if (!std::isfinite(next.Elevation())) return false;
  // Walls, columns and guests the two storeys' steps would share; the stacks of packages read
  // other elements' solids.
  if (!continuingWalls.empty() || !carriedColumns.empty() || !next.Columns().empty() ||
      !next.NoOpeningGuests().empty() || settings.compositeSlabPackages || settings.compositeWallPackages)
    return false;
  for (const auto& wall : next.Walls()) {
    if (holds(converted, wall)) return false;
    for (const auto& other : converted)
      for (const auto& opening : wall->Openings())
        if (holds(other->Openings(), opening)) return false;
  }
  // Slabs the next storey cuts that this storey's roofs are made of.
  std::vector<const void*> slabShapes;
  for (std::size_t k = index; k <= index + 2 && k < storeys.size(); ++k)
    for (const auto& slab : storeys[k]->Slabs()) slabShapes.push_back(slab->ProductShapeData().get());
  for (const auto& roof : here.Roofs())
    if (holds(slabShapes, static_cast<const void*>(roof->ProductShapeData().get()))) return false;
  // Spaces (their solids, records and coverings) of this storey and the one below, which this
  // storey's steps read, are none of the next storey's.
  std::vector<const void*> nextSpaces, nextShared;
  for (const auto& space : next.Spaces()) {
    nextSpaces.push_back(space.get());
    nextShared.push_back(space->ProductShapeData().get());
    nextShared.push_back(space->VhSpaceData().get());
    for (const auto* list : {&space->WallCoverings(), &space->FloorCeilingCoverings(), &space->RoofCoverings()})
      for (const auto& covering : *list) nextShared.push_back(covering.get());
  }
  std::erase(nextShared, nullptr);
  // This storey's roofs read the spaces under them, which then have no footprints yet.
  for (const auto& roof : here.Roofs())
    for (const auto& space : roof->Spaces())
      if (holds(nextSpaces, static_cast<const void*>(space.get()))) return false;
  for (std::size_t k = index > 0 ? index - 1 : index; k <= index; ++k)
    for (const auto& space : storeys[k]->Spaces()) {
      if (holds(nextSpaces, static_cast<const void*>(space.get())) ||
          holds(nextShared, static_cast<const void*>(space->ProductShapeData().get())) ||
          holds(nextShared, static_cast<const void*>(space->VhSpaceData().get())))
        return false;
      for (const auto* list : {&space->WallCoverings(), &space->FloorCeilingCoverings(), &space->RoofCoverings()})
        for (const auto& covering : *list)
          if (holds(nextShared, static_cast<const void*>(covering.get())) ||
              holds(nextSpaces, static_cast<const void*>(covering->OwnerSpaceData().get())))
            return false;
    }
  return true;
}

OdDbObjectId VhIfcDataReader::createStoreyLevel(OdDbDatabase* db, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                                                const OdDbObjectId& previousLevel) {
  try {
    vhLevelData record{};
    copyWideTruncated(record.name, VH_NAME_UNITS, storey->Name());
    record.elevation = storey->Elevation();
    record.height = kLevelHeight;
    record.prevLevelHandle = previousLevel.isNull() ? 0 : previousLevel.getHandle().value();
    VhLevelObjPtr level = createLevelFromRecord(db, &record);
    level->setCode(storey->Guid());
    OdDbBlockTableRecordPtr modelSpace = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return modelSpace->appendOdDbEntity(level.get());
  } catch (const OdError&) {
    return OdDbObjectId();
  }
}

void VhIfcDataReader::buildStoreyFootprints(OdDbDatabase* database, std::size_t index, bool parallel,
                                            WallList& continuingWalls, ColumnList& carriedColumns,
                                            StoreyFootprints& out) {
  const std::shared_ptr<VhIfcBuildingStoreyData>& storey = storeys[index];
  // Walls: those carried from below first, then the storey's own with their location lines;
  // the overlaps between walls of different IFC storeys are taken from the lower ones.
  const double E = storey->Elevation();
  const double H = storey->Height();
  WallList& converted = out.convertedWalls;
  WallFootprintList& wallFootprints = out.wallFootprints;
  SlabFootprintList& floorSlabs = out.floorSlabFootprints;
  SlabFootprintList& ceilingSlabs = out.ceilingSlabFootprints;
  auto wallOf = [](const auto& footprint) { return footprint->wall().get(); };
  auto slabOf = [](const auto& footprint) { return footprint->slab().get(); };
  auto itself = [](const auto& element) { return element.get(); };

  // Slabs: the storey's own on both planes, the one below's at the floor, the one above's at
  // the ceiling brought down onto the floor plane.
  const gp_Pln floorPlane(gp_Pnt(0.0, 0.0, E), gp::DZ());
  const gp_Pln ceilingPlane(gp_Pnt(0.0, 0.0, E + H), gp::DZ());
  enum class Job { kContinuingWall, kWall, kOwnSlab, kSlabBelow, kSlabAbove };
  WallList walls = continuingWalls;
  walls.insert(walls.end(), storey->Walls().begin(), storey->Walls().end());
  std::vector<std::shared_ptr<VhIfcSlabData>> slabs;
  std::vector<Job> slabJobs;
  auto addSlabs = [&](const std::vector<std::shared_ptr<VhIfcSlabData>>& list, Job job) {
    slabs.insert(slabs.end(), list.begin(), list.end());
    slabJobs.insert(slabJobs.end(), list.size(), job);
  };
  addSlabs(storey->Slabs(), Job::kOwnSlab);
  if (index > 0) addSlabs(storeys[index - 1]->Slabs(), Job::kSlabBelow);
  if (index + 1 < storeys.size()) addSlabs(storeys[index + 1]->Slabs(), Job::kSlabAbove);
  gp_Trsf down;
  down.SetTranslation(gp_Vec(0.0, 0.0, -H));

  // The walls carried from below, the storey's own walls (with their location lines) and the
  // slabs are jobs of one loop on the pool: each job writes its own element and appends under
  // the lock, and the lists are put back in the order of the loops one after the other (the
  // carried walls', then the storey's, each in its walls' order; the slabs', by the slab's
  // place in its list, the storey's own first). The carried walls run first, apart, when one
  // of them is also the storey's own or when the storey has windows and doors without an
  // opening (the first wall to reach such a guest takes it); in order, every job runs in the
  // order of the loops, the slabs after the walls' overlaps are taken.
  struct Entry {
    Job job;
    std::size_t index;  // into walls or slabs
  };
  std::vector<Entry> entries;
  for (std::size_t k = 0; k < walls.size(); ++k)
    entries.push_back({k < continuingWalls.size() ? Job::kContinuingWall : Job::kWall, k});
  for (std::size_t k = 0; k < slabs.size(); ++k) entries.push_back({slabJobs[k], k});
  bool carriedApart = !parallel || !storey->NoOpeningGuests().empty();
  for (const auto& wall : continuingWalls)
    carriedApart = carriedApart || std::find(storey->Walls().begin(), storey->Walls().end(), wall) != storey->Walls().end();
  WallList continuing;
  auto run = [&](const Entry& entry) {
    switch (entry.job) {
      case Job::kContinuingWall:
        buildWallFootPrint(walls[entry.index], storey, converted, wallFootprints, continuing, carriedColumns);
        break;
      case Job::kWall: {
        const std::shared_ptr<VhIfcWallData>& wall = walls[entry.index];
        wall->SetLocationLine(VhIfcWallData::ComputeWallLocationLine(wall));
        buildWallFootPrint(wall, storey, converted, wallFootprints, continuing, carriedColumns);
        break;
      }
      case Job::kOwnSlab:
        buildSlabFootPrints(floorPlane, ceilingPlane, slabs[entry.index], storey, floorSlabs, ceilingSlabs,
                            carriedColumns);
        break;
      case Job::kSlabBelow:
        buildSlabFootPrint(floorPlane, slabs[entry.index], storey, floorSlabs, carriedColumns, gp_Trsf());
        break;
      case Job::kSlabAbove:
        buildSlabFootPrint(ceilingPlane, slabs[entry.index], storey, ceilingSlabs, carriedColumns, down);
        break;
    }
  };
  auto runJobs = [&](std::size_t from, std::size_t to, const WallList& order) {
    std::vector<Entry> jobs(entries.begin() + static_cast<std::ptrdiff_t>(from),
                            entries.begin() + static_cast<std::ptrdiff_t>(to));
    const Marks marks{converted.size(), wallFootprints.size(), continuing.size()};
    forEachIfcElement(jobs, parallel, run);
    restoreOrder(converted, marks.first, order, itself);
    restoreOrder(wallFootprints, marks.second, order, wallOf);
    restoreOrder(continuing, marks.third, order, itself);
  };
  const std::size_t carriedCount = continuingWalls.size();
  if (!carriedApart) {
    runJobs(0, entries.size(), walls);
    finishWallFootPrints(wallFootprints);
  } else {
    runJobs(0, carriedCount, continuingWalls);
    runJobs(carriedCount, parallel ? entries.size() : walls.size(), storey->Walls());
    finishWallFootPrints(wallFootprints);
    if (!parallel) runJobs(walls.size(), entries.size(), WallList());
  }
  continuingWalls = std::move(continuing);
  restoreOrder(floorSlabs, 0, slabs, slabOf);
  restoreOrder(ceilingSlabs, 0, slabs, slabOf);

  // Spaces: each cut on the storey's plane into floor and ceiling pieces against those slabs,
  // with the columns carried from below as they came to this storey.
  forEachIfcElement(storey->Spaces(), parallel, [&](const std::shared_ptr<VhIfcSpaceData>& space) {
    buildSpaceFootPrint(database, space, storey, wallFootprints, floorSlabs, ceilingSlabs, carriedColumns, parallel);
  });

  // Columns reaching above the storey go on to the next.
  const double reach = E + H + 0.1;
  auto reachesAbove = [reach](const std::shared_ptr<VhIfcColumnData>& column) {
    const Bnd_Box box = column->BBox();
    if (!OCCUtilities::isValid(box)) return false;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    return z1 > reach;
  };
  ColumnList carried;
  for (const auto& column : carriedColumns)
    if (reachesAbove(column)) carried.push_back(column);
  for (const auto& column : storey->Columns())
    if (reachesAbove(column)) carried.push_back(column);
  carriedColumns = std::move(carried);
}

void VhIfcDataReader::BuildVhCadModel(VhIfcImportDocument& document, std::int32_t parallel) {
  if (!model) return;
  OdDbDatabase* db = document.importDatabase();
  const OdString phase = hostText("strVhCadIFCDataConversion");
  startPhase(static_cast<std::int32_t>(storeys.size()) + 1);
  reportStep(phase, OdString(), false);

  for (auto& [id, zone] : zones) {
    if (zone->id <= 0) continue;
    vhZoneData record{};
    record.number = zone->id;
    copyWideTruncated(record.name, VH_NAME_UNITS, zone->name);
    zone->objectId = document.addImportZone(record);
  }

  const auto& units = model->getUnitConverter();
  const double lengthFactor = units ? units->getLengthInMeterFactor() : 1.0;
  OdDbObjectId previousLevel;
  double previousElevation = 0.0;
  WallList continuingWalls;
  ColumnList carriedColumns;
  SpaceList previousRoomSpaces;
  ColumnList allColumns;
  auto adjustSides = [](const SpaceList& spaces, bool parallelLoop) {
    struct Side {
      std::shared_ptr<VhIfcSpaceData> space;
      std::shared_ptr<VhIfcSpaceFootPrintData> footprint;
      bool floor;
    };
    std::vector<Side> sides;
    for (const auto& space : spaces)
      for (const auto& footprint : space->FootPrints()) {
        sides.push_back({space, footprint, true});
        sides.push_back({space, footprint, false});
      }
    forEachIfcElement(sides, parallelLoop,
                      [](const Side& side) { adjustFootprintWallEdges(side.space, *side.footprint, side.floor); });
  };
  auto roomSpacesOf = [](const VhIfcBuildingStoreyData& storey) {
    SpaceList out;
    for (const auto& space : storey.Spaces()) {
      const auto record = space->VhSpaceData();
      if (record && record->type != 0) out.push_back(space);
    }
    return out;
  };
  // The next storey's first steps, when they read nothing this storey's later steps touch and
  // touch nothing those read (`canRunStoreyAhead`), run beside those steps with the flag: its
  // footprints, its rooms' points, the pairs of its shared wall edges and its half-width
  // outlines, one after the other as its own turn makes them; and, once this storey's outlines
  // are adjusted, the cuts of its rooms' floors by this storey's ceilings. The entities, the
  // host's questions and the merges of the cut parts (which find package records in the order of
  // the steps) stay in the storey's own turn, and so does a failure of the steps made ahead.
  // The outlines of its filled openings for its background start once its footprints are made
  // and run beside the rest: they read only its walls, their openings and fillers, which no step
  // of this storey meets (no wall, opening or guest without opening in both).
  struct Ahead {
    std::size_t index = 0;
    WallList continuingWalls;
    ColumnList carriedColumns;
    StoreyFootprints footprints;
    SpaceList roomSpaces;
    std::vector<std::optional<gp_Pnt>> points;
    std::vector<char> cut;  // by room space: its floor cut ahead
    std::vector<SlabSubFaceMergeAhead> merges;  // by room space: the merge made with the cut
    int done = 0;           // steps done: 1 footprints, 2 points, 3 pairs, 4 outlines
    std::exception_ptr failure;
    std::vector<VhIfcOpeningOutline> openings;
    std::unique_ptr<VhIfcWorkBeside> openingOutlines;  // joined after `steps`, before `openings` go
    std::unique_ptr<VhIfcWorkBeside> steps, cuts;
  };
  std::unique_ptr<Ahead> current, ahead;  // this storey's steps made ahead; the next storey's
  auto rethrowAhead = [&](int step) {
    if (current && current->done == step && current->failure) std::rethrow_exception(current->failure);
  };

  for (std::size_t index = 0; index < storeys.size(); ++index) {
    const std::shared_ptr<VhIfcBuildingStoreyData>& storey = storeys[index];
    current.reset();
    if (ahead && ahead->index == index) current = std::move(ahead);
    ahead.reset();
    document.autoSaveImport();
    reportStep(phase, storey->Name(), true);
    if (!storey->Spaces().empty() || !storey->Roofs().empty()) {
      const OdDbObjectId level = createStoreyLevel(db, storey, previousLevel);
      if (level.isNull()) continue;
      storey->SetObjectId(level);
      if (!previousLevel.isNull()) {
        VhLevelObjPtr previous = previousLevel.safeOpenObject(OdDb::kForWrite);
        previous->setNextLevel(level);
        previous->setHeight(storey->Elevation() - previousElevation);
      }
      previousLevel = level;
      previousElevation = storey->Elevation();
    }

    StoreyFootprints footprints;
    if (current) {
      current->steps.reset();
      rethrowAhead(0);
      footprints = std::move(current->footprints);
      continuingWalls = std::move(current->continuingWalls);
      carriedColumns = std::move(current->carriedColumns);
    } else {
      buildStoreyFootprints(db, index, parallel != 0, continuingWalls, carriedColumns, footprints);
    }
    allColumns.insert(allColumns.end(), storey->Columns().begin(), storey->Columns().end());
    const WallList& converted = footprints.convertedWalls;
    const WallFootprintList& wallFootprints = footprints.wallFootprints;

    if (parallel != 0 && canRunStoreyAhead(index, converted, continuingWalls, carriedColumns)) {
      auto next = std::make_unique<Ahead>();
      next->index = index + 1;
      next->continuingWalls = continuingWalls;
      next->carriedColumns = carriedColumns;
      Ahead* a = next.get();
      a->steps = std::make_unique<VhIfcWorkBeside>(true, [this, db, a, &adjustSides, &roomSpacesOf] {
        try {
          buildStoreyFootprints(db, a->index, true, a->continuingWalls, a->carriedColumns, a->footprints);
          a->done = 1;
          // Only a storey that gets a level draws a background; its turn passes the outlines on
          // only then.
          const std::shared_ptr<VhIfcBuildingStoreyData>& next = storeys[a->index];
          if (!next->Spaces().empty() || !next->Roofs().empty())
            a->openingOutlines = std::make_unique<VhIfcWorkBeside>(
                true, [this, a, next, walls = a->footprints.convertedWalls] {
                  collectOpeningOutlines(next, walls, a->openings, true);
                });
          a->roomSpaces = roomSpacesOf(*storeys[a->index]);
          for (const auto& space : a->roomSpaces) a->points.push_back(roomPointOf(*space));
          a->done = 2;
          computeCommonSpacesWallEdgesOnBothSides(a->roomSpaces, true);
          a->done = 3;
          adjustSides(a->roomSpaces, true);
          a->done = 4;
        } catch (...) {
          a->failure = std::current_exception();
        }
      }, true);
      ahead = std::move(next);
    }

    // The outlines of the filled openings the storey's background shows: they read the walls' and
    // the openings' solids and the guests', which the steps up to the boundary walls leave alone,
    // so they are made beside those steps.
    const bool drawsBackground = !storey->objectId().isNull();
    std::vector<VhIfcOpeningOutline> openings;
    std::unique_ptr<VhIfcWorkBeside> openingOutlines;
    if (!current || !current->openingOutlines)
      openingOutlines = std::make_unique<VhIfcWorkBeside>(parallel != 0, [&] {
        if (drawsBackground) collectOpeningOutlines(storey, converted, openings, parallel != 0);
      });

    Ahead* mine = current.get();

    // Rooms, one space after the other: the zones' counters are shared. A space rising from the
    // storey below joins its lower room in a group.
    SpaceList roomSpaces = mine ? mine->roomSpaces : roomSpacesOf(*storey);
    for (std::size_t k = 0; k < roomSpaces.size(); ++k) {
      if (!mine) {
        buildRooms(*this, db, roomSpaces[k], storey);
        continue;
      }
      if (k >= mine->points.size()) rethrowAhead(1);
      buildRooms(*this, db, roomSpaces[k], storey, mine->points[k]);
    }
    buildRoomGroups(db, previousRoomSpaces, roomSpaces);
    // Which space lies across each wall, on the floors and then on the ceilings; then a second
    // outline of each piece, its wall edges moved by half the walls' widths by what lies across
    // them, for the sub-faces: each footprint's floor side and ceiling side apart.
    if (mine) {
      rethrowAhead(2);
      rethrowAhead(3);
    } else {
      computeCommonSpacesWallEdgesOnBothSides(roomSpaces, parallel != 0);
      adjustSides(roomSpaces, parallel != 0);
    }
    // The next storey's rooms' floors cut beside the steps below, by these rooms' ceilings.
    Ahead* following = ahead.get();
    if (following) {
      following->steps.reset();
      if (following->done == 4 && !following->failure) {
        following->cut.assign(following->roomSpaces.size(), 0);
        following->merges.assign(following->roomSpaces.size(), SlabSubFaceMergeAhead());
        following->cuts = std::make_unique<VhIfcWorkBeside>(true, [this, following, candidates = roomSpaces] {
          std::vector<std::size_t> order(following->roomSpaces.size());
          for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
          forEachIfcElement(order, true, [&](std::size_t k) {
            following->cut[k] = cutSpaceSlabFacesAhead(following->roomSpaces[k], candidates, &following->merges[k]) ? 1 : 0;
          });
        }, true);
      }
    }
    // The floors of this storey's rooms cut by the ceilings of the rooms below, then those
    // ceilings by these floors, each side given its structures.
    if (mine && mine->cuts) mine->cuts->join();
    std::vector<std::size_t> roomOrder(roomSpaces.size());
    for (std::size_t k = 0; k < roomOrder.size(); ++k) roomOrder[k] = k;
    forEachIfcElement(roomOrder, parallel != 0, [&](std::size_t k) {
      const bool cutAlready = mine && k < mine->cut.size() && mine->cut[k];
      buildSpaceSlabSubFaces(roomSpaces[k], previousRoomSpaces, true, cutAlready, cutAlready ? &mine->merges[k] : nullptr);
    });
    for (const auto& space : roomSpaces) applySpaceThermalPackages(space, true);
    forEachIfcElement(previousRoomSpaces, parallel != 0, [&](const std::shared_ptr<VhIfcSpaceData>& space) {
      buildSpaceSlabSubFaces(space, roomSpaces, false);
    });
    for (const auto& space : previousRoomSpaces) applySpaceThermalPackages(space, false);
    previousRoomSpaces = std::move(roomSpaces);

    // The walls as the rooms see them, with their guests and bridges.
    if (openingOutlines) {
      openingOutlines->join();
    } else {
      current->openingOutlines->join();
      if (drawsBackground) openings = std::move(current->openings);
    }
    buildSpaceBoundaryWalls(db, storey, lengthFactor, converted, wallFootprints, previousRoomSpaces, parallel != 0);

    // Roofs in their order, also with the parallel flag: each numbers the structures it adds and
    // appends its entities under the reader's lock, which on the pool they reached in whichever
    // order their tasks ran (the lock held them to one at a time anyway).
    forEachIfcElement(storey->Roofs(), false,
                      [&](const std::shared_ptr<VhIfcRoofData>& roof) { buildRoof(db, roof, storey); });

    // The storey's background: what it shows in plan, under the level's own elements.
    if (drawsBackground) {
      std::vector<VhIfcRoofFaces> roofs;
      collectRoofFaces(storey, roofs);
      if (!wallFootprints.empty() || !openings.empty() || !roofs.empty())
        attachStoreyBackground(document, storey->objectId(), document.importFolder(), wallFootprints, openings, roofs);
    }
  }
  ahead.reset();
  current.reset();

  // External columns standing free shade the building as neighbouring buildings.
  createFreeStandingColumnBuildings(db, allColumns);

  document.autoSaveImport();
  reportStep(phase, OdString(), true);
}
