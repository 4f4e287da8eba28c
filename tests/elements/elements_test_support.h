#pragma once
// What the element tests share: the platform started once with the element classes registered,
// a database of the tests, and a viewport draw that records the shells and polylines drawn with
// the traits they were drawn with.

#include <string>
#include <vector>

#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/gi/OdGiViewportDraw.h"
#include "recording_geometry.h"

OdDbDatabasePtr newElementsTestDatabase();
// What the ezdxf checker (tests/elements/check_hatch_dxf.py) reads from a DXF file, one fact a
// line.
std::string checkHatchDxf(const std::string& dxfPath);
OdDbHostAppServices& elementsTestHost();
// Appends the entity to model space of db with the database's defaults (a layer it has stays);
// its id.
OdDbObjectId appendToModelSpace(OdDbDatabase* db, OdDbEntity* pEntity);

// One shell as drawn: what RecordedShell keeps plus the edge colours and the traits in force.
struct DrawnShell {
  RecordedShell shell;
  std::vector<OdCmEntityColor> edgeTrueColors;
  OdCmEntityColor color;
  OdCmTransparency transparency;
  OdGiFillType fill = kOdGiFillNever;
  OdUInt32 drawFlags = 0;
  OdDbStub* layer = nullptr;
  OdDbStub* lineType = nullptr;
};

class ShellRecordingGeometry : public RecordingGeometry {
public:
  explicit ShellRecordingGeometry(const RecordingTraits* traits) : RecordingGeometry(traits), traits_(traits) {}
  void shell(OdInt32 nv, const OdGePoint3d* v, OdInt32 nf, const OdInt32* f, const OdGiEdgeData* e,
             const OdGiFaceData* fd, const OdGiVertexData* vd) override;

  std::vector<DrawnShell> drawn;

private:
  const RecordingTraits* traits_;
};

// A viewport draw of the viewport record `viewportId` (null: a view without one).
class RecordingViewportDraw : public OdGiViewportDraw {
public:
  explicit RecordingViewportDraw(OdDbStub* viewportId = nullptr);
  ~RecordingViewportDraw() override;
  OdGiGeometry& rawGeometry() const override { return geometry_; }
  OdGiViewportGeometry& geometry() const override { return geometry_; }
  OdGiSubEntityTraits& subEntityTraits() const override { return traits; }
  OdGiViewport& viewport() const override;
  OdDbStub* viewportObjectId() const override { return viewportId_; }
  bool regenAbort() const override { return abort; }

  bool abort = false;
  mutable RecordingTraits traits;
  ShellRecordingGeometry& recorded() const { return geometry_; }

private:
  OdDbStub* viewportId_;
  mutable ShellRecordingGeometry geometry_;
};
