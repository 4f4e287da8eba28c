// The geometry converter on hand-written models: every kind of item it reads, measured (volume,
// extent, validity, exact planes), placements and units, mapped items built anew per use,
// aggregated children, moves and extrusion directions.

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>

#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcProduct.h>

#include "ifc/VhIfcGeometry.h"
#include "half_space_chain.h"
#include "ifc_geometry_support.h"
#include "ifc_test_support.h"

using namespace ifctest;
using VhIfcEngine::OCC_GeometryConverter;

namespace {

// Header, units and the shared placements: #13 places at (1, 2, 3) m in the world (#10).
std::string ifc4Model(const std::string& data) {
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
         "FILE_NAME('g.ifc','2026-01-02',(''),(''),'','Hand','');\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
         "#1=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
         "#2=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
         "#3=IFCUNITASSIGNMENT((#1,#2));\n"
         "#4=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,(#9),#3);\n"
         "#5=IFCCARTESIANPOINT((0.,0.,0.));\n"
         "#6=IFCDIRECTION((0.,0.,1.));\n"
         "#7=IFCDIRECTION((1.,0.,0.));\n"
         "#8=IFCAXIS2PLACEMENT3D(#5,$,$);\n"
         "#9=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#8,$);\n"
         "#10=IFCLOCALPLACEMENT($,#8);\n"
         "#11=IFCCARTESIANPOINT((1000.,2000.,3000.));\n"
         "#12=IFCAXIS2PLACEMENT3D(#11,$,$);\n"
         "#13=IFCLOCALPLACEMENT(#10,#12);\n" +
         data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// A product of class `cls` named `name` at `placement` with the representations `reps`.
std::string product(int id, const char* cls, const char* name, int placement, const std::string& reps) {
  std::ostringstream s;
  s << "#" << id + 1 << "=IFCPRODUCTDEFINITIONSHAPE($,$,(" << reps << "));\n";
  s << "#" << id << "=" << cls << "('" << id << "YvctVUKr0kugbFTf53O9',$,'" << name << "',$,$,#" << placement << ",#"
    << id + 1 << ",$";
  if (std::string(cls) != "IFCSPACE") s << ",$";
  s << ");\n";
  return s.str();
}

// The loops of a closed faceted solid's faces as IFC faces; corner numbers into `points`.
std::string facesOf(int& next, const std::vector<std::array<double, 3>>& points,
                    const std::vector<std::vector<std::vector<int>>>& faces, bool sharePoints,
                    std::vector<int>& faceIds) {
  std::ostringstream s;
  std::vector<int> pointIds;
  auto pointLine = [&](int corner) {
    const auto& p = points[corner];
    s << "#" << next << "=IFCCARTESIANPOINT((" << p[0] << ".," << p[1] << ".," << p[2] << ".));\n";
    return next++;
  };
  if (sharePoints)
    for (std::size_t i = 0; i < points.size(); ++i) pointIds.push_back(pointLine(static_cast<int>(i)));
  for (const auto& face : faces) {
    std::vector<int> bounds;
    for (std::size_t l = 0; l < face.size(); ++l) {
      std::vector<int> ids;
      for (int corner : face[l]) ids.push_back(sharePoints ? pointIds[corner] : pointLine(corner));
      const int loop = next++;
      s << "#" << loop << "=IFCPOLYLOOP((";
      for (std::size_t k = 0; k < ids.size(); ++k) s << (k ? ",#" : "#") << ids[k];
      s << "));\n";
      s << "#" << next << "=" << (l == 0 ? "IFCFACEOUTERBOUND" : "IFCFACEBOUND") << "(#" << loop << ",.T.);\n";
      bounds.push_back(next++);
    }
    s << "#" << next << "=IFCFACE((";
    for (std::size_t k = 0; k < bounds.size(); ++k) s << (k ? ",#" : "#") << bounds[k];
    s << "));\n";
    faceIds.push_back(next++);
  }
  return s.str();
}

std::string idList(const std::vector<int>& ids) {
  std::ostringstream s;
  for (std::size_t k = 0; k < ids.size(); ++k) s << (k ? ",#" : "#") << ids[k];
  return s.str();
}

// A 3 x 3 x 1 m plate with a 1 x 1 m hole through it (faces with holes), in mm.
const std::vector<std::array<double, 3>> kFramePoints = {
    {0, 0, 0},       {3000, 0, 0},    {3000, 3000, 0},    {0, 3000, 0},       // a0-a3
    {0, 0, 1000},    {3000, 0, 1000}, {3000, 3000, 1000}, {0, 3000, 1000},    // b0-b3
    {1000, 1000, 0}, {2000, 1000, 0}, {2000, 2000, 0},    {1000, 2000, 0},    // c0-c3
    {1000, 1000, 1000}, {2000, 1000, 1000}, {2000, 2000, 1000}, {1000, 2000, 1000}};  // d0-d3
const std::vector<std::vector<std::vector<int>>> kFrameFaces = {
    {{0, 3, 2, 1}, {8, 9, 10, 11}},  {{4, 5, 6, 7}, {12, 15, 14, 13}}, {{0, 1, 5, 4}},  {{1, 2, 6, 5}},
    {{2, 3, 7, 6}},                  {{3, 0, 4, 7}},                   {{8, 12, 13, 9}}, {{9, 13, 14, 10}},
    {{10, 14, 15, 11}},              {{11, 15, 12, 8}}};
// A 1 m cube in mm.
const std::vector<std::array<double, 3>> kCubePoints = {{0, 0, 0},       {1000, 0, 0},       {1000, 1000, 0},
                                                        {0, 1000, 0},    {0, 0, 1000},       {1000, 0, 1000},
                                                        {1000, 1000, 1000}, {0, 1000, 1000}};
const std::vector<std::vector<std::vector<int>>> kCubeFaces = {{{0, 3, 2, 1}}, {{4, 5, 6, 7}}, {{0, 1, 5, 4}},
                                                               {{1, 2, 6, 5}}, {{2, 3, 7, 6}}, {{3, 0, 4, 7}}};

// "Notched" (below) moved `offset` mm along X with its clippings: the notches are cut in the
// profile's own coordinates, here far from the origin.
std::string notchedWall(int base, const char* name, double offset) {
  auto id = [base](int k) { return "#" + std::to_string(base + k); };
  std::ostringstream s;
  s << std::fixed << std::setprecision(1);
  s << id(0) << "=IFCCARTESIANPOINT((" << offset << ",0.));\n"
    << id(1) << "=IFCAXIS2PLACEMENT2D(" << id(0) << ",$);\n"
    << id(2) << "=IFCRECTANGLEPROFILEDEF(.AREA.,$," << id(1) << ",2000.,1000.);\n"
    << id(3) << "=IFCEXTRUDEDAREASOLID(" << id(2) << ",#8,#6,3000.);\n"
    << id(4) << "=IFCCARTESIANPOINT((" << offset - 500 << ",300.,0.));\n"
    << id(5) << "=IFCAXIS2PLACEMENT3D(" << id(4) << ",#231,#7);\n"
    << id(6) << "=IFCPLANE(" << id(5) << ");\n"
    << id(7) << "=IFCPOLYGONALBOUNDEDHALFSPACE(" << id(6) << ",.T.," << id(5) << ",#237);\n"
    << id(8) << "=IFCCARTESIANPOINT((" << offset + 200 << ",-200.,0.));\n"
    << id(9) << "=IFCAXIS2PLACEMENT3D(" << id(8) << ",#21,#7);\n"
    << id(10) << "=IFCPLANE(" << id(9) << ");\n"
    << id(11) << "=IFCPOLYGONALBOUNDEDHALFSPACE(" << id(10) << ",.T.," << id(9) << ",#246);\n"
    << id(12) << "=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," << id(3) << "," << id(7) << ");\n"
    << id(13) << "=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.," << id(12) << "," << id(11) << ");\n"
    << id(14) << "=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(" << id(13) << "));\n"
    << product(base + 15, "IFCWALL", name, 10, id(14));
  return s.str();
}

std::string geometryModel() {
  std::ostringstream d;
  // "Box": a wall turned a quarter about Z, 0.5 m along its storey's X; 4 x 0.2 x 3 m, its axis.
  d << "#20=IFCCARTESIANPOINT((500.,0.,0.));\n#21=IFCDIRECTION((0.,1.,0.));\n"
       "#22=IFCAXIS2PLACEMENT3D(#20,#6,#21);\n#23=IFCLOCALPLACEMENT(#13,#22);\n"
       "#24=IFCCARTESIANPOINT((2000.,100.));\n#25=IFCAXIS2PLACEMENT2D(#24,$);\n"
       "#26=IFCRECTANGLEPROFILEDEF(.AREA.,$,#25,4000.,200.);\n#27=IFCEXTRUDEDAREASOLID(#26,#8,#6,3000.);\n"
       "#28=IFCSHAPEREPRESENTATION(#9,'Body','SweptSolid',(#27));\n"
       "#29=IFCCARTESIANPOINT((0.,0.));\n#30=IFCCARTESIANPOINT((4000.,0.));\n#31=IFCPOLYLINE((#29,#30));\n"
       "#32=IFCSHAPEREPRESENTATION(#9,'Axis','Curve2D',(#31));\n"
    << product(33, "IFCWALL", "Box", 23, "#32,#28");
  // "Ring": a 6 x 6 m slab with a hole of radius 1 m (two trimmed half circles), swept 0.25 m down.
  d << "#40=IFCCARTESIANPOINT((6000.,0.));\n#41=IFCCARTESIANPOINT((6000.,6000.));\n"
       "#42=IFCCARTESIANPOINT((0.,6000.));\n#43=IFCPOLYLINE((#29,#40,#41,#42,#29));\n"
       "#44=IFCCARTESIANPOINT((3000.,3000.));\n#45=IFCAXIS2PLACEMENT2D(#44,$);\n#46=IFCCIRCLE(#45,1000.);\n"
       "#47=IFCTRIMMEDCURVE(#46,(IFCPARAMETERVALUE(0.)),(IFCPARAMETERVALUE(3.14159265358979)),.T.,.PARAMETER.);\n"
       "#48=IFCTRIMMEDCURVE(#46,(IFCPARAMETERVALUE(3.14159265358979)),(IFCPARAMETERVALUE(6.28318530717959)),.T.,"
       ".PARAMETER.);\n"
       "#49=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#47);\n#50=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#48);\n"
       "#51=IFCCOMPOSITECURVE((#49,#50),.F.);\n"
       "#52=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#43,(#51));\n#53=IFCDIRECTION((0.,0.,-1.));\n"
       "#54=IFCEXTRUDEDAREASOLID(#52,#8,#53,250.);\n#55=IFCSHAPEREPRESENTATION(#9,'Body','SweptSolid',(#54));\n"
    << product(56, "IFCSLAB", "Ring", 10, "#55");
  // "Clipped": 1 x 1 x 3 m cut by the plane z = 2 m (its normal towards the material).
  d << "#60=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,1000.,1000.);\n#61=IFCEXTRUDEDAREASOLID(#60,#8,#6,3000.);\n"
       "#62=IFCCARTESIANPOINT((0.,0.,2000.));\n#63=IFCAXIS2PLACEMENT3D(#62,$,$);\n#64=IFCPLANE(#63);\n"
       "#65=IFCHALFSPACESOLID(#64,.F.);\n#66=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#61,#65);\n"
       "#67=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#66));\n"
    << product(68, "IFCWALL", "Clipped", 10, "#67");
  // "Bounded": 2 x 1 x 3 m (x from -1 to 1 m) cut above z = 2 m only where x > 0.
  d << "#70=IFCRECTANGLEPROFILEDEF(.AREA.,$,$,2000.,1000.);\n#71=IFCEXTRUDEDAREASOLID(#70,#8,#6,3000.);\n"
       "#72=IFCCARTESIANPOINT((0.,-1000.));\n#73=IFCCARTESIANPOINT((2000.,-1000.));\n"
       "#74=IFCCARTESIANPOINT((2000.,1000.));\n#75=IFCCARTESIANPOINT((0.,1000.));\n"
       "#76=IFCPOLYLINE((#72,#73,#74,#75,#72));\n#77=IFCPOLYGONALBOUNDEDHALFSPACE(#64,.F.,#8,#76);\n"
       "#78=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#71,#77);\n"
       "#79=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#78));\n"
    << product(80, "IFCWALL", "Bounded", 10, "#79");
  // "Oblique": the same block, the left half (x < 0) cut above a slope rising 1 in 1 with x from
  // z = 2 m at x = 0, the plane's normal slanting, the boundary's axis pointing down.
  d << "#170=IFCDIRECTION((-1.,0.,1.));\n#172=IFCAXIS2PLACEMENT3D(#62,#170,$);\n#173=IFCPLANE(#172);\n"
       "#171=IFCDIRECTION((0.,0.,-1.));\n#184=IFCAXIS2PLACEMENT3D(#5,#171,#7);\n"
       "#174=IFCCARTESIANPOINT((-1000.,-1000.));\n#175=IFCCARTESIANPOINT((0.,-1000.));\n"
       "#176=IFCCARTESIANPOINT((0.,1000.));\n#177=IFCCARTESIANPOINT((-1000.,1000.));\n"
       "#178=IFCPOLYLINE((#174,#175,#176,#177,#174));\n#179=IFCPOLYGONALBOUNDEDHALFSPACE(#173,.F.,#184,#178);\n"
       "#180=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#71,#179);\n"
       "#181=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#180));\n"
    << product(182, "IFCWALL", "Oblique", 10, "#181");
  // "TwoClips": "Bounded" clipped again as "Oblique" (one clipping inside the other).
  d << "#185=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#78,#179);\n"
       "#186=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#185));\n"
    << product(187, "IFCWALL", "TwoClips", 10, "#186");
  // "Along": the block cut above z = 2 m where y > 0, the boundary's axis along X, in the plane.
  d << "#190=IFCAXIS2PLACEMENT3D(#5,#7,#21);\n#191=IFCCARTESIANPOINT((0.,-10000.));\n"
       "#192=IFCCARTESIANPOINT((1000.,-10000.));\n#193=IFCCARTESIANPOINT((1000.,10000.));\n"
       "#194=IFCCARTESIANPOINT((0.,10000.));\n#195=IFCPOLYLINE((#191,#192,#193,#194,#191));\n"
       "#196=IFCPOLYGONALBOUNDEDHALFSPACE(#64,.F.,#190,#195);\n"
       "#197=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#71,#196);\n"
       "#198=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#197));\n"
    << product(199, "IFCWALL", "Along", 10, "#198");
  // "Gable": the block cut above a slope through z = 2 m at x = 0 rising 1 in 1 with x, bounded
  // by a square holding the whole block; "GableBounded": that clipped again as "Bounded"; "Above":
  // the block clipped above z = 5 m, where it does not reach.
  d << "#201=IFCCARTESIANPOINT((-5000.,-5000.));\n#202=IFCCARTESIANPOINT((5000.,-5000.));\n"
       "#203=IFCCARTESIANPOINT((5000.,5000.));\n#204=IFCCARTESIANPOINT((-5000.,5000.));\n"
       "#205=IFCPOLYLINE((#201,#202,#203,#204,#201));\n#206=IFCPOLYGONALBOUNDEDHALFSPACE(#173,.F.,#8,#205);\n"
       "#207=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#71,#206);\n"
       "#208=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#207));\n"
    << product(209, "IFCWALL", "Gable", 10, "#208")
    << "#211=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#207,#77);\n"
       "#212=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#211));\n"
    << product(213, "IFCWALL", "GableBounded", 10, "#212")
    << "#215=IFCCARTESIANPOINT((0.,0.,5000.));\n#216=IFCAXIS2PLACEMENT3D(#215,$,$);\n#217=IFCPLANE(#216);\n"
       "#218=IFCHALFSPACESOLID(#217,.F.);\n#219=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#71,#218);\n"
       "#220=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#219));\n"
    << product(221, "IFCWALL", "Above", 10, "#220");
  // "Notched": the block (x from -1 to 1 m, y from -0.5 to 0.5 m) notched through its height where
  // a wall across it meets it: y > 0.3 m for x from -0.5 to 0.5 m, and y < -0.2 m for x from 0.2 to
  // 0.8 m by a boundary reaching past its foot and top; the planes stand upright, the boundaries'
  // axes lie level. "Slotted": a slot through its whole width, x from -0.25 to 0.25 m, leaving two
  // solids. "Flush": clipped above its top, where a narrower boundary only touches it.
  d << "#230=IFCCARTESIANPOINT((-500.,300.,0.));\n#231=IFCDIRECTION((0.,-1.,0.));\n"
       "#232=IFCAXIS2PLACEMENT3D(#230,#231,#7);\n#233=IFCPLANE(#232);\n"
       "#234=IFCCARTESIANPOINT((1000.,0.));\n#235=IFCCARTESIANPOINT((1000.,3000.));\n"
       "#236=IFCCARTESIANPOINT((0.,3000.));\n#237=IFCPOLYLINE((#29,#234,#235,#236,#29));\n"
       "#238=IFCPOLYGONALBOUNDEDHALFSPACE(#233,.T.,#232,#237);\n"
       "#239=IFCCARTESIANPOINT((200.,-200.,0.));\n#240=IFCAXIS2PLACEMENT3D(#239,#21,#7);\n#241=IFCPLANE(#240);\n"
       "#242=IFCCARTESIANPOINT((0.,1000.));\n#243=IFCCARTESIANPOINT((600.,1000.));\n"
       "#244=IFCCARTESIANPOINT((600.,-4000.));\n#245=IFCCARTESIANPOINT((0.,-4000.));\n"
       "#246=IFCPOLYLINE((#242,#243,#244,#245,#242));\n#247=IFCPOLYGONALBOUNDEDHALFSPACE(#241,.T.,#240,#246);\n"
       "#248=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#71,#238);\n#249=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#248,#247);\n"
       "#250=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#249));\n"
    << product(251, "IFCWALL", "Notched", 10, "#250")
    << notchedWall(400, "Notched5e6", 5e9) << notchedWall(420, "Notched1e7", 1e10)
    << "#253=IFCCARTESIANPOINT((-250.,-600.,0.));\n#254=IFCAXIS2PLACEMENT3D(#253,#231,#7);\n#255=IFCPLANE(#254);\n"
       "#256=IFCCARTESIANPOINT((500.,0.));\n#257=IFCCARTESIANPOINT((500.,3000.));\n"
       "#258=IFCPOLYLINE((#29,#256,#257,#236,#29));\n#259=IFCPOLYGONALBOUNDEDHALFSPACE(#255,.T.,#254,#258);\n"
       "#260=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#71,#259);\n"
       "#261=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#260));\n"
    << product(262, "IFCWALL", "Slotted", 10, "#261")
    << "#264=IFCCARTESIANPOINT((0.,0.,3000.));\n#265=IFCAXIS2PLACEMENT3D(#264,$,$);\n#266=IFCPLANE(#265);\n"
       "#267=IFCCARTESIANPOINT((500.,-1000.));\n#268=IFCCARTESIANPOINT((500.,1000.));\n"
       "#269=IFCPOLYLINE((#72,#267,#268,#75,#72));\n#270=IFCPOLYGONALBOUNDEDHALFSPACE(#266,.F.,#265,#269);\n"
       "#271=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#71,#270);\n"
       "#272=IFCSHAPEREPRESENTATION(#9,'Body','Clipping',(#271));\n"
    << product(273, "IFCWALL", "Flush", 10, "#272");
  int next = 1000;
  std::vector<int> frameFaces, cubeFaces, looseFaces;
  // "Frame": a faceted brep whose top and bottom have a hole.
  d << facesOf(next, kFramePoints, kFrameFaces, true, frameFaces);
  d << "#90=IFCCLOSEDSHELL((" << idList(frameFaces) << "));\n#91=IFCFACETEDBREP(#90);\n"
    << "#92=IFCSHAPEREPRESENTATION(#9,'Body','Brep',(#91));\n"
    << product(93, "IFCSLAB", "Frame", 10, "#92");
  // "Loose": an open shell whose faces have corners of their own, closing all the same.
  d << facesOf(next, kCubePoints, kCubeFaces, false, looseFaces);
  d << "#100=IFCOPENSHELL((" << idList(looseFaces) << "));\n#101=IFCSHELLBASEDSURFACEMODEL((#100));\n"
    << "#102=IFCSHAPEREPRESENTATION(#9,'Body','SurfaceModel',(#101));\n"
    << product(103, "IFCCOLUMN", "Loose", 10, "#102");
  // "MappedA" / "MappedB": one cube (a faceted brep) mapped 5 m along X and, mirrored, 5 m along Y.
  d << facesOf(next, kCubePoints, kCubeFaces, true, cubeFaces);
  d << "#110=IFCCLOSEDSHELL((" << idList(cubeFaces) << "));\n#111=IFCFACETEDBREP(#110);\n"
    << "#112=IFCSHAPEREPRESENTATION(#9,'Body','Brep',(#111));\n#113=IFCREPRESENTATIONMAP(#8,#112);\n"
    << "#114=IFCCARTESIANPOINT((5000.,0.,0.));\n"
       "#115=IFCCARTESIANTRANSFORMATIONOPERATOR3D($,$,#114,$,$);\n#116=IFCMAPPEDITEM(#113,#115);\n"
       "#117=IFCSHAPEREPRESENTATION(#9,'Body','MappedRepresentation',(#116));\n"
    << product(118, "IFCBUILDINGELEMENTPROXY", "MappedA", 10, "#117")
    << "#120=IFCCARTESIANPOINT((0.,5000.,0.));\n#121=IFCDIRECTION((0.,-1.,0.));\n"
       "#122=IFCCARTESIANTRANSFORMATIONOPERATOR3D(#7,#121,#120,$,#6);\n#123=IFCMAPPEDITEM(#113,#122);\n"
       "#124=IFCSHAPEREPRESENTATION(#9,'Body','MappedRepresentation',(#123));\n"
    << product(125, "IFCBUILDINGELEMENTPROXY", "MappedB", 10, "#124");
  // "Turned": the cube's faces sharing their corners, one of them turned inward; "Lidless": the
  // cube without its top, an open shell; "Pair": two cubes 2 m apart in one surface model.
  std::vector<std::vector<std::vector<int>>> turnedFaces = kCubeFaces;
  std::reverse(turnedFaces[3][0].begin(), turnedFaces[3][0].end());
  std::vector<std::vector<std::vector<int>>> lidlessFaces = kCubeFaces;
  lidlessFaces.erase(lidlessFaces.begin() + 1);
  std::vector<std::array<double, 3>> movedCube = kCubePoints;
  for (auto& p : movedCube) p[0] += 2000;
  std::vector<int> turned, lidless, pairA, pairB;
  d << facesOf(next, kCubePoints, turnedFaces, true, turned);
  d << facesOf(next, kCubePoints, lidlessFaces, true, lidless);
  d << facesOf(next, kCubePoints, kCubeFaces, true, pairA) << facesOf(next, movedCube, kCubeFaces, true, pairB);
  d << "#300=IFCCONNECTEDFACESET((" << idList(turned) << "));\n#301=IFCFACEBASEDSURFACEMODEL((#300));\n"
    << "#302=IFCSHAPEREPRESENTATION(#9,'Body','SurfaceModel',(#301));\n"
    << product(303, "IFCCOLUMN", "Turned", 10, "#302")
    << "#305=IFCOPENSHELL((" << idList(lidless) << "));\n#306=IFCSHELLBASEDSURFACEMODEL((#305));\n"
    << "#307=IFCSHAPEREPRESENTATION(#9,'Body','SurfaceModel',(#306));\n"
    << product(308, "IFCCOLUMN", "Lidless", 10, "#307")
    << "#310=IFCCONNECTEDFACESET((" << idList(pairA) << "));\n#311=IFCCONNECTEDFACESET((" << idList(pairB)
    << "));\n#312=IFCFACEBASEDSURFACEMODEL((#310,#311));\n"
    << "#313=IFCSHAPEREPRESENTATION(#9,'Body','SurfaceModel',(#312));\n"
    << product(314, "IFCCOLUMN", "Pair", 10, "#313");
  // "Triangles" / "Polygons": a tetrahedron with legs of 1 m as tessellations.
  d << "#130=IFCCARTESIANPOINTLIST3D(((0.,0.,0.),(1000.,0.,0.),(0.,1000.,0.),(0.,0.,1000.)));\n"
       "#131=IFCTRIANGULATEDFACESET(#130,$,.T.,((1,3,2),(1,2,4),(1,4,3),(2,3,4)),$);\n"
       "#132=IFCSHAPEREPRESENTATION(#9,'Body','Tessellation',(#131));\n"
    << product(133, "IFCCOVERING", "Triangles", 10, "#132")
    << "#140=IFCINDEXEDPOLYGONALFACE((1,3,2));\n#141=IFCINDEXEDPOLYGONALFACE((1,2,4));\n"
       "#142=IFCINDEXEDPOLYGONALFACE((1,4,3));\n#143=IFCINDEXEDPOLYGONALFACE((2,3,4));\n"
       "#144=IFCPOLYGONALFACESET(#130,.T.,(#140,#141,#142,#143),$);\n"
       "#145=IFCSHAPEREPRESENTATION(#9,'Body','Tessellation',(#144));\n"
    << product(146, "IFCCOVERING", "Polygons", 10, "#145");
  // "Roof": no shape of its own, a slab aggregated under it; its footprint a curve set.
  d << "#150=IFCCARTESIANPOINT((0.,0.));\n#151=IFCCARTESIANPOINT((2000.,0.));\n"
       "#152=IFCCARTESIANPOINT((2000.,1000.));\n#153=IFCCARTESIANPOINT((0.,1000.));\n"
       "#154=IFCPOLYLINE((#150,#151,#152,#153,#150));\n#155=IFCGEOMETRICCURVESET((#154));\n"
       "#156=IFCSHAPEREPRESENTATION(#9,'FootPrint','GeometricCurveSet',(#155));\n"
    << product(157, "IFCROOF", "Roof", 13, "#156")
    << "#160=IFCEXTRUDEDAREASOLID(#70,#8,#6,200.);\n"
       "#161=IFCSHAPEREPRESENTATION(#9,'Body','SweptSolid',(#160));\n"
    << product(162, "IFCSLAB", "RoofSlab", 13, "#161")
    << "#165=IFCRELAGGREGATES('7YvctVUKr0kugbFTf53O9L',$,$,$,#157,(#162));\n";
  return ifc4Model(d.str());
}

// An IFC2x3 wall in feet whose profile is a D: a composite of polylines and a half circle trimmed
// by parameters in degrees.
const char* const kFeetModel = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
    "FILE_NAME('f.ifc','2026-01-02',(''),(''),'','Old','');\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n"
    "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#2=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n"
    "#3=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#1);\n#4=IFCCONVERSIONBASEDUNIT(#2,.LENGTHUNIT.,'FOOT',#3);\n"
    "#5=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n#6=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);\n"
    "#7=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.0174532925199433),#5);\n"
    "#8=IFCCONVERSIONBASEDUNIT(#6,.PLANEANGLEUNIT.,'DEGREE',#7);\n#9=IFCUNITASSIGNMENT((#4,#8));\n"
    "#10=IFCPROJECT('0YvctVUKr0kugbFTf53O9L',$,'P',$,$,$,$,(#14),#9);\n"
    "#11=IFCCARTESIANPOINT((0.,0.,0.));\n#12=IFCDIRECTION((0.,0.,1.));\n#13=IFCAXIS2PLACEMENT3D(#11,$,$);\n"
    "#14=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#13,$);\n#15=IFCLOCALPLACEMENT($,#13);\n"
    "#20=IFCCARTESIANPOINT((0.,0.));\n#21=IFCCARTESIANPOINT((10.,0.));\n#22=IFCCARTESIANPOINT((10.,10.));\n"
    "#23=IFCCARTESIANPOINT((0.,10.));\n#24=IFCPOLYLINE((#20,#21));\n#25=IFCPOLYLINE((#22,#23,#20));\n"
    "#26=IFCCARTESIANPOINT((10.,5.));\n#27=IFCAXIS2PLACEMENT2D(#26,$);\n#28=IFCCIRCLE(#27,5.);\n"
    "#29=IFCTRIMMEDCURVE(#28,(IFCPARAMETERVALUE(-90.)),(IFCPARAMETERVALUE(90.)),.T.,.PARAMETER.);\n"
    "#30=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#24);\n#31=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#29);\n"
    "#32=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#25);\n#33=IFCCOMPOSITECURVE((#30,#31,#32),.F.);\n"
    "#34=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#33);\n#35=IFCEXTRUDEDAREASOLID(#34,#13,#12,10.);\n"
    "#36=IFCSHAPEREPRESENTATION(#14,'Body','SweptSolid',(#35));\n#37=IFCPRODUCTDEFINITIONSHAPE($,$,(#36));\n"
    "#38=IFCWALLSTANDARDCASE('1YvctVUKr0kugbFTf53O9L',$,'D',$,$,#15,#37,$);\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

struct Expected {
  const char* name;
  double volume;
  std::array<double, 6> box;  // x0 y0 z0 x1 y1 z1
  int solids;
};

void expectBodies(const VhIfcEngine::OCC_ProductShapeData& data, const Expected& e) {
  const auto solids = bodySolids(data, false);
  ASSERT_EQ(static_cast<int>(solids.size()), e.solids);
  double volume = 0;
  Bnd_Box box;
  for (const TopoDS_Shape& solid : solids) {
    EXPECT_TRUE(BRepCheck_Analyzer(solid).IsValid());
    volume += volumeOf(solid);
    BRepBndLib::AddOptimal(solid, box, Standard_False, Standard_False);
    for (TopExp_Explorer f(solid, TopAbs_FACE); f.More(); f.Next()) {
      auto surface = BRep_Tool::Surface(TopoDS::Face(f.Current()));
      // Every face of these bodies is flat, and on an exact plane.
      if (!surface->IsKind(STANDARD_TYPE(Geom_Plane))) {
        EXPECT_TRUE(std::string(e.name) == "Ring" || std::string(e.name) == "D") << surface->DynamicType()->Name();
      }
    }
  }
  EXPECT_NEAR(volume, e.volume, 1e-6 * std::max(1.0, e.volume));
  double b[6];
  box.Get(b[0], b[1], b[2], b[3], b[4], b[5]);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(b[i], e.box[i], 1e-6) << "box coordinate " << i;
}

TEST(IfcGeometry, EveryItemKindMeasured) {
  Loaded loaded = loadText(geometryModel());
  ASSERT_EQ(loaded.model->warningCount(), 0);
  OCC_GeometryConverter converter(loaded.model);
  const double pi = M_PI;
  const Expected cases[] = {
      {"Box", 2.4, {1.3, 2, 3, 1.5, 6, 6}, 1},
      {"Ring", (36 - pi) * 0.25, {0, 0, -0.25, 6, 6, 0}, 1},
      {"Clipped", 2.0, {-0.5, -0.5, 0, 0.5, 0.5, 2}, 1},
      {"Bounded", 5.0, {-1, -0.5, 0, 1, 0.5, 3}, 1},
      {"Oblique", 4.5, {-1, -0.5, 0, 1, 0.5, 3}, 1},
      {"TwoClips", 3.5, {-1, -0.5, 0, 1, 0.5, 2}, 1},
      {"Along", 5.0, {-1, -0.5, 0, 1, 0.5, 3}, 1},
      {"Gable", 4.0, {-1, -0.5, 0, 1, 0.5, 3}, 1},
      {"GableBounded", 3.5, {-1, -0.5, 0, 1, 0.5, 2}, 1},
      {"Above", 6.0, {-1, -0.5, 0, 1, 0.5, 3}, 1},
      {"Notched", 6.0 - 0.6 - 0.54, {-1, -0.5, 0, 1, 0.5, 3}, 1},
      {"Notched5e6", 6.0 - 0.6 - 0.54, {5e6 - 1, -0.5, 0, 5e6 + 1, 0.5, 3}, 1},
      {"Notched1e7", 6.0 - 0.6 - 0.54, {1e7 - 1, -0.5, 0, 1e7 + 1, 0.5, 3}, 1},
      {"Slotted", 4.5, {-1, -0.5, 0, 1, 0.5, 3}, 2},
      {"Flush", 6.0, {-1, -0.5, 0, 1, 0.5, 3}, 1},
      {"Frame", 8.0, {0, 0, 0, 3, 3, 1}, 1},
      {"Loose", 1.0, {0, 0, 0, 1, 1, 1}, 1},
      {"MappedA", 1.0, {5, 0, 0, 6, 1, 1}, 1},
      {"MappedB", 1.0, {0, 4, 0, 1, 5, 1}, 1},
      {"Turned", 1.0, {0, 0, 0, 1, 1, 1}, 1},
      {"Lidless", 1.0, {0, 0, 0, 1, 1, 1}, 1},
      {"Pair", 2.0, {0, 0, 0, 3, 1, 1}, 2},
      {"Triangles", 1.0 / 6, {0, 0, 0, 1, 1, 1}, 1},
      {"Polygons", 1.0 / 6, {0, 0, 0, 1, 1, 1}, 1},
  };
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.name);
    auto product = productNamed(*loaded.model, e.name);
    ASSERT_TRUE(product);
    expectBodies(*converter.getIfcObjectDefinitionShape(product, true), e);
  }

