/*
 * Draws model space once through an in-memory vectorizer and turns the triangles it yields into
 * facet text. The entry points at the end check their input and choose a curve tolerance, then
 * vectorizeToStlText builds module, device and view in that order. Nothing is drawn until the
 * device is updated: the view then writes the opening line, notes each drawable's mask and handle,
 * collects its triangles, and writes them all when the view ends. The stream passes from module to
 * view when the view is created, so it has to be set on the module first.
 */
#include "shadows/rendering/shadow_rendering_export.h"

#include <cmath>
#include <string>

#include "elements/vh_shadow_render_entity.h"
#include "engine/open_as.h"
#include "od/base/OdAnsiString.h"
#include "od/base/OdCmEntityColor.h"
#include "od/base/OdDToStr.h"
#include "od/base/OdError.h"
#include "od/base/OdStreamBuf.h"
#include "od/db/OdDbAtomicFileStream.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdDbBaseDatabasePE.h"
#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gs/GsDbDrawables.h"
#include "od/gs/OdGsBaseModule.h"
#include "od/gs/OdGsInitialize.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxPseudoStaticModule.h"
#include "od/rx/OdStaticRxObject.h"

namespace {

// Registration and loading both use this name, which is how the loader finds the class compiled in
// here.
constexpr const char* kModuleName = "StubDeviceModuleText";
constexpr int kOtherFailure = 314;

// Writes the text without its terminating null; the caller supplies the CR LF.
void putLine(OdStreamBuf& out, const OdAnsiString& line) {
  out.putBytes(line.c_str(), static_cast<OdUInt32>(line.getLength()));
}

OdString number(double v) {
  // Negating a zero normal component gives -0.0, which would print with a minus sign; this turns
  // it, and noise such as -1e-11, into plain 0.
  if (std::fabs(v) <= 1e-10) v = 0.0;
  return OdString::fromUtf8(odDToStr(v, 'f', 6, 0));
}

// A degenerate triangle has a cross product of length 0, and dividing by it would give NaN; such a
// vector, or one of non-finite length, becomes the zero vector.
OdGeVector3d unitOrZero(const OdGeVector3d& v) {
  const double len = v.length();
  return len > 0.0 && std::isfinite(len) ? v / len : OdGeVector3d();
}

// The view: routes what the vectorizer draws into the simplifier, in world coordinates.
class StubVectorizeView : public OdGsBaseVectorizeViewDef, public OdGiGeometrySimplifier {
public:
  // Copied in by TryToVectorizeMod before the update, because the drawing reads it through
  // deviation().
  double exportDeviation = 0.0;
  bool option1 = false;
  bool option2 = false;

  void beginViewVectorization() override {
    OdGsBaseVectorizer::beginViewVectorization();
    // Eye-to-world as the output transform cancels the camera, so vertices arrive in world
    // coordinates whatever the view direction.
    setEyeToOutputTransform(getEyeToWorldTransform());
    setDrawContext(static_cast<OdGsBaseVectorizer*>(this));
    // The view is its own destination, which is what brings the geometry to polygonOut below.
    setDestination(static_cast<OdGiGeometrySimplifier*>(this));
  }
  double deviation(int, const OdGePoint3d&) const override { return exportDeviation; }
};

// Collects the facets of the shading bodies.
class OdSTLOutBase : public StubVectorizeView {
public:
  virtual void writeFacet(const StlFacet& facet) = 0;
  virtual void addFacet(const StlFacet& facet) {
    // An empty mask means no month, or a drawable that is no VhShadowRenderEntity.
    if (facet.presence != 0) m_facets.push_back(facet);
  }
  virtual void beginOutput() = 0;
  virtual void endOutput() {
    for (const StlFacet& f : m_facets) writeFacet(f);
  }

  // The stream stays the caller's and must be set before the update, as the output methods use it
  // unchecked.
  void setStream(OdStreamBuf* stream) { m_stream = stream; }

