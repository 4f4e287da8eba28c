// The detection steps of the preprocessing: enclosing spaces, offset levels, roofs made of slabs,
// the spaces under roofs and the companions of spaces rising through the next floor.
#include "ifc/import/vh_ifc_detection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <ifcpp/IFC4/include/IfcBuildingElement.h>
#include <ifcpp/IFC4/include/IfcSpatialElement.h>

#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include "engine/host_boundary.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/import/vh_ifc_loops.h"

namespace {

// Below this a slab's distance to its level is no move at all.
constexpr double kNoMove = 1e-10;
// The height of a level with nothing above it.
constexpr double kUnboundedHeight = 99999.0;
// A face points down when its normal is this close to -Z.
constexpr double kDownwardAngle = 1e-12;
// How far above a slab a space of its own storey keeps it from being a roof.
constexpr double kRoofClearance = 3.0;
// The cut above the next storey's plane where a rising space is measured, and the share of its
// net area that makes a companion.
constexpr double kCompanionCutLift = 0.01;
constexpr double kCompanionShare = 0.01;

// The solids of a product as the detection compares them: its own, else its components', fused;
// empty when there are none.
std::vector<TopoDS_Solid> solidsOf(const VhIfcProductData& product) {
  VhIfcObjectSolidsList entries =
      VhIfcProductData::getProductsSolids(product.ProductShapeData(), VhIfcProductData::kChildrenWhenNoOwnSolids, true);
  if (entries.empty()) return {};
  return std::move(entries.front().second);
}

bool takesPart(const std::shared_ptr<clsVhSpaceData>& record) { return record && record->type != 0 && record->space(); }
bool takesPart(const VhIfcSpaceData& space) {
  const std::shared_ptr<clsVhSpaceData> record = space.VhSpaceData();
  return record && record->type != 0;
}

gp_Pln horizontalPlane(double z) { return gp_Pln(gp_Pnt(0.0, 0.0, z), gp_Dir(0.0, 0.0, 1.0)); }

void translate(VhIfcProductData& element, double dz, bool withChildren) {
  gp_Trsf move;
  move.SetTranslation(gp_Vec(0.0, 0.0, dz));
  if (const auto& shape = element.ProductShapeData()) shape->applyTransformToProduct(move, withChildren);
  const Bnd_Box box = element.BBox();
  if (OCCUtilities::isValid(box)) element.SetBBox(box.Transformed(move));
}

// An element waiting to move, with the height that decides where to.
template <class Element>
struct Move {
  std::shared_ptr<Element> element;
  double z;
  std::shared_ptr<VhIfcBuildingStoreyData> source;
};

template <class Element>
void moveBetween(std::vector<std::shared_ptr<Element>>& from, std::vector<std::shared_ptr<Element>>& to,
                 const std::shared_ptr<Element>& element) {
  const auto it = std::find(from.begin(), from.end(), element);
  if (it != from.end()) from.erase(it);
  to.push_back(element);
}

// Moves each waiting element to the first storey that matches it, last entry first.
template <class Element, class Matches, class List, class Then>
void distribute(std::vector<Move<Element>>& waiting, const std::shared_ptr<VhIfcBuildingStoreyData>& storey,
                Matches matches, List list, Then then) {
  for (std::size_t i = waiting.size(); i-- > 0;) {
    const Move<Element> move = waiting[i];
    if (!matches(move)) continue;
    moveBetween(list(*move.source), list(*storey), move.element);
    then(move);
    waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

// --- spaces containing spaces

namespace {

// How a pair of spaces meets: apart, the earlier inside the later, the later inside the earlier,
// or sharing volume without either holding the other.
enum class Meeting { Apart, EarlierInside, LaterInside, Overlap };

Meeting meetingOf(const TopoDS_Shape& a, const TopoDS_Shape& b, double t) {
  const TopoDS_Shape common = OCCUtilities::commonShapes(a, b, t);
  if (common.IsNull()) return Meeting::Apart;
  if (OCCUtilities::differenceShapes(a, common, t).IsNull()) return Meeting::EarlierInside;
  if (OCCUtilities::differenceShapes(b, common, t).IsNull()) return Meeting::LaterInside;
  return Meeting::Overlap;
}

}  // namespace

void detectSpacesContainingSpaces(const std::vector<std::shared_ptr<clsVhSpaceData>>& records, double t,
                                  bool parallel) {
  const std::size_t n = records.size();
  if (n < 2) return;
  // Each space taking part as one shape with its box; null when it has no box or no solids.
  struct Compared {
    Bnd_Box box;
    TopoDS_Shape shape;
  };
  std::vector<Compared> compared(n);
  std::vector<std::size_t> taking;
  for (std::size_t j = 0; j < n; ++j)
    if (takesPart(records[j])) taking.push_back(j);
  forEachIfcElement(taking, parallel, [&](std::size_t j) {
    const Bnd_Box box = records[j]->space()->BBox();
    if (!OCCUtilities::isValid(box)) return;
    const std::vector<TopoDS_Solid> solids = solidsOf(*records[j]->space());
    if (solids.empty()) return;
    compared[j].box = box;
    compared[j].shape = OCCUtilities::buildCompoundFrom(solids);
  });
  auto candidates = [&](std::size_t j, std::size_t k) {
    return !compared[j].shape.IsNull() && !compared[k].shape.IsNull() && !compared[j].box.IsOut(compared[k].box);
  };

  // How each pair whose boxes meet meets depends on the two shapes alone: on the pool these are
  // all found first, whether or not the walk below comes to them; in order each when it does.
  struct Pair {
    std::size_t j, k;
    Meeting meeting;
  };
  std::vector<Pair> pairs;
  if (parallel) {
    for (std::size_t a = 0; a < taking.size(); ++a)
      for (std::size_t b = a + 1; b < taking.size(); ++b)
        if (candidates(taking[a], taking[b])) pairs.push_back({taking[a], taking[b], Meeting::Apart});
    forEachIfcElement(pairs, true, [&](Pair& pair) {
      pair.meeting = meetingOf(compared[pair.j].shape, compared[pair.k].shape, t);
    });
  }
  std::size_t next = 0;  // pairs are listed in the walk's order
  auto meeting = [&](std::size_t j, std::size_t k) {
    if (!parallel) return meetingOf(compared[j].shape, compared[k].shape, t);
    while (next < pairs.size() && (pairs[next].j != j || pairs[next].k != k)) ++next;
    return next < pairs.size() ? pairs[next].meeting : meetingOf(compared[j].shape, compared[k].shape, t);
  };

  for (std::size_t j = 0; j + 1 < n; ++j) {
    const std::shared_ptr<clsVhSpaceData>& first = records[j];
    if (!takesPart(first) || compared[j].shape.IsNull()) continue;
    for (std::size_t k = j + 1; k < n; ++k) {
      const std::shared_ptr<clsVhSpaceData>& second = records[k];
      if (!takesPart(second) || !candidates(j, k)) continue;
      const Meeting m = meeting(j, k);
      if (m == Meeting::Apart) continue;
      if (m == Meeting::EarlierInside) {
        second->type = 0;  // the later space holds the earlier one
        continue;
      }
      if (m == Meeting::LaterInside) {
        first->type = 0;  // the earlier space holds the later one: it is no longer compared
        break;
      }
      first->type = 1;
      second->type = 1;
    }
  }
}

// --- offset levels

void detectOffsetLevel(VhIfcStoreyList& storeys, double x) {
  using StoreyPtr = std::shared_ptr<VhIfcBuildingStoreyData>;
  std::vector<std::pair<double, StoreyPtr>> levels;
  std::vector<Move<VhIfcSpaceData>> spaces;
  std::vector<Move<VhIfcWallData>> walls;
  std::vector<Move<VhIfcSlabData>> slabs;
  std::vector<Move<VhIfcRoofData>> roofs;

  // Collect.
  const gp_Dir down(0.0, 0.0, -1.0);
  for (const StoreyPtr& s : storeys) {
    const double e = s->Elevation();
    const double h = s->Height();
    for (const auto& space : s->Spaces()) {
      if (!takesPart(*space)) continue;
      const VhIfcObjectSolidsList entries = VhIfcProductData::getProductsSolids(
          space->ProductShapeData(), VhIfcProductData::kChildrenWhenNoOwnSolids, true);
      if (entries.empty()) continue;
      double lowest = std::numeric_limits<double>::max();
      for (const TopoDS_Solid& solid : entries.front().second) {
        for (TopExp_Explorer faces(solid, TopAbs_FACE); faces.More(); faces.Next()) {
          const TopoDS_Face face = TopoDS::Face(faces.Current());
          gp_Dir normal;
          if (!OCCUtilities::computeFaceNormal(face, normal) || normal.Angle(down) > kDownwardAngle) continue;
          Bnd_Box box;
          if (!VhIfcProductData::computeBoundingBoxOf(face, box)) continue;
          double x0, y0, z0, x1, y1, z1;
          box.Get(x0, y0, z0, x1, y1, z1);
          // A face on the floor finish is no level of its own.
          const bool known = std::any_of(levels.begin(), levels.end(),
                                         [&](const auto& level) { return std::abs(level.first - z0) <= x; });
          if (std::abs(e - z0) > kIfcFloorBand && !known) levels.emplace_back(z0, s);
          lowest = std::min(lowest, z0);
        }
      }
      if (lowest != std::numeric_limits<double>::max() && std::abs(lowest - e) > kIfcFloorBand)
        spaces.push_back({space, lowest, s});
    }
    for (const auto& wall : s->Walls()) {
      const Bnd_Box box = wall->BBox();
      if (!OCCUtilities::isValid(box)) continue;
      double x0, y0, z0, x1, y1, z1;
      box.Get(x0, y0, z0, x1, y1, z1);
      if (e > z0 + x) walls.push_back({wall, z0, s});
    }
    for (const auto& slab : s->Slabs()) {
      const Bnd_Box box = slab->BBox();
      if (!OCCUtilities::isValid(box)) continue;
      double x0, y0, z0, x1, y1, z1;
      box.Get(x0, y0, z0, x1, y1, z1);
      const double d = e - z1;
      if (std::abs(d) > kIfcFloorBand) slabs.push_back({slab, z1, s});
      else if (std::abs(d) >= kNoMove) translate(*slab, d, false);
    }
    for (const auto& roof : s->Roofs()) {
      const Bnd_Box box = roof->BBox();
      if (!OCCUtilities::isValid(box)) continue;
      double x0, y0, z0, x1, y1, z1;
      box.Get(x0, y0, z0, x1, y1, z1);
      if (z1 > e + h + x) roofs.push_back({roof, z1, s});
    }
  }

  // Insert the levels, lowest first.
  std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const OdString nameTemplate = hostText("strIFCOffsetPiano");
  for (const auto& [z, source] : levels) {
    if (std::any_of(storeys.begin(), storeys.end(), [&](const StoreyPtr& s) { return std::abs(z - s->Elevation()) <= x; }))
      continue;
    std::ptrdiff_t t = -1;
    for (std::size_t i = 0; i < storeys.size(); ++i)
      if (storeys[i]->Elevation() < z) t = static_cast<std::ptrdiff_t>(i);
    auto level = std::make_shared<VhIfcBuildingStoreyData>(nullptr, nullptr);
    level->SetElevation(z);
    level->SetName(formatHostText(nameTemplate, source->Name(), z - source->Elevation()));
    if (t < 0) {
      level->SetHeight(storeys.front()->Elevation() - z);
      // The former first storey now stands on the new level.
      storeys.front()->SetPreviousStorey(level);
      storeys.insert(storeys.begin(), level);
      continue;
    }
    const std::size_t below = static_cast<std::size_t>(t);
    const bool last = below + 1 == storeys.size();
    level->SetHeight(last ? kUnboundedHeight : storeys[below + 1]->Elevation() - z);
    level->SetPreviousStorey(storeys[below]);
    storeys[below]->SetHeight(z - storeys[below]->Elevation());
    // The storey above stands on the new level, so that an emptied level later gives its height
    // to the right one.
    if (!last) storeys[below + 1]->SetPreviousStorey(level);
    storeys.insert(storeys.begin() + t + 1, level);
  }

  // Distribute.
  for (const StoreyPtr& r : storeys) {
    const double j = r->Elevation();
    const double k = r->Height();
    const auto none = [](const auto&) {};
    distribute(
        spaces, r, [&](const auto& m) { return std::abs(j - m.z) <= x; },
        [](VhIfcBuildingStoreyData& s) -> auto& { return s.Spaces(); }, none);
    distribute(
        walls, r, [&](const auto& m) { return j + x >= m.z; },
        [](VhIfcBuildingStoreyData& s) -> auto& { return s.Walls(); }, none);
    distribute(
        slabs, r, [&](const auto& m) { return std::abs(j - m.z) <= x; },
        [](VhIfcBuildingStoreyData& s) -> auto& { return s.Slabs(); },
        [&](const auto& m) {
          if (std::abs(j - m.z) >= kNoMove) translate(*m.element, j - m.z, true);
        });
    distribute(
        roofs, r, [&](const auto& m) { return j - x <= m.z && m.z <= j + k + x; },
        [](VhIfcBuildingStoreyData& s) -> auto& { return s.Roofs(); }, none);
  }
}

// --- roofs made of slabs and the spaces under roofs

void detectRoofsFromSlabs(VhIfcStoreyList& storeys, const VhIfcSpaceRecordMap& spaceRecords,
                          std::vector<std::shared_ptr<VhIfcSlabData>>& detached, double x) {
  for (const auto& storey : storeys) {
    const double c = storey->Elevation();
    auto& slabs = storey->Slabs();
    for (std::size_t i = slabs.size(); i-- > 0;) {
      const std::shared_ptr<VhIfcSlabData> slab = slabs[i];
      const Bnd_Box box = slab->BBox();
      if (!OCCUtilities::isValid(box)) continue;
      double x0, y0, z0, x1, y1, z1;
      box.Get(x0, y0, z0, x1, y1, z1);
      if (c >= z0 - x && c <= z1 + x) continue;  // it reaches the floor: a floor slab
      slabs.erase(slabs.begin() + static_cast<std::ptrdiff_t>(i));
      detached.push_back(slab);
      const VhIfcObjectSolidsList slabEntries =
          VhIfcProductData::getProductsSolids(slab->ProductShapeData(), VhIfcProductData::kChildrenWhenNoOwnSolids, true);
      if (slabEntries.empty()) continue;
      Bnd_Box raised = box;
      raised.Update(x1, y1, z1 + kRoofClearance);
      const bool spaceAbove = std::any_of(storey->Spaces().begin(), storey->Spaces().end(), [&](const auto& space) {
        const Bnd_Box spaceBox = space->BBox();
        return OCCUtilities::isValid(spaceBox) && !spaceBox.IsOut(raised);
      });
      if (spaceAbove) continue;
      const gp_Pln cut(gp_Pnt(0.0, 0.0, z0), gp_Dir(0.0, 0.0, 1.0));
      bool hit = false;
      for (const auto& [id, record] : spaceRecords) {
        if (!takesPart(record)) continue;
        const Bnd_Box spaceBox = record->space()->BBox();
        if (!OCCUtilities::isValid(spaceBox) || spaceBox.IsOut(box)) continue;
        const std::vector<TopoDS_Solid> spaceSolids = solidsOf(*record->space());
        if (spaceSolids.empty()) continue;
        for (const auto& entry : slabEntries) {
          const std::vector<TopoDS_Face> section = OCCUtilities::sectionSolidsByPlane(entry.second, cut);
          if (section.empty()) continue;
          for (const TopoDS_Solid& solid : spaceSolids)
            if (!OCCUtilities::commonShapes(section.front(), solid, x).IsNull()) {
              hit = true;
              break;
            }
          if (hit) break;
        }
        if (hit) break;
      }
      if (!hit) continue;
      auto roof = std::make_shared<VhIfcRoofData>(std::dynamic_pointer_cast<IfcBuildingElement>(slab->Product()),
                                                  slab->ProductShapeData(), slab->thermalPackageData(),
                                                  slab->Openings());
      roof->SetBBox(box);
      storey->Roofs().push_back(roof);
    }
  }
}

bool spaceTouchesRoof(const std::vector<TopoDS_Solid>& spaceSolids, const std::vector<TopoDS_Solid>& roofSolids,
                      double x) {
  for (const TopoDS_Solid& roof : roofSolids)
    for (const TopoDS_Solid& space : spaceSolids)
      for (TopExp_Explorer shells(space, TopAbs_SHELL); shells.More(); shells.Next())
        for (TopExp_Explorer faces(shells.Current(), TopAbs_FACE); faces.More(); faces.Next())
          if (!OCCUtilities::commonShapes(faces.Current(), roof, x).IsNull()) return true;
  return false;
}

void detectSpacesOfRoof(VhIfcStoreyList& storeys, const VhIfcSpaceRecordMap& spaceRecords, double x, bool parallel) {
  // Each roof with its solids, each space taking part with its box: the pairs whose boxes meet,
  // in the order of the roofs and of the records.
  struct Roof {
    std::shared_ptr<VhIfcRoofData> roof;
    VhIfcObjectSolidsList entries;
  };
  std::vector<Roof> roofs;
  for (const auto& storey : storeys)
    for (const auto& roof : storey->Roofs())
      if (OCCUtilities::isValid(roof->BBox())) roofs.push_back({roof, {}});
  forEachIfcElement(roofs, parallel, [](Roof& r) {
    r.entries =
        VhIfcProductData::getProductsSolids(r.roof->ProductShapeData(), VhIfcProductData::kChildrenWhenNoOwnSolids, true);
  });
  struct Space {
    std::shared_ptr<VhIfcSpaceData> space;
    std::vector<TopoDS_Solid> solids;
  };
  std::vector<Space> spaces;
  for (const auto& [id, record] : spaceRecords)
    if (takesPart(record) && OCCUtilities::isValid(record->space()->BBox())) spaces.push_back({record->space(), {}});
  struct Pair {
    std::size_t roof, space;
    bool touches = false;
  };
  std::vector<Pair> pairs;
  std::vector<bool> met(spaces.size(), false);
  for (std::size_t r = 0; r < roofs.size(); ++r) {
    if (roofs[r].entries.empty()) continue;
    for (std::size_t k = 0; k < spaces.size(); ++k) {
      if (roofs[r].roof->BBox().IsOut(spaces[k].space->BBox())) continue;
      pairs.push_back({r, k});
      met[k] = true;
    }
  }
  // The solids of each space met, once; then each pair on its own (the booleans only read them).
  std::vector<std::size_t> wanted;
  for (std::size_t k = 0; k < spaces.size(); ++k)
    if (met[k]) wanted.push_back(k);
  forEachIfcElement(wanted, parallel, [&](std::size_t k) { spaces[k].solids = solidsOf(*spaces[k].space); });
  forEachIfcElement(pairs, parallel, [&](Pair& pair) {
    const std::vector<TopoDS_Solid>& solids = spaces[pair.space].solids;
    if (solids.empty()) return;
    for (const auto& entry : roofs[pair.roof].entries)
      if (spaceTouchesRoof(solids, entry.second, x)) {
        pair.touches = true;
        return;
      }
  });
  for (const Pair& pair : pairs)
    if (pair.touches) roofs[pair.roof].roof->Spaces().push_back(spaces[pair.space].space);
}

// --- companions of spaces rising through the next floor

namespace {

// A space of the lower storey as the upper storey's plane cuts it: whether its section there holds
// enough of it, that section's area, and its solids as one shape.
struct Rising {
  bool rises = false;
  double area = 0.0;
  TopoDS_Shape shape;
  // With the parallel flag, whether it shares volume with each space the upper storey had before
  // its companions were added (made ahead, beside the other candidates').
  std::vector<bool> meets;
};

Rising risingAt(const VhIfcSpaceData& p, const gp_Pln& cut) {
  Rising rising;
  if (!takesPart(p) || !OCCUtilities::isValid(p.BBox())) return rising;
  const std::vector<TopoDS_Solid> solids = solidsOf(p);
  if (solids.empty()) return rising;
  const std::vector<TopoDS_Face> section = OCCUtilities::sectionSolidsByPlane(solids, cut);
  if (section.empty()) return rising;
  for (const TopoDS_Face& face : section) rising.area += OCCUtilities::computeArea(face);
  if (!(p.NetArea() > 0.0) || rising.area / p.NetArea() <= kCompanionShare) return rising;
  rising.shape = OCCUtilities::buildCompoundFrom(solids);
  rising.rises = !rising.shape.IsNull();
  return rising;
}

// Whether the rising space (its box, its shape) shares volume with the space of the upper storey.
bool sharesVolume(const Bnd_Box& boxP, const TopoDS_Shape& a, const VhIfcSpaceData& r, double x) {
  if (!takesPart(r)) return false;
  const Bnd_Box boxR = r.BBox();
  if (!OCCUtilities::isValid(boxR) || boxR.IsOut(boxP)) return false;
  const std::vector<TopoDS_Solid> others = solidsOf(r);
  if (others.empty()) return false;
  const TopoDS_Shape b = OCCUtilities::buildCompoundFrom(others);
  return !b.IsNull() && !OCCUtilities::commonShapes(a, b, x).IsNull();
}

}  // namespace

void detectExtentedRooms(VhIfcStoreyList& storeys, double x, bool parallel) {
  for (std::size_t k = 1; k < storeys.size(); ++k) {
    const std::shared_ptr<VhIfcBuildingStoreyData>& lower = storeys[k - 1];
    const std::shared_ptr<VhIfcBuildingStoreyData>& upper = storeys[k];
    const gp_Pln cut = horizontalPlane(upper->Elevation() + kCompanionCutLift);
    // Companions go to the end of the upper list; the lower list is not changed here.
    const std::vector<std::shared_ptr<VhIfcSpaceData>> candidates = lower->Spaces();
    const std::vector<std::shared_ptr<VhIfcSpaceData>> present = upper->Spaces();
    // Each candidate's section (it cuts the candidate's own solids) and, with the flag, its
    // booleans with the spaces already there, on the pool; the walk below takes them in order and
    // asks the companions it adds itself.
    std::vector<Rising> risings(candidates.size());
    std::vector<std::size_t> indices(candidates.size());
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = i;
    forEachIfcElement(indices, parallel, [&](std::size_t i) {
      risings[i] = risingAt(*candidates[i], cut);
      if (!parallel || !risings[i].rises) return;
      for (const auto& r : present) risings[i].meets.push_back(sharesVolume(candidates[i]->BBox(), risings[i].shape, *r, x));
    });
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const Rising& rising = risings[i];
      if (!rising.rises) continue;
      const std::shared_ptr<VhIfcSpaceData>& p = candidates[i];
      const Bnd_Box boxP = p->BBox();
      bool taken = false;
      const std::vector<std::shared_ptr<VhIfcSpaceData>>& spaces = upper->Spaces();
      for (std::size_t j = 0; j < spaces.size() && !taken; ++j)
        taken = j < rising.meets.size() ? rising.meets[j] : sharesVolume(boxP, rising.shape, *spaces[j], x);
      if (taken) continue;
      auto companion = std::make_shared<VhIfcSpaceData>(std::dynamic_pointer_cast<IfcSpatialElement>(p->Product()),
                                                        p->ProductShapeData(), upper->Name());
      companion->SetExtended(true);
      companion->SetVhSpaceData(p->VhSpaceData());
      companion->SetNetArea(rising.area);
      companion->SetBBox(boxP);
      upper->Spaces().push_back(companion);
    }
  }
}