  // The wall's axis runs along its storey's Y, and its extrusion straight up.
  auto box = converter.getIfcObjectDefinitionShape(productNamed(*loaded.model, "Box"), true);
  ASSERT_EQ(box->representations.size(), 2u);
  EXPECT_EQ(box->representations[0]->identifier, L"Axis");
  EXPECT_EQ(box->representations[0]->type, L"Curve2D");
  ASSERT_EQ(box->representations[0]->items.size(), 1u);
  ASSERT_EQ(box->representations[0]->items[0]->curves.size(), 1u);
  TopoDS_Vertex first, last;
  TopExp::Vertices(box->representations[0]->items[0]->curves[0], first, last);
  EXPECT_TRUE(BRep_Tool::Pnt(first).IsEqual(gp_Pnt(1.5, 2, 3), 1e-9));
  EXPECT_TRUE(BRep_Tool::Pnt(last).IsEqual(gp_Pnt(1.5, 6, 3), 1e-9));
  auto up = converter.getExtrusionDirections(box->object.lock());
  ASSERT_EQ(up.size(), 1u);
  EXPECT_TRUE(up[0].IsEqual(gp_Vec(0, 0, 1), 1e-12, 1e-12));
  auto down = converter.getExtrusionDirections(productNamed(*loaded.model, "Ring"));
  ASSERT_EQ(down.size(), 1u);
  EXPECT_TRUE(down[0].IsEqual(gp_Vec(0, 0, -1), 1e-12, 1e-12));
  // A clipped extrusion keeps its direction; a brep has none.
  EXPECT_EQ(converter.getExtrusionDirections(productNamed(*loaded.model, "Clipped")).size(), 1u);
  EXPECT_TRUE(converter.getExtrusionDirections(productNamed(*loaded.model, "Frame")).empty());
}

