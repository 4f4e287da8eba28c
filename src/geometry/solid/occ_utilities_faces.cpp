// OCCUtilities: faces built from wires, their repair ladder, their outer and inner wires, and the
// assembly of faces with holes from loose closed wires.

#include <algorithm>

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_FindPlane.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Plane.hxx>
#include <ShapeAnalysis_Wire.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeExtend_WireData.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>
#include <StdFail_NotDone.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "geometry/solid/occ_face_area.h"
#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

using namespace occ_internal;

namespace {

// The rebuild from the outer wire repairs the faces it builds, which may call it again; each
// thread keeps its own flag so that only the outermost rebuild runs.
thread_local bool t_inRebuild = false;
// Depth of nested face repairs on this thread.
thread_local int t_repairDepth = 0;
// Face repairs made on this thread.
thread_local int t_faceRepairs = 0;

class ScopedFlag {
public:
  explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~ScopedFlag() { flag_ = false; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
  bool& flag_;
};

class ScopedDepth {
public:
  explicit ScopedDepth(int& depth) : depth_(depth) { ++depth_; }
  ~ScopedDepth() { --depth_; }
  ScopedDepth(const ScopedDepth&) = delete;
  ScopedDepth& operator=(const ScopedDepth&) = delete;

private:
  int& depth_;
};

// Area rule of the toolkit: exact, else the mesh area when the exact one is exactly 0.
double areaByRule(const TopoDS_Face& face) {
  const double area = computeAreaOfFace(face);
  return area == 0.0 ? computeMeshAreaOfShape(face) : area;
}

bool healerDidSomething(const ShapeFix_Face& healer) {
  constexpr ShapeExtend_Status kDone[] = {ShapeExtend_DONE1, ShapeExtend_DONE2, ShapeExtend_DONE3,
                                          ShapeExtend_DONE4, ShapeExtend_DONE5, ShapeExtend_DONE6};
  return std::any_of(std::begin(kDone), std::end(kDone),
                     [&](ShapeExtend_Status status) { return healer.Status(status); });
}

// Step 1 of the ladder: heal the face as a whole.
void healWholeFace(TopoDS_Face& face, double precision, double maxTolerance, double minTolerance) {
  ShapeFix_Face healer(face);
  healer.SetPrecision(precision);
  healer.SetMaxTolerance(maxTolerance);
  healer.SetMinTolerance(minTolerance);
  healer.FixWireMode() = 1;
  healer.FixOrientationMode() = 1;
  healer.FixAddNaturalBoundMode() = 1;
  healer.FixMissingSeamMode() = 1;
  healer.FixSmallAreaWireMode() = 1;
  healer.RemoveSmallAreaFaceMode() = 1;
  healer.FixIntersectingWiresMode() = 1;
  healer.FixLoopWiresMode() = 1;
  healer.FixPeriodicDegeneratedMode() = 1;
  healer.Perform();
  if (healerDidSomething(healer)) {
    face = healer.Face();
  }
}

// Runs the wire fixes in their fixed order; true when any of them changed the wire.
bool healWire(ShapeFix_Wire& healer, double precision) {
  healer.ModifyGeometryMode() = true;
  healer.ModifyTopologyMode() = true;
  healer.ClosedWireMode() = true;
  bool changed = healer.FixReorder();
  changed = healer.FixConnected(-1.0) || changed;
  if (healer.FixSmall(false, precision) != 0 && !healer.StatusSmall(ShapeExtend_FAIL1) &&
      !healer.StatusSmall(ShapeExtend_FAIL2) && !healer.StatusSmall(ShapeExtend_FAIL3)) {
    changed = true;
  }
  changed = healer.FixEdgeCurves() || changed;
  changed = healer.FixDegenerated() || changed;
  changed = healer.FixSelfIntersection() || changed;
  changed = healer.FixLacking(true) || changed;
  return changed;
}

// Steps 2 and 3 of the ladder: heal wire by wire, then rebuild from the outer wire. The face
// becomes null when neither gives a valid face.
void healWireByWire(TopoDS_Face& face, double precision) {
  Handle(ShapeBuild_ReShape) context = new ShapeBuild_ReShape();
  int replaced = 0;
  for (TopExp_Explorer it(face, TopAbs_WIRE); it.More(); it.Next()) {
    const TopoDS_Wire wire = TopoDS::Wire(it.Current());
    ShapeAnalysis_Wire analysis(wire, face, precision);
    if (!analysis.IsLoaded() || analysis.NbEdges() <= 2) {
      context->Remove(wire);
      continue;
    }
    ShapeFix_Wire healer(wire, face, precision);
    if (!healWire(healer, precision)) {
      continue;
    }
    const TopoDS_Wire healed = healer.WireData()->Wire();
    if (BRepCheck_Analyzer(healed, true).IsValid()) {
      context->Replace(wire, healed);
      ++replaced;
    } else {
      context->Remove(wire);
    }
  }
  if (replaced == 0) {
    // Nothing could be healed. A face whose only fault is a wire that cannot bound anything (an
    // open wire, a wire of two edges) keeps the rest of itself rather than being lost.
    removeInvalidWiresFromFace(face, precision);
    if (!OCCUtilities::isValidFace(face, kFaceRepairTol)) {
      face.Nullify();
    }
    return;
  }
  face = TopoDS::Face(context->Apply(face, TopAbs_SHAPE));
  if (OCCUtilities::isValidFace(face, kFaceRepairTol)) {
    return;
  }
  face = rebuildFaceFromOuterWire(face);
  if (!OCCUtilities::isValidFace(face, kFaceRepairTol)) {
    face.Nullify();
  }
}

TopoDS_Face faceOnFoundPlane(const TopoDS_Wire& wire) {
  BRepBuilderAPI_FindPlane finder(wire, -1.0);
  if (!finder.Found()) {
    return TopoDS_Face();
  }
  // Taking the face of a builder that is not done raises the not-done failure, reported by the
  // caller's guard.
  return BRepBuilderAPI_MakeFace(finder.Plane()->Pln(), wire, true).Face();
}

}  // namespace

TopoDS_Face OCCUtilities::buildFaceFrom(const TopoDS_Wire& wire) {
  TopoDS_Face result;
  if (wire.IsNull()) {
    return result;
  }
  occ_guard::run("buildFaceFrom", [&] {
    BRepBuilderAPI_MakeFace builder(wire, false);
    if (builder.IsDone()) {
      result = builder.Face();
      return;
    }
    result = faceOnFoundPlane(wire);
  });
  fixFace(result, kFaceRepairTol, kFaceRepairTol, kFaceRepairTol);
  return result;
}

TopoDS_Face OCCUtilities::buildFaceFrom(const TopoDS_Wire& outer,
                                        const std::vector<TopoDS_Wire>& holes) {
  TopoDS_Face result;
  occ_guard::run("buildFaceFrom", [&] {
    BRepBuilderAPI_MakeFace builder(outer, false);
    if (!holes.empty()) {
      // Holes cannot go into a face that was never made; say so instead of adding them to nothing.
      if (!builder.IsDone()) {
        throw StdFail_NotDone("BRep_API: command not done");
      }
      gp_Dir normal(1.0, 0.0, 0.0);
      // Without a normal the windings cannot be compared, and no hole is added.
      if (computeNormalDirectionOf(outer, normal)) {
        const bool outerClockwise = IsClockWise(outer, normal);
        for (const TopoDS_Wire& hole : holes) {
          // A hole must run opposite to the outer wire to bound a hole rather than an island.
          if (IsClockWise(hole, normal) == outerClockwise) {
            builder.Add(TopoDS::Wire(hole.Reversed()));
          } else {
            builder.Add(hole);
          }
        }
      }
    }
    if (builder.IsDone()) {
      result = builder.Face();
    }
  });
  fixFace(result, kFaceRepairTol, kFaceRepairTol, kFaceRepairTol);
  return result;
}

bool OCCUtilities::fixFace(TopoDS_Face& face, double precision, double maxTolerance,
                           double minTolerance) {
  if (face.IsNull()) {
    return false;
  }
  if (t_repairDepth >= kMaxFaceRepairDepth) {
    occ_guard::reportLine("fixFace failed!: repairs nested too deep\n");
    face.Nullify();
    return false;
  }
  const ScopedDepth depth(t_repairDepth);
  const bool ran = occ_guard::run("fixFace", [&] {
    if (!isValidFace(face, precision)) {
      ++t_faceRepairs;
      healWholeFace(face, precision, maxTolerance, minTolerance);
      if (!isValidFace(face, precision)) {
        healWireByWire(face, precision);
      }
    }
    removeInvalidWiresFromFace(face, precision);
  });
  if (!ran) {
    face.Nullify();
  }
  return !face.IsNull();
}

int occ_internal::faceRepairsOnThisThread() { return t_faceRepairs; }

void occ_internal::removeInvalidWiresFromFace(TopoDS_Face& face, double precision) {
  if (face.IsNull()) {
    return;
  }
  const bool ran = occ_guard::run("removeInvalidWiresFromFace", [&] {
    std::vector<TopoDS_Wire> usable;
    bool needsRebuild = false;
    for (TopExp_Explorer it(face, TopAbs_WIRE); it.More(); it.Next()) {
      const TopoDS_Wire wire = TopoDS::Wire(it.Current());
      const ShapeAnalysis_Wire analysis(wire, face, precision);
      if (wire.Closed() && analysis.IsLoaded() && analysis.NbEdges() >= 3) {
        usable.push_back(wire);
      } else {
        needsRebuild = true;
      }
    }
    if (!needsRebuild) {
      return;
    }
    ++t_faceRepairs;
    face.Nullify();
    if (usable.empty()) {
      return;
    }
    std::vector<TopoDS_Face> faces = OCCUtilities::computeFacesFrom(usable);
    if (faces.size() == 1) {
      face = faces.front();
    }
  });
  if (!ran) {
    face.Nullify();
  }
}

TopoDS_Face occ_internal::rebuildFaceFromOuterWire(const TopoDS_Face& face) {
  TopoDS_Face result;
  if (t_inRebuild) {
    return result;
  }
  const ScopedFlag inRebuild(t_inRebuild);
  const TopoDS_Wire outer = OCCUtilities::outerWireOf(face);
  if (outer.IsNull() || !outer.Closed()) {
    return result;
  }
  result = OCCUtilities::buildFaceFrom(outer);
  for (TopExp_Explorer it(face, TopAbs_WIRE); it.More(); it.Next()) {
    const TopoDS_Wire wire = TopoDS::Wire(it.Current());
    if (!OCCUtilities::IsInnerWire(wire, result) || !wire.Closed()) {
      continue;
    }
    const TopoDS_Face hole = OCCUtilities::buildFaceFrom(wire);
    const std::vector<TopoDS_Face> parts =
        OCCUtilities::differencePlanarFaces(result, hole, kFaceKernelFuzzy);
    if (parts.empty()) {
      break;
    }
    // Holes that split the face leave several pieces; the largest one carries on.
    std::size_t best = 0;
    double bestArea = areaByRule(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const double area = areaByRule(parts[i]);
      if (area > bestArea) {
        best = i;
        bestArea = area;
      }
    }
    result = parts[best];
  }
  return result;
}

TopoDS_Wire OCCUtilities::outerWireOf(const TopoDS_Face& face) {
  TopoDS_Wire result;
  if (face.IsNull()) {
    return result;
  }
  occ_guard::run("outerWireOf", [&] {
    struct Record {
      TopoDS_Wire wire;
      double area;
      bool inner;
      std::size_t index;
    };
    std::vector<TopoDS_Wire> wires;
    for (TopExp_Explorer it(face, TopAbs_WIRE); it.More(); it.Next()) {
      wires.push_back(TopoDS::Wire(it.Current()));
    }
    if (wires.empty()) {
      return;
    }
    TopoDS_Wire candidate = wires.front();
    if (wires.size() > 1) {
      std::vector<Record> records;
      records.reserve(wires.size());
      for (std::size_t i = 0; i < wires.size(); ++i) {
        records.push_back({wires[i], computeArea(wires[i]), IsInnerWire(wires[i], face), i});
      }
      // Outer boundaries first, larger first; the index keeps equal records in a fixed order.
      std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        if (a.inner != b.inner) {
          return !a.inner;
        }
        if (a.area != b.area) {
          return a.area > b.area;
        }
        return a.index < b.index;
      });
      candidate = records.front().wire;
    }
    if (!isEmptyShape(candidate)) {
      result = candidate;
    }
  });
  return result;
}

