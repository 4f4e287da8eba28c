// The 3D view's overlays: the view cube's regions, picks and cameras, the orbit control's modes,
// drags and guides, the 3D grid's region, hiding the controls around a zoom to extents, the
// thermal colour legend, and what the off-screen device shows of them.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <set>
#include <tuple>

#include "document/vh_arch_doc.h"
#include "elements/thermal_ramp.h"
#include "engine/vh_cad_settings.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbObject.h"
#include "od/ents/OdDbLine.h"
#include "od/gs/OdGsView.h"
#include "overlay_recording.h"
#include "vhcad/vh_building.h"
#include "views/vh_grid_ctrl.h"
#include "views/vh_thermal_color_map_legend_ctrl.h"
#include "views/vh_view_2d.h"
#include "views/vh_view_3d.h"
#include "views/vh_view_cube.h"
#include "views_fixture.h"
#include "win/WinWindow.h"

namespace {

class View3dOverlays : public ViewsTest {
protected:
  // A building document when asked (its extents are its storeys'), else a plain one (model space).
  VhView3D* add3d(bool building = false) {
    if (doc == nullptr) {
      doc = building ? static_cast<VhDocBase*>(vhCreateDoc(u"", nullptr, nullptr, nullptr, buffer)) : createDocument();
      if (doc == nullptr) return nullptr;
      if (building) documents.push_back(doc);
      for (const auto& [a, b] : pendingLines) addLine(a, b);
    }
    view = addView(doc, k3dName);
    EXPECT_NE(view, nullptr) << text(buffer);
    view3d = dynamic_cast<VhView3D*>(static_cast<VhViewBase*>(view));
    window = view3d ? static_cast<HWND>(view3d->hostRecord().hwnd) : nullptr;
    return view3d;
  }
  void addLine(const OdGePoint3d& a, const OdGePoint3d& b) {
    if (doc == nullptr) {
      pendingLines.emplace_back(a, b);
      return;
    }
    OdDbBlockTableRecordPtr ms =
        OdDbBlockTableRecord::cast(doc->database()->getModelSpaceId().openObject(OdDb::kForWrite));
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(doc->database());
    line->setStartPoint(a);
    line->setEndPoint(b);
    ms->appendOdDbEntity(line.get());
  }
  OdGsView* gsView() const { return view3d->activeGsView(); }
  // The world point under the pixel.
  OdGePoint3d at(int x, int y) const { return view3d->screenToWorld(x, y); }