TEST(IfcGeometry, FeetAndDegrees) {
  Loaded loaded = loadText(kFeetModel);
  OCC_GeometryConverter converter(loaded.model);
  EXPECT_DOUBLE_EQ(converter.lengthFactor(), 0.3048);
  EXPECT_NEAR(converter.angleFactor(), M_PI / 180, 1e-15);
  const double ft = 0.3048;
  const Expected d{"D", (100 + 12.5 * M_PI) * 10 * ft * ft * ft, {0, 0, 0, 15 * ft, 10 * ft, 10 * ft}, 1};
  expectBodies(*converter.getIfcObjectDefinitionShape(productNamed(*loaded.model, "D"), true), d);
}

TEST(IfcGeometry, AggregatedChildrenAndMoves) {
  Loaded loaded = loadText(geometryModel());
  OCC_GeometryConverter converter(loaded.model);
  auto roof = productNamed(*loaded.model, "Roof");
  auto alone = converter.getIfcObjectDefinitionShape(roof, false);
  EXPECT_TRUE(alone->children.empty());
  EXPECT_TRUE(bodySolids(*alone, false).empty());
  ASSERT_EQ(alone->representations.size(), 1u);
  EXPECT_EQ(alone->representations[0]->identifier, L"FootPrint");
  ASSERT_EQ(alone->representations[0]->items[0]->curves.size(), 1u);
  EXPECT_TRUE(alone->representations[0]->items[0]->curves[0].Closed());

  auto whole = converter.getIfcObjectDefinitionShape(roof, true);
  ASSERT_EQ(whole->children.size(), 1u);
  ASSERT_TRUE(whole->children[0]);
  EXPECT_EQ(whole->children[0]->object.lock(), productNamed(*loaded.model, "RoofSlab"));
  const auto parts = bodySolids(*whole, true);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_NEAR(volumeOf(parts[0]), 2 * 1 * 0.2, 1e-9);
  EXPECT_NEAR(boxOf(parts).CornerMin().Z(), 3.0, 1e-9);

  // A move with the children moves the slab; without them it stays.
  gp_Trsf up;
  up.SetTranslation(gp_Vec(0, 0, 10));
  whole->applyTransformToProduct(up, false);
  EXPECT_NEAR(boxOf(bodySolids(*whole, true)).CornerMin().Z(), 3.0, 1e-9);
  whole->applyTransformToProduct(up, true);
  EXPECT_NEAR(boxOf(bodySolids(*whole, true)).CornerMin().Z(), 13.0, 1e-9);
  // The converter's own results are not moved with it.
  EXPECT_NEAR(boxOf(bodySolids(*converter.getIfcObjectDefinitionShape(roof, true), true)).CornerMin().Z(), 3.0,
              1e-9);
}