bool OCCUtilities::IsInnerWire(const TopoDS_Wire& wire, const TopoDS_Face& face) {
  if (wire.IsNull() || face.IsNull()) {
    return false;
  }
  bool inner = false;
  occ_guard::run("IsInnerWire", [&] {
    // The wire alone on the face's surface: a hole bounds the unbounded side.
    TopoDS_Face alone = TopoDS::Face(face.EmptyCopied());
    BRep_Builder().Add(alone, wire);
    const BRepTopAdaptor_FClass2d classifier(alone, kPointEqualityTol);
    inner = classifier.PerformInfinitePoint() != TopAbs_OUT;
  });
  return inner;
}

std::vector<TopoDS_Face> OCCUtilities::computeFacesFrom(const std::vector<TopoDS_Wire>& wires) {
  struct Record {
    int parent;
    TopoDS_Wire wire;
    double area;
    std::size_t index;
  };
  std::vector<Record> records;
  records.reserve(wires.size());
  for (std::size_t i = 0; i < wires.size(); ++i) {
    // A wire without vertices bounds nothing; as a record it would pass every containment test
    // vacuously and spoil the face it was taken into as a hole.
    if (!isEmptyShape(wires[i])) {
      records.push_back({-1, wires[i], computeArea(wires[i]), i});
    }
  }
  // Each area is computed once; equal areas keep the input order.
  std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return a.area != b.area ? a.area > b.area : a.index < b.index;
  });

  // Containment: a wire whose vertices all lie strictly inside a larger wire is nested in it;
  // only vertices are tested, so a wire that pokes out between two vertices still counts. The
  // innermost container decides: inside an outer wire the wire is a hole of it, inside a hole it
  // is an island, the outer wire of a face of its own.
  std::vector<TopoDS_Face> containers(records.size());
  std::vector<bool> built(records.size(), false);
  auto containerFace = [&](std::size_t i) -> const TopoDS_Face& {
    if (!built[i]) {
      containers[i] = buildFaceFrom(records[i].wire);
      built[i] = true;
    }
    return containers[i];
  };
  // Bounding boxes only spare classifications whose answer they already give: a vertex outside a
  // wire's box is not inside its face.
  std::vector<Bnd_Box> wireBoxes(records.size());
  std::vector<Bnd_Box> vertexBoxes(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    BRepBndLib::Add(records[i].wire, wireBoxes[i]);
    wireBoxes[i].Enlarge(kFaceKernelFuzzy);
    for (TopExp_Explorer it(records[i].wire, TopAbs_VERTEX); it.More(); it.Next()) {
      vertexBoxes[i].Add(BRep_Tool::Pnt(TopoDS::Vertex(it.Current())));
    }
  }
  auto boxHolds = [&](std::size_t outer, std::size_t inner) {
    if (vertexBoxes[inner].IsVoid()) {
      return true;
    }
    double ox0, oy0, oz0, ox1, oy1, oz1, ix0, iy0, iz0, ix1, iy1, iz1;
    wireBoxes[outer].Get(ox0, oy0, oz0, ox1, oy1, oz1);
    vertexBoxes[inner].Get(ix0, iy0, iz0, ix1, iy1, iz1);
    return ix0 >= ox0 && iy0 >= oy0 && iz0 >= oz0 && ix1 <= ox1 && iy1 <= oy1 && iz1 <= oz1;
  };
  for (std::size_t k = 0; k < records.size(); ++k) {
    for (std::size_t i = k; i-- > 0;) {
      // Larger wires come first, so the first container found walking back is the innermost.
      if (!boxHolds(i, k)) {
        continue;
      }
      const TopoDS_Face& container = containerFace(i);
      bool allInside = true;
      for (TopExp_Explorer it(records[k].wire, TopAbs_VERTEX); it.More(); it.Next()) {
        const TopoDS_Vertex vertex = TopoDS::Vertex(it.Current());
        if (vertex.IsNull()) {
          continue;
        }
        if (!isPointInside(container, BRep_Tool::Pnt(vertex), kFaceKernelFuzzy)) {
          allInside = false;
          break;
        }
      }
      if (allInside) {
        if (records[i].parent == -1) {
          records[k].parent = static_cast<int>(i);
        }
        break;
      }
    }
  }

  std::vector<TopoDS_Face> faces;
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (records[k].parent != -1) {
      continue;
    }
    const TopoDS_Wire& outer = records[k].wire;
    std::vector<TopoDS_Wire> inside;
    std::vector<TopoDS_Wire> crossing;
    for (std::size_t h = k + 1; h < records.size(); ++h) {
      if (records[h].parent != static_cast<int>(k)) {
        continue;
      }
      const TopoDS_Wire& hole = records[h].wire;
      if (differencePlanarClosedWires(hole, outer, kFaceKernelFuzzy).empty()) {
        inside.push_back(hole);
      } else {
        crossing.push_back(hole);
      }
    }
    TopoDS_Face face = buildFaceFrom(outer, inside);
    if (face.IsNull()) {
      continue;
    }
    if (!crossing.empty()) {
      for (const TopoDS_Wire& hole : crossing) {
        const TopoDS_Face holeFace = buildFaceFrom(hole);
        if (holeFace.IsNull()) {
          continue;
        }
        const std::vector<TopoDS_Face> parts = differencePlanarFaces(face, holeFace, kFaceKernelFuzzy);
        // A cut that splits the face or leaves it invalid is not taken.
        if (parts.size() == 1 && BRepCheck_Analyzer(parts.front(), true).IsValid()) {
          face = parts.front();
        }
      }
      if (!fixFace(face, kFaceRepairTol, kFaceRepairTol, kFaceRepairTol)) {
        continue;
      }
    }
    faces.push_back(face);
  }
  return faces;
}
