/*
 * Sets up the drawing library once for the whole test program and supplies the helpers that
 * element tests draw and store with. A global test environment registers the element classes
 * before the first test and removes them after the last one. The recording classes stand in for a
 * real view: they keep each shell together with the drawing attributes in force at that moment.
 * Other helpers create databases, append entities and run an external script over a DXF file.
 */
#include "elements_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "element_host_fixture.h"
#include "elements/element_wall_owner_services.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_grip_app_data.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_obstruction_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "elements/vh_selectable_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_solid_obj.h"
#include "elements/vh_thermal_bridge_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/vh_cad_settings.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbSystemServices.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdStaticRxObject.h"
#include "structures/vh_arch_settings.h"

namespace {

ExSystemServices g_system;
OdStaticRxObject<ExHostAppServices> g_host;

class ElementsEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    g_host.disableOutput(true);
    // The library has to be running before any class can be registered with it.
    odInitialize(&g_system);
    odEntsInitialize();
    registerElementsTestDatabase();
    VhCadSettings::rxInit();
    VhArchSettings::rxInit();
    VhLevelObj::rxInit();
    VhSelectableObj::rxInit();
    VhGripAppData::rxInit();
    VhSolidObj::rxInit();
    VhWallObj::rxInit();
    VhThermalBridgeObj::rxInit();
    VhGuestObj::rxInit();
    VhWindowObj::rxInit();
    VhDoorObj::rxInit();
    VhOpaqueModObj::rxInit();
    VhSmallElemObj::rxInit();
    VhSlitObj::rxInit();
    VhObstructionObj::rxInit();
    VhBlockRefObj::rxInit();
    VhRasterImgObj::rxInit();
    VhGeoMapObj::rxInit();
    installElementWallOwnerServices();
  }
  void TearDown() override {
    // The classes are removed in the exact reverse of their registration, so a class goes before
    // those registered ahead of it, such as its bases. The library itself is shut down last.
    VhGeoMapObj::rxUninit();
    VhRasterImgObj::rxUninit();
    VhBlockRefObj::rxUninit();
    VhObstructionObj::rxUninit();
    VhSlitObj::rxUninit();
    VhSmallElemObj::rxUninit();
    VhOpaqueModObj::rxUninit();
    VhDoorObj::rxUninit();
    VhWindowObj::rxUninit();
    VhGuestObj::rxUninit();
    VhThermalBridgeObj::rxUninit();
    VhWallObj::rxUninit();
    VhSolidObj::rxUninit();
    VhGripAppData::rxUninit();
    VhSelectableObj::rxUninit();
    VhLevelObj::rxUninit();
    VhArchSettings::rxUninit();
    VhCadSettings::rxUninit();
    ElementsTestDatabase::rxUninit();
    odUninitialize();
  }
};

// The initialiser runs before main, which is how the environment gets registered without a main of
// its own. GoogleTest takes ownership of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ElementsEnvironment);

// A view with identity transforms and no perspective, so recorded coordinates are the model's own
// and do not depend on a camera.
class FixedViewport : public OdGiViewport {
public:
  OdGeMatrix3d getModelToEyeTransform() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d getEyeToModelTransform() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d getWorldToEyeTransform() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d getEyeToWorldTransform() const override { return OdGeMatrix3d(); }
  bool isPerspective() const override { return false; }
  bool doPerspective(OdGePoint3d&) const override { return false; }
  bool doInversePerspective(OdGePoint3d&) const override { return false; }
  void getNumPixelsInUnitSquare(const OdGePoint3d&, OdGePoint2d& density, bool) const override {
    // One pixel per drawing unit, so a size in pixels equals the same size in units.
    density = OdGePoint2d(1.0, 1.0);
  }
  OdGePoint3d getCameraLocation() const override { return OdGePoint3d(0, 0, 1); }
  OdGePoint3d getCameraTarget() const override { return OdGePoint3d(); }
  OdGeVector3d getCameraUpVector() const override { return OdGeVector3d(0, 1, 0); }
  OdGeVector3d viewDir() const override { return OdGeVector3d(0, 0, 1); }
  OdUInt32 viewportId() const override { return 0; }
  OdInt16 acadWindowId() const override { return 0; }
  void getViewportDcCorners(OdGePoint2d& ll, OdGePoint2d& ur) const override {
    ll = OdGePoint2d(-1, -1);
    ur = OdGePoint2d(1, 1);
  }
  bool getFrontAndBackClipValues(bool& f, bool& b, double&, double&) const override {
    // False for both flags means no clipping planes, so the two distances are left untouched.
    f = b = false;
    return false;
  }
};

FixedViewport g_viewport;

}  // namespace

// Returns what the script prints to standard output; its exit status is not passed on. The script
// is found below VHCAD_SOURCE_DIR, or below the working directory if that is not set. A pipe that
// cannot be opened gives an empty string.
std::string checkHatchDxf(const std::string& dxfPath) {
  const char* root = std::getenv("VHCAD_SOURCE_DIR");
  const std::string command =
      "/usr/bin/python3 " + std::string(root ? root : ".") + "/tests/elements/check_hatch_dxf.py " + dxfPath;
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    // Output longer than the buffer arrives in pieces of up to 255 characters, which are joined
    // again in out.
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    pclose(pipe);
  }
  return out;
}

// Comes from the plain services, so this database has no element host; tests that need one use
// HostedDrawing.
OdDbDatabasePtr newElementsTestDatabase() { return g_host.createDatabase(true, OdDb::kMetric); }
OdDbHostAppServices& elementsTestHost() { return g_host; }

OdDbObjectId appendToModelSpace(OdDbDatabase* db, OdDbEntity* pEntity) {
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  const OdDbObjectId layer = pEntity->layerId();  // a layer the entity was made on stays
  pEntity->setDatabaseDefaults(db);
  // setDatabaseDefaults puts the entity on the drawing's current layer, so the id read beforehand
  // is set again. A null id means the entity had no layer yet, and it keeps the default.
  if (!layer.isNull()) pEntity->setLayer(layer);
  return ms->appendOdDbEntity(pEntity);
}

void ShellRecordingGeometry::shell(OdInt32 nv, const OdGePoint3d* v, OdInt32 nf, const OdInt32* f,
                                   const OdGiEdgeData* e, const OdGiFaceData* fd, const OdGiVertexData* vd) {
  // The base class has to record first, because shells.back() below is then the shell of this very
  // call.
  RecordingGeometry::shell(nv, v, nf, f, e, fd, vd);
  DrawnShell d;
  d.shell = shells.back();
  // The colours come as a bare pointer without a length, so the number of recorded edge
  // visibilities says how many to copy. They are copied because the caller's array need not
  // outlive the call.
  if (e != nullptr && e->trueColors() != nullptr)
    d.edgeTrueColors.assign(e->trueColors(), e->trueColors() + d.shell.edgeVisibility.size());
  // The attributes are read now, since the drawing code may change them before its next shell.
  d.color = traits_->trueColor();
  d.transparency = traits_->transparency();
  d.fill = traits_->fillType();
  d.drawFlags = traits_->drawFlags();
  d.layer = traits_->layer();
  d.lineType = traits_->lineType();
  drawn.push_back(std::move(d));
}

RecordingViewportDraw::RecordingViewportDraw(OdDbStub* viewportId) : viewportId_(viewportId), geometry_(&traits) {}
RecordingViewportDraw::~RecordingViewportDraw() = default;
// Every recorder shares this one viewport, whatever id it was made with; the viewport has no state
// that tests could disturb.
OdGiViewport& RecordingViewportDraw::viewport() const { return g_viewport; }