TEST(IfcGeometry, NoTwoResultsShareAShape) {
  Loaded loaded = loadText(geometryModel());
  OCC_GeometryConverter converter(loaded.model);
  // Two products mapping one representation, and one product converted twice.
  const auto a = bodySolids(*converter.getIfcObjectDefinitionShape(productNamed(*loaded.model, "MappedA"), true), false);
  const auto b = bodySolids(*converter.getIfcObjectDefinitionShape(productNamed(*loaded.model, "MappedB"), true), false);
  const auto again =
      bodySolids(*converter.getIfcObjectDefinitionShape(productNamed(*loaded.model, "MappedA"), true), false);
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  ASSERT_EQ(again.size(), 1u);
  auto faces = [](const TopoDS_Shape& s) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(s, TopAbs_FACE, map);
    return map;
  };
  const auto fa = faces(a[0]);
  for (const auto& other : {b[0], again[0]}) {
    const auto fo = faces(other);
    for (int i = 1; i <= fo.Extent(); ++i)
      for (int k = 1; k <= fa.Extent(); ++k) EXPECT_FALSE(fo(i).IsPartner(fa(k)));
  }
}

TEST(IfcGeometry, ResetAndNonProducts) {
  Loaded loaded = loadText(geometryModel());
  OCC_GeometryConverter converter(loaded.model);
  auto box = productNamed(*loaded.model, "Box");
  EXPECT_EQ(bodySolids(*converter.getIfcObjectDefinitionShape(box, true), false).size(), 1u);
  converter.clearInputCache();
  EXPECT_EQ(bodySolids(*converter.getIfcObjectDefinitionShape(box, true), false).size(), 1u);
  auto none = converter.getIfcObjectDefinitionShape(nullptr, true);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->representations.empty());
  converter.resetModel();
  auto after = converter.getIfcObjectDefinitionShape(box, true);
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->representations.empty());
  EXPECT_EQ(after->object.lock(), box);
}

