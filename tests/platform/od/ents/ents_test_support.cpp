/*
 * Gives the entity tests their platform start, a metric database, a way to put an entity in model
 * space, and a world draw that records instead of drawing. An entity's worldDraw asks
 * RecordingWorldDraw for its geometry and traits, and both come from one Impl. Geometry calls
 * arrive in Impl, which applies the pushed transforms, reads the current colour and fill, and
 * appends a DrawnPrimitive to the owner's list. Nested drawables go through the same owner, so
 * their output lands in the same list in drawing order.
 */
#include "ents_test_support.h"

#include "../platform_environment.h"

#include <gtest/gtest.h>

#include <vector>

#include "od/db/OdDbBlockTableRecord.h"
#include "od/ents/OdDbEntsModule.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/gi/OdGiDrawable.h"
#include "od/gi/OdGiStoredSubEntityTraits.h"

namespace {

// Initialising this variable registers the environment and hands over odEntsInitialize as its
// afterStart step, so a test file gets it by linking this one. Nothing reads the pointer, hence
// the attribute.
[[maybe_unused]] ::testing::Environment* const g_env = addPlatformEnvironment({.afterStart = [] { odEntsInitialize(); }});

// Traits the entities set while they draw; the tests do not look at them.
using NullTraits = OdGiStoredSubEntityTraits;

}  // namespace

struct RecordingWorldDraw::Impl : public OdGiWorldGeometry {
  explicit Impl(RecordingWorldDraw& owner) : m_owner(owner) {}
  // The recorder that owns this object. The reference stays good because the recorder deletes the
  // Impl in its own destructor.
  RecordingWorldDraw& m_owner;
  // Shared by the entity and its nested drawables; add reads colour and fill from it at the moment
  // a primitive arrives.
  NullTraits traits;
  std::vector<OdGeMatrix3d> stack;

  // Multiplies in push order, with the outermost transform on the left and the last pushed one on
  // the right, next to the points.
  OdGeMatrix3d current() const {
    OdGeMatrix3d m;
    for (const OdGeMatrix3d& t : stack) m = m * t;
    return m;
  }
  // Returns a reference into the owner's vector so that the caller can fill in radius, sweep or
  // text. It holds until the next add, which may move the vector's storage. With n = 0 the pts
  // pointer is not read.
  DrawnPrimitive& add(const char* kind, OdInt32 n, const OdGePoint3d* pts) {
    DrawnPrimitive p;
    p.kind = kind;
    p.color = traits.trueColor();
    p.filled = traits.fillType() == kOdGiFillAlways;
    const OdGeMatrix3d m = current();
    for (OdInt32 i = 0; i < n; ++i) p.points.push_back(m.transformPoint(pts[i]));
    m_owner.primitives.push_back(p);
    return m_owner.primitives.back();
  }
  // The centre goes through the transforms, while the radius is stored as passed.
  void circle(const OdGePoint3d& c, double r, const OdGeVector3d&) override { add("circle", 1, &c).radius = r; }
  void polyline(OdInt32 n, const OdGePoint3d* pts, const OdGeVector3d*, OdGsMarker) override {
    add("polyline", n, pts);
  }
  void polygon(OdInt32 n, const OdGePoint3d* pts) override { add("polygon", n, pts); }
  void shell(OdInt32 n, const OdGePoint3d* pts, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
             const OdGiVertexData*) override {
    add("shell", n, pts);
  }
  void mesh(OdInt32 rows, OdInt32 cols, const OdGePoint3d* pts, const OdGiEdgeData*, const OdGiFaceData*,
            const OdGiVertexData*) override {
    add("mesh", rows * cols, pts);
  }
  void circularArc(const OdGePoint3d& c, double r, const OdGeVector3d&, const OdGeVector3d& start, double sweep,
                   OdGiArcType) override {
    // An arc is recorded as its centre and the centre plus the start vector, in that order; tests
    // read points[0] as the centre.
    const OdGePoint3d pts[2] = {c, c + start};
    DrawnPrimitive& p = add("arc", 2, pts);
    p.radius = r;
    p.sweep = sweep;
  }
  void text(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d&, const OdChar* msg, OdInt32 length,
            bool, const OdGiTextStyle*) override {
    // A negative length means the text runs to its terminating zero.
    add("text", 1, &position).text = length < 0 ? OdString(msg) : OdString(msg, length);
  }
  void text(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d&, double, double, double,
            const OdString& msg) override {
    add("text", 1, &position).text = msg;
  }
  void rasterImageDc(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v, const OdGiRasterImage*,
                     bool) override {
    // The two edge vectors are turned into corner points first, so that the transforms'
    // translation applies to them correctly.
    const OdGePoint3d pts[3] = {origin, origin + u, origin + v};
    add("image", 3, pts);
  }
  void draw(const OdGiDrawable* pDrawable) override {
    // The marker comes before the null check and before the nested primitives, so a null drawable
    // is counted too.
    add("draw", 0, nullptr);
    if (!pDrawable) return;
    // Saved because the nested setAttributes writes into the same traits. Without restoring them,
    // whatever the outer entity draws next would be recorded in the nested drawable's colour and
    // fill.
    const OdCmEntityColor color = traits.trueColor();
    const OdGiFillType fill = traits.fillType();
    const OdUInt32 flags = pDrawable->setAttributes(&traits);
    if ((flags & OdGiDrawable::kDrawableIsInvisible) == 0) pDrawable->worldDraw(&m_owner);
    traits.setTrueColor(color);
    traits.setFillType(fill);
  }
  void pushModelTransform(const OdGeMatrix3d& m) override { stack.push_back(m); }
  void popModelTransform() override {
    // A pop without a matching push is ignored, since pop_back on an empty vector is undefined.
    if (!stack.empty()) stack.pop_back();
  }
  OdGeMatrix3d getModelToWorldTransform() const override { return current(); }
  OdGeMatrix3d getWorldToModelTransform() const override { return current().inverse(); }
};

RecordingWorldDraw::RecordingWorldDraw() : m_impl(new Impl(*this)) {}
RecordingWorldDraw::~RecordingWorldDraw() { delete m_impl; }
OdGiGeometry& RecordingWorldDraw::rawGeometry() const { return *m_impl; }
OdGiWorldGeometry& RecordingWorldDraw::geometry() const { return *m_impl; }
OdGiSubEntityTraits& RecordingWorldDraw::subEntityTraits() const { return m_impl->traits; }

int RecordingWorldDraw::count(const std::string& kind) const {
  int n = 0;
  for (const DrawnPrimitive& p : primitives) n += p.kind == kind ? 1 : 0;
  return n;
}

OdDbDatabasePtr newEntsTestDatabase() { return platformTestHost().createDatabase(true, OdDb::kMetric); }

// Opens model space for writing, which lasts until ms goes out of scope on return. The caller
// keeps its own pointer to the entity and has to release it before the entity is opened anew or
// the drawing is written.
OdDbObjectId appendToModelSpace(OdDbDatabase* db, OdDbEntity* pEntity) {
  OdDbBlockTableRecordPtr ms = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  pEntity->setDatabaseDefaults(db);
  return ms->appendOdDbEntity(pEntity);
}