  VhDocBase* doc = nullptr;
  vhViewHandle view = nullptr;
  VhView3D* view3d = nullptr;
  HWND window = nullptr;
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> pendingLines;
};

TEST(ViewCubeRegions, EveryRegionGivesItsOwnCamera) {
  std::set<std::tuple<double, double, double>> positions;
  for (int r = 0; r < VhViewCube::kRegionCount; ++r) {
    const OdGeVector3d p = VhViewCube::regionPosition(r);
    positions.emplace(p.x, p.y, p.z);
    EXPECT_NEAR(VhViewCube::regionUp(r).length(), 1.0, 1e-12);
  }
  EXPECT_EQ(positions.size(), 26u);
}

TEST_F(View3dOverlays, CubeDrawsItsRegionsAndLettersInPixels) {
  ASSERT_NE(add3d(), nullptr);
  VhViewCube* cube = view3d->viewCube();
  ASSERT_NE(cube, nullptr);
  EXPECT_FALSE(cube->isVisible());  // hidden until the host shows it
  vhToggle3DViewCubeCtrl(view, 1);
  OverlayDraw vd;
  vd.vp.density = 2;  // half a unit a pixel
  cube->viewportDraw(&vd);
  const OverlayGeometry& g = vd.recorded();
  ASSERT_EQ(g.shells.size(), 1u);
  const RecordedShell& s = g.shells[0];
  EXPECT_EQ(s.vertices.size(), 54u * 4);
  EXPECT_EQ(s.edgeVisibility.size(), 54u * 4);
  ASSERT_EQ(g.texts.size(), 6u);
  EXPECT_EQ(g.texts[0].text, OdString(u"T"));
  EXPECT_DOUBLE_EQ(g.texts[0].height, 6.0);  // 12 pixels
  EXPECT_EQ(g.texts[0].color, OdCmEntityColor(0, 0, 255));
  // Centre 48.4 pixels in from the lower-left corner (-50, -50); 50 pixels wide.
  const VhViewCube::VhViewCubeInternalData& data = cube->data();
  EXPECT_NEAR(data.center.x, -50 + 24.2, 1e-9);
  EXPECT_NEAR(data.center.y, -50 + 24.2, 1e-9);
  for (const OdGePoint3d& v : s.vertices) {
    EXPECT_LE(std::fabs(v.x - data.center.x), 12.5 + 1e-9);
    EXPECT_LE(std::fabs(v.z - data.center.z), 12.5 + 1e-9);
  }
  // Each quad is drawn counter-clockwise from outside: its normal follows the right-hand rule.
  for (std::size_t f = 0; f < s.faceList.size(); f += 5) {
    const OdGePoint3d& a = s.vertices[s.faceList[f + 1]];
    const OdGeVector3d n = (s.vertices[s.faceList[f + 2]] - a).crossProduct(s.vertices[s.faceList[f + 3]] - a);
    EXPECT_GT(n.dotProduct(s.vertexNormals[s.faceList[f + 1]]), 0.0);
  }
  // Past 5000 pixels a unit nothing is drawn and the last geometry stays.
  OverlayDraw close;
  close.vp.density = 6000;
  cube->viewportDraw(&close);
  EXPECT_EQ(close.recorded().drawnCount(), 0u);
  EXPECT_NEAR(cube->data().worldPerPixel, 0.5, 1e-12);
}

TEST_F(View3dOverlays, CubePicksFromItsLastDrawing) {
  addLine(OdGePoint3d(-10, -10, 0), OdGePoint3d(10, 10, 3));
  ASSERT_NE(add3d(), nullptr);
  vhSet3DView(view, 0);  // from above: the cube shows its top face
  VhViewCube* cube = view3d->viewCube();
  vhToggle3DViewCubeCtrl(view, 1);
  // Never drawn: nothing to hit.
  const int cx = 48, cy = kWindowSide - 48;
  EXPECT_FALSE(cube->hitTest(at(cx, cy), true));
  vhViewUpdate(view);
  EXPECT_TRUE(cube->hitTest(at(cx, cy), true));
  EXPECT_EQ(cube->data().hoveredRegion, 0);
  // Inside the 44-pixel pick square, but off the 25-pixel half-side of the cube.
  EXPECT_FALSE(cube->hitTest(at(cx + 40, cy - 40), true));
  EXPECT_EQ(cube->data().hoveredRegion, VhViewCube::kNoRegion);
  // Exactly on the line between the top face's centre square and its east strip: the lower
  // region (the top face, 0) takes the tie with the top-east edge (8).
  const double p = cube->data().worldPerPixel;
  EXPECT_TRUE(cube->hitTest(cube->data().center + OdGeVector3d(20 * p, 0, 0), true));
  EXPECT_EQ(cube->data().hoveredRegion, 0);
  // Hidden, it still answers from its last drawing.
  vhToggle3DViewCubeCtrl(view, 0);
  EXPECT_TRUE(cube->hitTest(at(cx, cy), true));
  vhToggle3DViewCubeCtrl(view, 1);
  // A click on the east strip of the top face looks from the top-east edge, up toward -X (made
  // square to the line of sight by the view).
  vhViewOnMouseBtnDown(view, 1, cx + 22, cy, 0, 0);
  vhViewOnMouseBtnUp(view, 1, cx + 22, cy);
  EXPECT_EQ(cube->data().hoveredRegion, 8);
  const OdGeVector3d dir = (gsView()->position() - gsView()->target()).normal();
  EXPECT_TRUE(dir.isEqualTo(OdGeVector3d(1, 0, 1).normal(), OdGeTol(1e-9)));
  EXPECT_TRUE(gsView()->upVector().isEqualTo(OdGeVector3d(-1, 0, 1).normal(), OdGeTol(1e-9)));
}

TEST_F(View3dOverlays, SetViewFollowsTheProjectNorthOnlyForIsometricViews) {
  ASSERT_NE(add3d(), nullptr);
  struct Case {
    double azimuth;
    int type;
    OdGeVector3d position, up;
  };
  for (const Case& c : {Case{0, 6, {-1, -1, 1}, OdGeVector3d(0.5, 0.5, 1).normal()},
                        // North a quarter turn on: south-west is now where south-east was.
                        Case{M_PI / 2, 6, {1, -1, 1}, OdGeVector3d(-0.5, 0.5, 1).normal()},
                        Case{M_PI / 2, 4, {0, -1, 0}, {0, 0, 1}}}) {
    {
      VhCadSettingsPtr s = VhCadSettings::cast(doc->settingsId().openObject(OdDb::kForWrite).get());
      s->setNorthAzimuth(c.azimuth);
    }
    vhSet3DView(view, c.type);
    const OdGeVector3d dir = (gsView()->position() - gsView()->target()).normal();
    EXPECT_TRUE(dir.isEqualTo(c.position.normal(), OdGeTol(1e-9))) << c.type << " " << c.azimuth;
    EXPECT_TRUE(gsView()->upVector().isEqualTo(c.up, OdGeTol(1e-9))) << c.type << " " << c.azimuth;
  }
}

TEST_F(View3dOverlays, OrbitModesFromWhereTheDragStarts) {
  ASSERT_NE(add3d(), nullptr);
  vhToggle3DOrbitCtrl(view, 1);
  Orbit3DTracker& orbit = view3d->orbitCtrl();
  OdGsView* v = gsView();
  const double r = std::min(v->fieldWidth(), v->fieldHeight()) / 4, s = r / 20;
  const OdGeMatrix3d toWorld = v->viewingMatrix().inverse();
  struct Case {
    double x, y;  // eye coordinates of the press
    Orbit3DTracker::OrbitMode mode;
  };
  const double d = r / std::sqrt(2.0);
  for (const Case& c : {Case{0, r, Orbit3DTracker::kUpDown}, Case{0, -r + s * 0.9, Orbit3DTracker::kUpDown},
                        Case{r, 0, Orbit3DTracker::kSideways}, Case{-r - s * 0.99, 0, Orbit3DTracker::kSideways},
                        Case{d, d, Orbit3DTracker::kFree}, Case{0, 0, Orbit3DTracker::kFree},
                        Case{1.5 * r, 0.5 * r, Orbit3DTracker::kRoll}}) {
    orbit.startOrbit(v, toWorld * OdGePoint3d(c.x, c.y, 0));
    EXPECT_TRUE(orbit.isDragging());
    EXPECT_EQ(orbit.orbitMode(), c.mode) << c.x << "," << c.y;
  }
}

TEST_F(View3dOverlays, OrbitDragTurnsFromThePressAndComesBack) {
  addLine(OdGePoint3d(-10, -10, 0), OdGePoint3d(10, 10, 3));
  ASSERT_NE(add3d(), nullptr);
  vhSet3DView(view, 6);
  vhViewUpdate(view);
  const OdGePoint3d p0 = gsView()->position(), t0 = gsView()->target();
  const OdGeVector3d u0 = gsView()->upVector();
  // A left drag with the orbit hidden does nothing.
  vhViewOnMouseBtnDown(view, 1, 110, 100, 0, 0);
  vhViewOnMouseMove(view, 130, 100);
  vhViewOnMouseBtnUp(view, 1, 130, 100);
  EXPECT_TRUE(gsView()->position().isEqualTo(p0));

  vhToggle3DOrbitCtrl(view, 1);
  const OdGePoint3d p1 = gsView()->position(), t1 = gsView()->target();
  // Shown, the orbit looks at the drawing's centre and keeps the eye's offset.
  EXPECT_TRUE(t1.isEqualTo(OdGePoint3d(0, 0, 1.5), OdGeTol(1e-9)));
  EXPECT_TRUE((p1 - t1).isEqualTo(p0 - t0, OdGeTol(1e-9)));
  // Inside the circle: a free orbit; back at the press the camera is the press's exactly.
  vhViewOnMouseBtnDown(view, 1, 110, 100, 0, 0);
  vhViewOnMouseMove(view, 130, 90);
  EXPECT_FALSE(gsView()->position().isEqualTo(p1, OdGeTol(1e-6)));
  vhViewOnMouseMove(view, 110, 100);
  EXPECT_TRUE(gsView()->position().isEqualTo(p1, OdGeTol(1e-9)));
  EXPECT_TRUE(gsView()->upVector().isEqualTo(u0, OdGeTol(1e-9)));
  vhViewOnMouseBtnUp(view, 1, 110, 100);

  // Outside the circle (radius 50 pixels): a roll about the line of sight. Nearly a full turn
  // counter-clockwise on the screen is a small clockwise one: the eye stays, the up vector turns.
  vhViewOnMouseBtnDown(view, 1, 180, 100, 0, 0);
  vhViewOnMouseMove(view, 180, 102);  // just below: 2π less a little, measured counter-clockwise
  const OdGeVector3d dir = gsView()->position() - gsView()->target();
  EXPECT_TRUE(dir.isEqualTo(p1 - t1, OdGeTol(1e-9)));
  const double turned = u0.angleTo(gsView()->upVector());
  EXPECT_NEAR(turned, std::atan2(2.0, 80.0), 1e-6);
  vhViewOnMouseBtnUp(view, 1, 180, 102);

  // Escape hides the orbit; a drag then does nothing.
  vhViewOnKeyDown(view, 1, 0, 0, 0);
  EXPECT_FALSE(view3d->orbitCtrl().isVisible());
}

TEST_F(View3dOverlays, OrbitGuidesKeepTheirScreenSize) {
  ASSERT_NE(add3d(), nullptr);
  vhToggle3DOrbitCtrl(view, 1);
  OverlayDraw vd;
  vd.vp.lowerLeft.set(-40, -25);
  vd.vp.upperRight.set(40, 25);
  vd.vp.target.set(3, 4, 5);
  view3d->orbitCtrl().viewportDraw(&vd);
  const OverlayGeometry& g = vd.recorded();
  // A quarter of the smaller side (50): 12.5; the small circles and the sphere a twentieth of it.
  // The guides as closed outlines: centre and radius of each from its points.
  ASSERT_EQ(g.polylines.size(), 5u);
  auto centreOf = [](const RecordedPolyline& l) {
    OdGeVector3d sum;
    for (std::size_t i = 0; i + 1 < l.points.size(); ++i) sum += l.points[i].asVector();
    return OdGePoint3d::kOrigin + sum / double(l.points.size() - 1);
  };
  const OdGePoint3d expected[5] = {{0, 0, 0}, {0, 12.5, 0}, {0, -12.5, 0}, {12.5, 0, 0}, {-12.5, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    const RecordedPolyline& l = g.polylines[i];
    EXPECT_TRUE(l.points.front().isEqualTo(l.points.back()));
    EXPECT_TRUE(centreOf(l).isEqualTo(expected[i], OdGeTol(1e-9))) << i;
    for (const OdGePoint3d& p : l.points) EXPECT_NEAR(p.distanceTo(expected[i]), i == 0 ? 12.5 : 0.625, 1e-9);
  }
  EXPECT_EQ(g.pushes, 1);
  EXPECT_EQ(g.pops, 1);
  ASSERT_EQ(g.shells.size(), 1u);
  EXPECT_EQ(g.shells[0].vertices.size(), 121u);
  EXPECT_EQ(g.shells[0].faceList.size(), 500u);
  for (const OdGePoint3d& p : g.shells[0].vertices) EXPECT_NEAR(p.distanceTo(OdGePoint3d(3, 4, 5)), 0.625, 1e-12);
  EXPECT_EQ(g.shells[0].vertexTrueColors[0], OdCmEntityColor(0, 255, 0));
  // Hidden: nothing.
  vhToggle3DOrbitCtrl(view, 0);
  OverlayDraw hidden;
  view3d->orbitCtrl().viewportDraw(&hidden);
  EXPECT_EQ(hidden.recorded().drawnCount(), 0u);
  // Colour exports.
  EXPECT_EQ(static_cast<std::uint32_t>(vh3DOrbitCtrlColor(view)), 0xFF00FF00u);
  vhSet3DOrbitCtrlColor(view, 0x000080FF);
  EXPECT_EQ(static_cast<std::uint32_t>(vh3DOrbitCtrlColor(view)), 0xFF0080FFu);
}

TEST_F(View3dOverlays, GridRegionFollowsTheBuilding) {
  ASSERT_NE(add3d(), nullptr);
  view3d->setGrid(true, 1.0, 1.0, 5, 0xFF4E4E4Eu, 0xFF444444u);
  auto blueAxis = [&] {
    OverlayDraw vd(view3d->activeViewportId());
    view3d->gridCtrl()->viewportDraw(&vd);
    const std::vector<OverlayLine>& lines = vd.recorded().lines;
    EXPECT_FALSE(lines.empty());
    return lines.empty() ? OverlayLine{} : lines.back();
  };
  // An empty drawing: ±100, a Z axis 100 long.
  const OverlayLine z0 = blueAxis();
  EXPECT_EQ(z0.b.z - z0.a.z, 100.0);
  // A building 20 × 10 × 6 from (0, 0, 0): 20 beyond each side, a Z axis of 2.5 × 6.
  addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(20, 10, 6));
  const OverlayLine z1 = blueAxis();
  EXPECT_DOUBLE_EQ(z1.b.z - z1.a.z, 15.0);
  OverlayDraw vd(view3d->activeViewportId());
  view3d->gridCtrl()->viewportDraw(&vd);
  double minX = 1e9, maxX = -1e9;
  for (const OverlayLine& l : vd.recorded().lines) minX = std::min(minX, l.a.x), maxX = std::max(maxX, l.b.x);
  EXPECT_DOUBLE_EQ(minX, -20.0);
  EXPECT_DOUBLE_EQ(maxX, 40.0);
  // The 3D grid is not hidden with the controls.
  view3d->hideControls();
  EXPECT_FALSE(blueAxis().a.isEqualTo(blueAxis().b));
  view3d->showControls();
}

// A control right click on a wall of a storey makes the point hit on its face the orbit's centre:
// the camera keeps its direction and distance; a click above the walls changes nothing.
TEST_F(View3dOverlays, AControlRightClickOnAWallCentresTheOrbitOnItsFace) {
  // The one-room storey (walls 0.3 wide round (0,0)-(10,8), 3.0 high), made by vhsample.
  // A folder of this run's own: suites of other checkouts may run beside it.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vhorbitpick-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string dwg = (dir / "one-room.dwg").string();
  const std::string command = std::string(VHSAMPLE_TOOL) + " building " + VHCAD_LEVEL_EXAMPLES + "/one-room.txt " +
                              dwg + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::u16string path(dwg.begin(), dwg.end());
  doc = static_cast<VhDocBase*>(vhCreateDoc(path.c_str(), nullptr, nullptr, nullptr, buffer));
  ASSERT_NE(doc, nullptr) << text(buffer);
  documents.push_back(doc);
  ASSERT_NE(add3d(true), nullptr);
  vhToggle3DOrbitCtrl(view, 1);
  // Looking north at the south wall's outer face (y = -0.15), 20 units across the window.
  gsView()->setView(OdGePoint3d(5, -50, 1.5), OdGePoint3d(5, 0, 1.5), OdGeVector3d::kZAxis, 20, 20, OdGsView::kParallel);
  vhSetRenderMode(view, 5);  // shaded: the pick meets the faces, not only their edges
  vhViewUpdate(view);
  const OdGeVector3d eye = gsView()->position() - gsView()->target();
  auto pixelOf = [&](const OdGePoint3d& p) {
    const OdGePoint3d d = gsView()->worldToDeviceMatrix() * p;
    return std::make_pair(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
  };
  const auto [ax, ay] = pixelOf(OdGePoint3d(3, -0.15, 6.0));  // above the walls
  vhViewOnMouseBtnDown(view, 3, ax, ay, 0, 1);
  EXPECT_TRUE(gsView()->target().isEqualTo(OdGePoint3d(5, 0, 1.5), OdGeTol(1e-9)));
  const OdGePoint3d onFace(3, -0.15, 1.0);
  const auto [px, py] = pixelOf(onFace);
  vhViewOnMouseBtnDown(view, 3, px, py, 0, 1);
  // On the face, within a pixel (0.1 units) of the point.
  const OdGePoint3d centre = gsView()->target();
  EXPECT_NEAR(centre.y, -0.15, 1e-6);
  EXPECT_LT(OdGePoint2d(centre.x, centre.z).distanceTo(OdGePoint2d(onFace.x, onFace.z)), 0.1);
  EXPECT_TRUE((gsView()->position() - centre).isEqualTo(eye, OdGeTol(1e-9)));
  std::filesystem::remove_all(dir);
}

TEST_F(View3dOverlays, ZoomExtentsLeavesTheControlsShown) {
  ASSERT_NE(add3d(), nullptr);
  for (bool before : {false, true}) {
    if (before) view3d->hideControls();
    vhZoomExtents(view);
    EXPECT_FALSE(view3d->orbitCtrl().isSuppressed());
    EXPECT_FALSE(view3d->viewCube()->isSuppressed());
  }
}

TEST_F(View3dOverlays, LegendInTheThermalViewMode) {
  ASSERT_NE(add3d(true), nullptr);
  VhDrawableBase* legend = view3d->namedOverlay(OdString(VhThermalColorMapLegendCtrl::kOverlayName));
  ASSERT_NE(legend, nullptr);
  auto draw = [&](double height) {
    OverlayDraw vd(view3d->activeViewportId());
    vd.vp.lowerLeft.set(0, 0);
    vd.vp.upperRight.set(400, height);
    legend->viewportDraw(&vd);
    return vd.recorded();
  };
  EXPECT_EQ(draw(400).drawnCount(), 0u);  // view mode 1
  vhSetViewMode(view, 2);
  vhThermalColorMapData map{0.5, 1.5, 4, {}};
  vhSetThermalColorMap(static_cast<vhDocHandle>(doc), &map);
  OverlayGeometry g = draw(400);
  ASSERT_EQ(g.filled.size(), 4u);
  // Step 0 at the bottom: from y 120 up a quarter of the 160 units of the bar.
  VhThermalRampSettings ramp;
  ramp.count = 4;
  const std::uint32_t first = thermalRampColor(ramp, 0);
  EXPECT_EQ(g.filled[0].color, OdCmEntityColor(first & 0xFF, (first >> 8) & 0xFF, (first >> 16) & 0xFF));
  EXPECT_DOUBLE_EQ(g.filled[0].points[1].y, 120.0);
  EXPECT_DOUBLE_EQ(g.filled[0].points[0].y, 160.0);
  EXPECT_DOUBLE_EQ(g.filled[0].points[1].x, 340.0);
  ASSERT_EQ(g.texts.size(), 6u);  // five values and the unit
  EXPECT_EQ(g.texts[0].text, OdString(u"0.50"));
  EXPECT_EQ(g.texts[4].text, OdString(u"1.50"));
  EXPECT_DOUBLE_EQ(g.texts[4].position.y, 120.0 + 160.0 - 12.0);
  EXPECT_EQ(g.texts[5].text, OdString(u"W/m²K"));
  // The default background is dark: the unit and outline white, as the values always are.
  EXPECT_EQ(g.texts[5].color, OdCmEntityColor(255, 255, 255));
  ASSERT_EQ(g.polylines.size(), 1u);
  EXPECT_EQ(g.pushes, 1);
  EXPECT_EQ(g.pops, 1);
  // On a light background the unit and the outline turn black.
  vhViewSetBackColor(view, static_cast<int32_t>(0xFFF0F0F0u));
  g = draw(400);
  EXPECT_EQ(g.texts.back().color, OdCmEntityColor(0, 0, 0));
  EXPECT_EQ(g.polylineColors.back(), OdCmEntityColor(0, 0, 0));
  EXPECT_EQ(g.texts.front().color, OdCmEntityColor(255, 255, 255));
  // Under 240 pixels high: only the transform pushed and popped.
  EXPECT_EQ(draw(239).drawnCount(), 0u);
}

TEST_F(View3dOverlays, LegendLabelsAtEqualAndFallingBounds) {
  ASSERT_NE(add3d(true), nullptr);
  VhDrawableBase* legend = view3d->namedOverlay(OdString(VhThermalColorMapLegendCtrl::kOverlayName));
  ASSERT_NE(legend, nullptr);
  vhSetViewMode(view, 2);
  auto draw = [&] {
    OverlayDraw vd(view3d->activeViewportId());
    vd.vp.lowerLeft.set(0, 0);
    vd.vp.upperRight.set(400, 400);
    legend->viewportDraw(&vd);
    return vd.recorded();
  };
  // The host's setter keeps no span that does not rise: set the ramp on the document's own copy.
  VhThermalRampSettings& ramp = dynamic_cast<VhArchDoc*>(doc)->thermalColorMap();
  ramp.lower = ramp.upper = 1.0f;
  OverlayGeometry g = draw();
  ASSERT_EQ(g.texts.size(), 2u);  // one value at the bottom, and the unit
  EXPECT_EQ(g.texts[0].text, OdString(u"1.00"));
  EXPECT_DOUBLE_EQ(g.texts[0].position.y, 120.0);
  ramp.lower = 2.0f;
  g = draw();
  ASSERT_EQ(g.texts.size(), 1u);  // the unit only
  EXPECT_EQ(g.filled.size(), std::size_t(ramp.count));
  ramp.count = 0;
  g = draw();
  EXPECT_TRUE(g.filled.empty());
  EXPECT_EQ(g.polylines.size(), 1u);
}

}  // namespace

namespace {

bool nearPixel(HWND window, int x, int y, const Rgb& c, int reach = 1) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (windowPixel(window, x + dx, y + dy) == c) return true;
  return false;
}

TEST_F(View3dOverlays, DeviceShowsTheCubeAndTheOrbitGuides) {
  ASSERT_NE(add3d(), nullptr);
  vhSet3DView(view, 0);
  vhToggle3DViewCubeCtrl(view, 1);
  vhToggle3DOrbitCtrl(view, 1);
  vhViewUpdate(view);
  const int cx = 48, cy = kWindowSide - 48;
  // In wireframe the cube shows its blue edges and letters.
  int blue = 0;
  for (int y = cy - 25; y <= cy + 25; ++y)
    for (int x = cx - 25; x <= cx + 25; ++x) blue += windowPixel(window, x, y) == Rgb{0, 0, 255} ? 1 : 0;
  EXPECT_GT(blue, 20);
  // Shaded, its grey faces.
  vhSetRenderMode(view, 3);
  vhViewUpdate(view);
  EXPECT_EQ(windowPixel(window, cx + 15, cy + 15), (Rgb{200, 200, 200}));
  // Under the pointer the region turns green.
  vhViewOnMouseMove(view, cx + 15, cy + 15);
  vhViewUpdate(view);
  EXPECT_EQ(windowPixel(window, cx + 15, cy + 15), (Rgb{0, 255, 0}));
  // The guide circle: a quarter of the 200-pixel side about the centre, the sphere in the middle.
  EXPECT_TRUE(nearPixel(window, 150, 100, Rgb{0, 255, 0}));
  EXPECT_TRUE(nearPixel(window, 100, 50, Rgb{0, 255, 0}));
  EXPECT_FALSE(nearPixel(window, 130, 130, Rgb{0, 255, 0}, 2));
  // The shaded sphere is lit: green, not exactly full green.
  const Rgb sphere = windowPixel(window, 100, 100);
  EXPECT_GT(sphere.g, 100);
  EXPECT_LT(sphere.r + sphere.b, 40);
}

TEST_F(View3dOverlays, DeviceShowsTheLegendBands) {
  ASSERT_NE(add3d(true), nullptr);
  // A window tall enough for the bar: 400 pixels less 240.
  HWND tall = vhwinCreateSurface(300, 400, nullptr, nullptr);
  windows.push_back(tall);
  vhViewHandle plan = vhAddView(doc, viewData(kPlanName, tall), 0, buffer);
  ASSERT_NE(plan, nullptr) << text(buffer);
  const vhRect whole{0, 0, 300, 400};
  vhViewResize(plan, &whole);
  vhSetViewMode(plan, 2);
  vhThermalColorMapData map{0.5, 1.5, 4, {}};
  vhSetThermalColorMap(static_cast<vhDocHandle>(doc), &map);
  vhToggleAzimuthCtrl(plan, 0);
  vhViewUpdate(plan);
  VhThermalRampSettings ramp;
  ramp.count = 4;
  // The bar from x 240 to 290, rows 280 (bottom, step 0) up to 120, 40 rows a step; the labels
  // sit at its left edge, so the bands are probed at their right half.
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t w = thermalRampColor(ramp, i);
    const Rgb expected{int(w & 0xFF), int((w >> 8) & 0xFF), int((w >> 16) & 0xFF)};
    EXPECT_EQ(windowPixel(tall, 280, 280 - 40 * i - 20), expected) << i;
  }
  vhDestroyView(plan);
}

}  // namespace
