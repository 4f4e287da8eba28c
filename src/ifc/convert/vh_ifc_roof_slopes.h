#pragma once
// The slopes of an IFC roof: each roof slab is a thick plate bounded by two large parallel faces;
// the lower one is the slope, the distance between their planes the slab's thickness, and its
// outline a roof slope of the engine. Pure functions of the shapes: any thread may call them.

#include <limits>
#include <memory>
#include <vector>

#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Dir.hxx>
#include <gp_Pln.hxx>

#include "ifc/VhIfcGeometry.h"
#include "roofs/roof_slope.h"

class IfcObjectDefinition;

// One candidate face of a roof solid.
struct faceDataStr {
  gp_Pln plane;
  double area = 0.0;
  bool grouped = false;
  TopoDS_Wire outerWire;
  TopoDS_Wire flatOuterWire;  // Z set to 0
};

// The two faces bounding one roof slab and the distance between their planes; empty: distance -1.
struct IfcRoofFacePair {
  std::shared_ptr<faceDataStr> first;
  std::shared_ptr<faceDataStr> second;
  double distance = -1.0;
};

// One slope of an IFC roof.
struct IfcRoofSlopeData {
  gp_Dir normal;
  TopoDS_Wire outerWire;
  double lowestZ = 0.0;
  TopoDS_Wire flatOuterWire;
  double thickness = 0.0;
  RoofSlope slope;
};

// The slopes found in the solids of one object of the roof's solid query; never empty.
struct IfcRoofSlopeGroup {
  std::shared_ptr<IfcObjectDefinition> object;
  std::vector<std::shared_ptr<IfcRoofSlopeData>> slopes;
};
using IfcRoofSlopeGroups = std::vector<IfcRoofSlopeGroup>;

// The roof's slope groups (its own and its children's solids, fused); may be empty.
IfcRoofSlopeGroups computeRoofSlopeData(const std::shared_ptr<VhIfcEngine::OCC_ProductShapeData>& shapeData);
// The face pairs of the solids: faces of at least a quarter of the mean area, not nearly
// vertical, grouped when parallel (0.1 rad) and overlapping in plan.
std::vector<IfcRoofFacePair> collectRoofFacePairs(const std::vector<TopoDS_Solid>& solids);
// The pair of a group of faces lying farthest apart; the empty pair when none is apart.
IfcRoofFacePair selectRoofFacePair(const std::vector<std::shared_ptr<faceDataStr>>& faces);
// The smallest Z of the shape's vertices; the largest double without any.
double lowestVertexZ(const TopoDS_Shape& shape);