// A vault of twenty planes over an L-shaped room: the body left is measured independently, by
// counting the points of a fine grid that lie in the plan, below the height and on the kept side
// of every plane (a midpoint rule: within a few tenths of a percent at this resolution).
TEST(IfcGeometry, AChainOfTwentyHalfSpacesLeavesTheVaultUnderThem) {
  Loaded loaded = loadText(halfSpaceChainModel());
  ASSERT_EQ(loaded.model->warningCount(), 0);
  OCC_GeometryConverter converter(loaded.model);
  const auto data = converter.getIfcObjectDefinitionShape(productNamed(*loaded.model, "Vault"), true);
  ASSERT_NE(data, nullptr);
  const std::vector<TopoDS_Shape> solids = bodySolids(*data, false);
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_TRUE(BRepCheck_Analyzer(solids[0]).IsValid());

  auto inPlan = [](double x, double y) { return x > 0 && x < 10 && y > 0 && y < 8 && !(x > 6 && y > 4); };
  struct Plane {
    double px, py, pz, nx, ny, nz;
  };
  std::vector<Plane> planes;
  for (int k = 0; k < kChainPlanes; ++k) {
    const double a = 2 * M_PI * k / kChainPlanes;
    planes.push_back({5 + 5.5 * std::cos(a), 4 + 5.5 * std::sin(a), 3.5, std::cos(a), std::sin(a), 1.2});
  }
  constexpr int kSteps = 100;
  const double dx = 10.0 / kSteps, dy = 8.0 / kSteps, dz = kChainHeight / kSteps;
  long inside = 0;
  for (int i = 0; i < kSteps; ++i)
    for (int j = 0; j < kSteps; ++j) {
      const double x = (i + 0.5) * dx, y = (j + 0.5) * dy;
      if (!inPlan(x, y)) continue;
      for (int k = 0; k < kSteps; ++k) {
        const double z = (k + 0.5) * dz;
        bool kept = true;
        for (const Plane& p : planes)
          if ((x - p.px) * p.nx + (y - p.py) * p.ny + (z - p.pz) * p.nz > 0) kept = false;
        inside += kept;
      }
    }
  const double expected = inside * dx * dy * dz;
  EXPECT_NEAR(volumeOf(solids[0]), expected, 0.003 * expected);
  // Lower than the room's full height everywhere the planes reach, above its floor.
  EXPECT_LT(volumeOf(solids[0]), 64.0 * kChainHeight * 0.95);
}

}  // namespace
