// Which covering of a space lines a slab or roof face or runs along a wall's bottom edge, and
// which kinds of covering may line walls, floors and ceilings, or roofs.

#include <cmath>

#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include <ifcpp/IFC4/include/IfcCovering.h>
#include <ifcpp/IFC4/include/IfcCoveringTypeEnum.h>

#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "ifc/model/vh_ifc_column_data.h"

namespace {

// Answers for coverings whose type cannot be read, and passes none of the IsValidFor checks below.
constexpr int kNotDefined = IfcCoveringTypeEnum::ENUM_NOTDEFINED;

// Same or opposite direction within the angle.
bool parallel(const gp_Dir& a, const gp_Dir& b, double angleTolerance) {
  // The angle between two directions lies between 0 and pi, so opposite ones come out near pi.
  // With a tolerance of 0.01, both 0.005 and 3.14 pass, while 1.57 fails.
  const double angle = a.Angle(b);
  return angle <= angleTolerance || angle >= M_PI - angleTolerance;
}

// Compares the normal of the covering's major face only. Where none can be computed the X axis
// stands in, set again because the failed call may have changed `major`; such a covering then
// passes only for normals along X.
bool majorFaceParallel(const VhIfcCoveringData& covering, const gp_Dir& normal, double angleTolerance) {
  gp_Dir major(1.0, 0.0, 0.0);
  if (!OCCUtilities::computeMajorFaceNormal(covering.Solid(), major)) major = gp_Dir(1.0, 0.0, 0.0);
  return parallel(major, normal, angleTolerance);
}

// Visits the faces of the solid's shells parallel to the normal until `accept` answers true.
template <class Accept>
bool anyParallelFace(const TopoDS_Solid& solid, const gp_Dir& normal, double angleTolerance, Accept&& accept) {
  // Walks shell by shell, so a shape without shells yields no face. A face whose normal cannot be
  // computed is skipped, not treated as a failure.
  for (TopExp_Explorer shells(solid, TopAbs_SHELL); shells.More(); shells.Next()) {
    for (TopExp_Explorer faces(shells.Current(), TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face& face = TopoDS::Face(faces.Current());
      gp_Dir faceNormal;
      if (!OCCUtilities::computeFaceNormal(face, faceNormal) || !parallel(faceNormal, normal, angleTolerance)) continue;
      if (accept(face)) return true;
    }
  }
  return false;
}

}  // namespace

int VhIfcCoveringData::type() const {
  auto covering = std::dynamic_pointer_cast<IfcCovering>(Product());
  // The product may be null or another kind of element, and the attribute is optional in the
  // schema; each case ends as NOTDEFINED.
  if (!covering || !covering->m_PredefinedType) return kNotDefined;
  return static_cast<int>(covering->m_PredefinedType->m_enum);
}

bool VhIfcCoveringData::IsValidForWall(int type) { return type == IfcCoveringTypeEnum::ENUM_CLADDING; }

bool VhIfcCoveringData::IsValidForFloorCeiling(int type) {
  return type == IfcCoveringTypeEnum::ENUM_CEILING || type == IfcCoveringTypeEnum::ENUM_FLOORING;
}

bool VhIfcCoveringData::IsValidForRoof(int type) {
  return type == IfcCoveringTypeEnum::ENUM_ROOFING || type == IfcCoveringTypeEnum::ENUM_CEILING;
}

std::shared_ptr<VhIfcCoveringData> VhIfcCoveringData::getLinkedCoveringThermalPackage(
    const TopoDS_Face& face, const std::vector<std::shared_ptr<VhIfcCoveringData>>& coverings, double tolerance,
    double minimumOverlap, double angleTolerance) {
  gp_Dir normal;
  if (coverings.empty() || !OCCUtilities::computeFaceNormal(face, normal)) return nullptr;
  // The order of the list decides between several fitting coverings. The major face is checked
  // first: it spares the costly face intersections and rejects a covering that is merely parallel
  // to the face by one of its narrow sides.
  for (const auto& covering : coverings) {
    if (!covering || !majorFaceParallel(*covering, normal, angleTolerance)) continue;
    const bool overlaps = anyParallelFace(covering->Solid(), normal, angleTolerance, [&](const TopoDS_Face& other) {
      // Each common piece is measured by itself and the pieces are not summed: with a minimum of
      // 0.5, two pieces of 0.3 do not make an overlap. An area equal to the minimum does not count
      // either.
      for (const auto& common : OCCUtilities::commonPlanarFaces(face, other, tolerance))
        if (OCCUtilities::computeArea(common) > minimumOverlap) return true;
      return false;
    });
    if (overlaps) return covering;
  }
  return nullptr;
}

std::shared_ptr<VhIfcCoveringData> VhIfcCoveringData::getLinkedCoveringThermalPackage(
    const TopoDS_Edge& edge, const std::vector<std::shared_ptr<VhIfcCoveringData>>& coverings, double tolerance,
    double minimumOverlap, double angleTolerance) {
  // Declared outside the guarded lambda because a return in there leaves only the lambda. It is
  // set as the last step, so a failure on the way leaves it empty.
  std::shared_ptr<VhIfcCoveringData> found;
  occ_guard::run("getLinkedCoveringThermalPackage", [&] {
    // Written as a negated comparison so that a NaN length is rejected too.
    if (!(OCCUtilities::getLengthOfEdge(edge) > tolerance)) return;
    const gp_Dir direction = OCCUtilities::computeEdgeDirection(edge);
    // A vertical edge has no horizontal direction: the kernel's construction failure is reported.
    const gp_Vec horizontal = gp_Vec(direction.X(), direction.Y(), 0.0).Normalized();
    // The normal of the vertical face through the edge: for an edge along (1, 0, 0) it is (0, 1,
    // 0). Its sign depends on the edge's sense, which the parallel test ignores.
    const gp_Dir normal(gp_Vec(0.0, 0.0, 1.0).Crossed(horizontal));
    for (const auto& covering : coverings) {
      if (!covering || !majorFaceParallel(*covering, normal, angleTolerance)) continue;
      const bool along = anyParallelFace(covering->Solid(), normal, angleTolerance, [&](const TopoDS_Face& face) {
        // As with areas, each common stretch must exceed the minimum alone; a run broken into
        // short pieces is not added up.
        for (const auto& common : OCCUtilities::commonEdgeFace(edge, face, tolerance))
          if (OCCUtilities::getLengthOfEdge(common) > minimumOverlap) return true;
        return false;
      });
      if (along) {
        found = covering;
        return;
      }
    }
  });
  return found;
}
