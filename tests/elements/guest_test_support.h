#pragma once
// What the tests of the wall-hosted elements share: a storey on the stand-in document whose wall
// network also answers the guests of a wall and the rooms along it as the test seeds them, walls
// and structures of the catalogue, and a viewport draw that records every primitive with the
// colour, fill and flags in force.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "element_host_fixture.h"
#include "elements/vh_guest_obj.h"
#include "elements/vh_wall_obj.h"
#include "elements_test_support.h"
#include "od/gi/OdGiWorldDraw.h"
#include "structures/vh_str_opaque.h"
#include "structures/vh_str_trasp.h"

class GuestNetwork : public TestNetwork {
public:
  OdDbObjectIdArray getWallGuests(const OdDbObjectId& wallId) override {
    OdDbObjectIdArray out;
    for (const auto& [wall, guest] : guests)
      if (wall == wallId) out.push_back(guest);
    return out;
  }
  OdDbObjectIdArray getRoomsBoundedBy(const OdDbObjectId& elementId) override {
    const auto it = roomsOf.find(elementId);
    return it == roomsOf.end() ? OdDbObjectIdArray() : it->second;
  }
  std::vector<WallRoomSide> roomsAtWall(const OdDbObjectId& wallId, const OdGePoint2d&) override {
    const auto it = roomSides.find(wallId);
    return it == roomSides.end() ? std::vector<WallRoomSide>() : it->second;
  }
  std::vector<std::pair<OdDbObjectId, OdDbObjectId>> guests;  // (wall, guest)
  std::map<OdDbObjectId, OdDbObjectIdArray> roomsOf;
  std::map<OdDbObjectId, std::vector<WallRoomSide>> roomSides;
};

// A primitive as drawn, with the traits in force.
struct TracedPrimitive {
  enum Kind { kPolyline, kPolygon, kCircle, kArc, kDrawable } kind = kPolyline;
  std::vector<OdGePoint3d> points;  // for circles and arcs: the centre
  double radius = 0.0;
  OdGeVector3d normal, start;
  double sweep = 0.0;
  OdCmEntityColor colour;
  OdGiFillType fill = kOdGiFillNever;
  OdUInt32 flags = 0;
  OdDbStub* layer = nullptr;
  OdDbStub* lineType = nullptr;
  OdUInt8 alpha = 255;
};

class TracingGeometry : public RecordingGeometry {
public:
  // Without traits the primitives carry the default ones.
  explicit TracingGeometry(const RecordingTraits* traits = nullptr)
      : RecordingGeometry(traits), traits_(traits ? traits : &defaults_) {}
  void polyline(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d*, OdGsMarker) override {
    add(TracedPrimitive::kPolyline).points.assign(p, p + n);
  }
  void polygon(OdInt32 n, const OdGePoint3d* p) override { add(TracedPrimitive::kPolygon).points.assign(p, p + n); }
  void circle(const OdGePoint3d& c, double r, const OdGeVector3d& n) override {
    TracedPrimitive& t = add(TracedPrimitive::kCircle);
    t.points = {c};
    t.radius = r;
    t.normal = n;
  }
  void circularArc(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& start, double sweep,
                   OdGiArcType) override {
    TracedPrimitive& t = add(TracedPrimitive::kArc);
    t.points = {c};
    t.radius = r;
    t.normal = n;
    t.start = start;
    t.sweep = sweep;
  }
  void draw(const OdGiDrawable*) override { add(TracedPrimitive::kDrawable); }

  std::vector<TracedPrimitive> of(TracedPrimitive::Kind kind) const {
    std::vector<TracedPrimitive> out;
    for (const TracedPrimitive& t : traced)
      if (t.kind == kind) out.push_back(t);
    return out;
  }
  std::vector<TracedPrimitive> traced;

private:
  TracedPrimitive& add(TracedPrimitive::Kind kind) {
    TracedPrimitive t;
    t.kind = kind;
    t.colour = traits_->trueColor();
    t.fill = traits_->fillType();
    t.flags = traits_->drawFlags();
    t.layer = traits_->layer();
    t.lineType = traits_->lineType();
    t.alpha = traits_->transparency().alpha();
    traced.push_back(t);
    return traced.back();
  }
  RecordingTraits defaults_;
  const RecordingTraits* traits_;
};

class TracingViewportDraw : public RecordingViewportDraw {
public:
  explicit TracingViewportDraw(OdDbStub* viewportId = nullptr) : RecordingViewportDraw(viewportId), traced(&traits) {}
  OdGiGeometry& rawGeometry() const override { return traced; }
  OdGiViewportGeometry& geometry() const override { return RecordingViewportDraw::geometry(); }
  mutable TracingGeometry traced;
};

class TracingWorldDraw : public OdGiWorldDraw {
public:
  TracingWorldDraw() : traced(&traits) {}
  OdGiGeometry& rawGeometry() const override { return traced; }
  OdGiWorldGeometry& geometry() const override { return traced; }
  OdGiSubEntityTraits& subEntityTraits() const override { return traits; }
  mutable RecordingTraits traits;
  mutable TracingGeometry traced;
};

class GuestTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A centred wall from a to b of the width, its side point to the right unless asked for the left.
  OdDbObjectId addWall(const OdGePoint2d& a, const OdGePoint2d& b, double width = 0.3, bool sideLeft = false);
  // Appends the guest and seeds it as a guest of its host.
  OdDbObjectId add(VhGuestObj* guest);
  VhStrTrasp& window(int number, double referenceWidth, int kind = 6);
  VhStrOpaque& opaque(int number, int kind, double thickness);
  VhThermStructure& plain(int number, int kind, int type = 1, int colour = 0);
  void setViewMode(int mode);
  OdDbStub* viewport() const { return static_cast<OdDbStub*>(d.db->getModelSpaceId()); }
  template <class T>
  static OdSmartPtr<T> open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return T::cast(id.openObject(mode).get());
  }

  HostedDrawing d;
  GuestNetwork network;
  OdDbObjectId levelId;
};