  void beginViewVectorization() override {
    StubVectorizeView::beginViewVectorization();
    beginOutput();
  }
  void endViewVectorization() override {
    // The collected facets go out before the base class closes the view.
    endOutput();
    StubVectorizeView::endViewVectorization();
  }
  // The presence and handle of a drawable stay in force until the next one starts, also for
  // what its container draws after it.
  void doDraw(OdUInt32 flags, const OdGiDrawable* d) override {
    // Cleared first, so that a drawable without a mask does not inherit the one before it.
    m_presence = 0;
    if (d != nullptr) {
      OdDbEntityPtr entity = odgsEntityOf(d);
      if (const auto* render = dynamic_cast<const VhShadowRenderEntity*>(entity.get())) m_presence = render->monthMask();
    }
    m_objectId = d != nullptr ? d->id() : nullptr;
    // Drawing comes last: polygonOut runs inside this call and reads the mask and id just set.
    OdGsBaseVectorizer::doDraw(flags, d);
  }
  void polygonOut(OdInt32 n, const OdGePoint3d* pts, const OdGeVector3d* pNormal) override {
    // Only triangles become facets here; other polygons are left to the simplifier.
    if (n != 3 || pts == nullptr) {
      OdGiGeometrySimplifier::polygonOut(n, pts, pNormal);
      return;
    }
    StlFacet f;
    for (int i = 0; i < 3; ++i) f.vertices[i] = pts[i];
    // For A (0,0,0), B (1,0,0), C (0,1,0) this gives (0,0,-1), which stlFacetText writes as
    // (0,0,1).
    f.normal = unitOrZero(pNormal != nullptr ? *pNormal : (pts[2] - pts[0]).crossProduct(pts[1] - pts[0]));
    f.color = effectiveTraits().trueColor().color();
    f.presence = m_presence;
    f.handle = m_objectId != nullptr ? static_cast<std::uint64_t>(OdDbObjectId(m_objectId).getHandle()) : 0;
    addFacet(f);
  }
  // Polylines give no facets.
  void polylineOut(OdInt32, const OdGePoint3d*) override {}

  // Disambiguation for the two geometry bases.
  using OdGsBaseVectorizer::circle;
  using OdGsBaseVectorizer::polygon;

protected:
  OdStreamBuf* m_stream = nullptr;

private:
  // Kept in drawing order until endOutput.
  std::vector<StlFacet> m_facets;
  std::uint32_t m_presence = 0;
  OdDbStub* m_objectId = nullptr;
};

class OdSTLOutText : public OdSTLOutBase {
public:
  void writeFacet(const StlFacet& facet) override {
    const std::string text = stlFacetText(facet);
    m_stream->putBytes(text.data(), static_cast<OdUInt32>(text.size()));
  }
  void beginOutput() override { putLine(*m_stream, "solid ODA StlExport\r\n"); }
  void endOutput() override {
    // The base writes the facets, so the closing line has to follow it; without facets the text is
    // just the two solid lines.
    OdSTLOutBase::endOutput();
    putLine(*m_stream, "endsolid ODA StlExport\r\n");
  }
};

class StubVectorizeDevice : public OdGsBaseVectorizeDevice {};

class StubDeviceModuleText : public OdGsBaseModule {
public:
  void setStream(OdStreamBuf* stream) { m_stream = stream; }
  OdSmartPtr<OdGsBaseVectorizeViewJoin> createViewObject() override {
    auto* view = new OdRxObjectImpl<OdSTLOutText>();
    view->setStream(m_stream);
    // Attaching takes over the reference the new object already holds; adding another would leak
    // the view.
    return OdSmartPtr<OdGsBaseVectorizeViewJoin>(static_cast<OdGsBaseVectorizeViewJoin*>(view), kOdRxObjAttach);
  }

protected:
  OdSmartPtr<OdGsBaseVectorizeDevice> createDeviceObject() override {
    return OdSmartPtr<OdGsBaseVectorizeDevice>(
        static_cast<OdGsBaseVectorizeDevice*>(new OdRxObjectImpl<StubVectorizeDevice>()), kOdRxObjAttach);
  }

private:
  OdStreamBuf* m_stream = nullptr;
};

// Sets one view up on the drawable and runs the device.
class TryToVectorizeMod {
public:
  virtual ~TryToVectorizeMod() = default;
  virtual void setGiContext(OdGiContext*) {}
  // Only prepares the view; the drawing waits for finish().
  virtual void vectorize(const OdGiDrawable* drawable, OdDbDatabase*, OdGsDevice* device, OdGiContext* context,
                         double deviation, bool option1, bool option2) {
    OdGsViewPtr view = device->createView(nullptr, false);
    if (auto* stub = dynamic_cast<StubVectorizeView*>(view.get())) {
      stub->exportDeviation = deviation;
      stub->option1 = option1;
      stub->option2 = option2;
    }
    view->setMode(OdGsView::kFlatShaded);
    // Looks along +Y with X up.
    view->setView(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), OdGeVector3d::kXAxis, 1.0, 1.0, OdGsView::kParallel);
    device->addView(view.get());
    view->add(const_cast<OdGiDrawable*>(drawable), nullptr);
    device->setUserGiContext(context);
  }
  virtual void finish(OdGsDevice* device) {
    // The whole text reaches the stream during this call.
    device->update(nullptr);
    device->eraseAllViews();
  }
};

// Releases what the set-up took, whichever way it ends.
struct GraphicsUser {
  GraphicsUser() { odgsInitialize(); }
  ~GraphicsUser() { odgsUninitialize(); }
  GraphicsUser(const GraphicsUser&) = delete;
  GraphicsUser& operator=(const GraphicsUser&) = delete;
};

