// OCCUtilities: solids sewn from faces, and the repair of solids and shells.

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRep_Builder.hxx>
#include <ShapeFix_Shell.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "geometry/solid/occ_guard.h"
#include "geometry/solid/occ_utilities.h"
#include "geometry/solid/occ_utilities_impl.h"

using namespace occ_internal;

namespace {

// Appends `shape` to `result`, which grows from nothing to one shape to a compound.
void appendToResult(TopoDS_Shape& result, const TopoDS_Shape& shape) {
  if (result.IsNull()) {
    result = shape;
    return;
  }
  BRep_Builder builder;
  if (result.ShapeType() != TopAbs_COMPOUND) {
    TopoDS_Compound compound;
    builder.MakeCompound(compound);
    builder.Add(compound, result);
    result = compound;
  }
  builder.Add(result, shape);
}

// The shell as a solid turned outward, or the shell itself when no solid can be made of it.
TopoDS_Shape solidOfShell(const TopoDS_Shell& shell, double tolerance) {
  TopoDS_Shape current = shell;
  occ_guard::run("buildSolidFrom", [&] {
    const TopoDS_Solid solid = ShapeFix_Solid().SolidFromShell(shell);
    if (solid.IsNull()) {
      return;
    }
    occ_guard::run("buildSolidFrom", [&] {
      BRepClass3d_SolidClassifier classifier(solid);
      current = solid;
      // A solid that holds the point at infinity is inside out.
      classifier.PerformInfinitePoint(tolerance);
      if (classifier.State() == TopAbs_IN) {
        current.Reverse();
      }
    });
  });
  return current;
}

}  // namespace

void OCCUtilities::buildSolidFrom(const std::vector<TopoDS_Face>& faces, TopoDS_Shape& result,
                                  double tolerance) {
  BRepBuilderAPI_Sewing sewing(kSewingInitialTol, true, true, true, false);
  sewing.SetTolerance(tolerance);
  sewing.SetMinTolerance(tolerance);
  sewing.SetMaxTolerance(tolerance);
  for (const TopoDS_Face& face : faces) {
    sewing.Add(face);
  }

  bool valid = false;
  occ_guard::run("buildSolidFrom", [&] {
    sewing.Perform();
    result = sewing.SewedShape();
    if (result.IsNull()) {
      return;  // nothing to sew
    }
    valid = BRepCheck_Analyzer(result, true).IsValid();
    if (!valid && !result.IsNull() && result.ShapeType() == TopAbs_SHELL) {
      result = fixShell(TopoDS::Shell(result));
      valid = BRepCheck_Analyzer(result, true).IsValid();
    }
  });
  if (!valid) {
    return;  // the sewn shape, the repaired shell, or what the output held on entry
  }

  TopoDS_Shape solids;
  for (TopExp_Explorer it(result, TopAbs_SHELL); it.More(); it.Next()) {
    appendToResult(solids, solidOfShell(TopoDS::Shell(it.Current()), tolerance));
  }
  result = solids;
}

bool occ_internal::areShellsValid(const TopoDS_Solid& solid) {
  if (solid.IsNull()) {
    return false;
  }
  for (TopExp_Explorer it(solid, TopAbs_SHELL); it.More(); it.Next()) {
    if (it.Current().IsNull() || !BRepCheck_Analyzer(it.Current(), true).IsValid()) {
      return false;
    }
  }
  return true;
}

bool OCCUtilities::fixSolid(TopoDS_Solid& solid, double precision, double maxTolerance,
                            double minTolerance) {
  if (solid.IsNull()) {
    return false;
  }
  const bool ran = occ_guard::run("fixSolid", [&] {
    if (areShellsValid(solid)) {
      return;
    }
    ShapeFix_Solid healer(solid);
    healer.SetPrecision(precision);
    healer.SetMaxTolerance(maxTolerance);
    healer.SetMinTolerance(minTolerance);
    healer.Perform();
    solid = TopoDS::Solid(healer.Solid());
    if (!areShellsValid(solid)) {
      solid.Nullify();
    }
  });
  if (!ran) {
    solid.Nullify();
  }
  return !solid.IsNull();
}

TopoDS_Shell OCCUtilities::fixShell(const TopoDS_Shell& shell) {
  TopoDS_Shell result = shell;
  if (shell.IsNull()) {
    return result;
  }
  const bool ran = occ_guard::run("fixShell", [&] {
    ShapeFix_Shell healer;
    healer.Init(shell);
    healer.Perform();
    result = healer.Shell();
  });
  if (!ran) {
    result.Nullify();
  }
  return result;
}