void vectorizeToStlText(OdDbBlockTableRecord* modelSpace, OdStreamBuf* stream, OdDbDatabase* db, double deviation,
                        TryToVectorizeMod& mod) {
  // Declared first so that it is destroyed last, after the other graphics objects here.
  GraphicsUser graphics;
  OdRxPseudoStaticModule<StubDeviceModuleText>::registerModule(OdString(kModuleName));
  OdRxModulePtr loaded = odrxDynamicLinker()->loadModule(OdString(kModuleName));
  auto* module = dynamic_cast<StubDeviceModuleText*>(loaded.get());
  // Also covers a load that returned nothing, since casting null gives null.
  if (module == nullptr) throw OdError(eNotThatKindOfClass);
  module->setStream(stream);
  OdDbBaseDatabasePEPtr pe = OdDbBaseDatabasePE::cast(db);
  if (pe.isNull()) throw OdError(eNotThatKindOfClass);
  OdSmartPtr<OdGiContextForDbDatabase> context = pe->createGiContext(db);
  OdGsDevicePtr device = module->createDevice();
  // Lives on the stack, not freed by reference counting, so the device must let go of it first.
  OdStaticRxObject<GsDbBlockDrawable> drawable;
  drawable.setBlock(modelSpace->objectId());
  mod.setGiContext(context.get());
  mod.vectorize(&drawable, db, device.get(), context.get(), deviation, false, false);
  device->onSize(OdGsDCRect(0, 1000, 1000, 0));  // minimum (0, 1000), maximum (1000, 0)
  mod.finish(device.get());
  // Released by hand: left to scope exit, the device would outlive the drawable declared after it.
  device = nullptr;
  context = nullptr;
  // The module must not keep a pointer to the caller's stream.
  module->setStream(nullptr);
}

}  // namespace

std::string stlFacetText(const StlFacet& f) {
  OdAnsiString line, text;
  // The whole handle: one of 2^31 and above is no negative number.
  text += line.format("   facet objectId %llu\r\n", static_cast<unsigned long long>(f.handle));
  text += line.format("   facet normal %ls %ls %ls\r\n", number(-f.normal.x), number(-f.normal.y), number(-f.normal.z));
  text += "      outer loop\r\n";
  for (const OdGePoint3d& v : f.vertices)
    text += line.format("         vertex %ls %ls %ls\r\n", number(v.x), number(v.y), number(v.z));
  text += "      endloop\r\n";
  OdCmEntityColor color;
  color.setColor(f.color);
  // A colour that is neither true colour nor indexed stays black, #000000.
  unsigned r = 0, g = 0, b = 0;
  if (color.isByColor()) {
    r = color.red();
    g = color.green();
    b = color.blue();
  } else if (color.isByACI()) {
    const OdUInt32 rgb = OdCmEntityColor::lookUpRGB(static_cast<OdUInt8>(color.colorIndex()));
    r = (rgb >> 16) & 0xFF;
    g = (rgb >> 8) & 0xFF;
    b = rgb & 0xFF;
  }
  text += line.format("      color #%02X%02X%02X\r\n", r, g, b);
  std::string presence;
  // The lowest bit ends up rightmost: a mask of 0x0007 reads 0000000000000111.
  for (int bit = 15; bit >= 0; --bit) presence += ((f.presence >> bit) & 1u) != 0 ? '1' : '0';
  text += "      presence ";
  text += presence.c_str();
  text += "\r\n";
  text += "   endfacet\r\n";
  return text.str();
}

int exportShadowRenderingText(OdDbDatabase* pDb, OdStreamBuf* pStream) {
  try {
    // Thrown inside the try, so bad arguments also come back as a code.
    if (pDb == nullptr || pStream == nullptr) throw OdError(eNullPtr);
    OdDbBlockTableRecordPtr modelSpace = openAsOrNull<OdDbBlockTableRecord>(pDb->getModelSpaceId());
    if (modelSpace.isNull()) throw OdError(eNullObjectPointer);
    OdGeExtents3d extents;
    // A hundredth of the model's diagonal: extents of 30 by 40 by 120 have a diagonal of 130 and
    // give 1.3. Without valid extents it stays 0.
    double deviation = 0.0;
    if (modelSpace->getGeomExtents(extents) == eOk && extents.isValidExtents())
      deviation = (extents.maxPoint() - extents.minPoint()).length() / 100.0;
    TryToVectorizeMod mod;
    vectorizeToStlText(modelSpace.get(), pStream, pDb, deviation, mod);
    return 0;
  } catch (const OdError& e) {
    return e.code();
  } catch (...) {
    return kOtherFailure;
  }
}

int writeShadowRenderingFile(OdDbDatabase* pDb, const OdString& path) {
  try {
    OdDbAtomicFileStream stream(path);
    const int result = exportShadowRenderingText(pDb, &stream);
    // An OdError from opening or committing the stream is returned as its code too.
    if (result == 0) stream.commit();
    return result;
  } catch (const OdError& e) {
    return static_cast<int>(e.code());
  }
}
