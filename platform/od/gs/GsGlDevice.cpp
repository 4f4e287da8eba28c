#include "od/gs/GsGlDevice.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/osmesa.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>


#include "od/base/OdError.h"
#include "od/gs/GsGlModel.h"
#include "od/gs/GsGlView.h"
#include "od/gs/OdGsPalette.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdRxVariantValue.h"
#include "win/WinDebugOutput.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace {

constexpr int kPaletteSize = 256;
constexpr int kDepthBits = 24;
constexpr int kStencilBits = 8;
// A redraw of a rectangle this share of the frame or more draws the whole frame.
constexpr double kFullRedrawShare = 0.5;

// Set once the process is ending and the GL library may already have shut down (its own exit
// handlers run before those registered earlier): a device going then leaves GL alone.
std::atomic<bool> g_glEnding{false};
void glEnding() { g_glEnding.store(true); }

// A handle stored as any integer variant.
OdInt64 integerOf(const OdRxVariant& v) {
  switch (v.varType()) {
    case OdRxVariant::kInt16: return v.getInt16();
    case OdRxVariant::kUInt16: return v.getUInt16();
    case OdRxVariant::kInt32: return v.getInt32();
    case OdRxVariant::kUInt32: return v.getUInt32();
    case OdRxVariant::kInt64: return v.getInt64();
    case OdRxVariant::kUInt64: return static_cast<OdInt64>(v.getUInt64());
    default: return 0;
  }
}

}  // namespace

const OdUInt32* GsGlDevice::defaultPalette() { return odcmAcadPalette(0); }

GsGlDevice::GsGlDevice() : m_properties(odrxCreateRxDictionary()), m_rect(0, 0, 0, 0) {
  m_palette.assign(defaultPalette(), defaultPalette() + kPaletteSize);
  OdRxDictionary& p = *m_properties;
  p.putAt("WindowHWND", OdRxVariantValue(OdInt64(0)));
  p.putAt("WindowHDC", OdRxVariantValue(OdInt64(0)));
  p.putAt("DoubleBufferEnabled", OdRxVariantValue(true));
  p.putAt("DiscardBackFaces", OdRxVariantValue(true));
  p.putAt("BlocksCache", OdRxVariantValue(false));
  p.putAt("DynamicSubEntHlt", OdRxVariantValue(false));
  p.putAt("EnableMultithread", OdRxVariantValue(false));
  p.putAt("MaxRegenThreads", OdRxVariantValue(OdUInt16(1)));
  p.putAt("UseOverlays", OdRxVariantValue(true));
  p.putAt("UseVisualStyles", OdRxVariantValue(false));
  // Graphics are recorded in world coordinates, so zooming never needs a regeneration.
  p.putAt("RegenCoef", OdRxVariantValue(1.0));
  p.putAt("BlendingMode", OdRxVariantValue(OdUInt32(0)));
  p.putAt("DrawDragging", OdRxVariantValue(false));
}

GsGlDevice::~GsGlDevice() {
  m_views.clear();
  // Views kept elsewhere outlive the device: they forget it and the buffers its context holds.
  for (GsGlView* view : m_made) view->detachDevice();
  m_made.clear();
  // The window keeps the last frame.
  if (std::shared_ptr<WinSurface> surface = m_presented.lock()) {
    surface->deliverPendingFrame(this);
    surface->dropPendingFrame(this);
  }
  if (m_glContext == nullptr || g_glEnding.load()) return;
  if (m_frameFence != nullptr && makeCurrent()) glDeleteSync(static_cast<GLsync>(m_frameFence));
  // A context still current keeps its framebuffer: release it first.
  if (OSMesaGetCurrentContext() == static_cast<OSMesaContext>(m_glContext))
    OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
  OSMesaDestroyContext(static_cast<OSMesaContext>(m_glContext));
}

bool GsGlDevice::boolProperty(const char* name, bool fallback) const {
  OdRxObjectPtr obj = m_properties->getAt(name);
  OdRxVariant* v = OdRxVariant::cast(obj.get()).get();
  if (v == nullptr || v->varType() != OdRxVariant::kBool) return fallback;
  return v->getBool();
}

void GsGlDevice::setLogicalPalette(const ODCOLORREF* palette, int numColors) {
  if (palette == nullptr || numColors < kPaletteSize) throw OdError(eInvalidInput);
  m_palette.assign(palette, palette + kPaletteSize);
  // Colours are resolved through the palette while recording.
  for (GsGlView* view : m_made) view->invalidateRecords();
  invalidate();
}

void GsGlDevice::releaseBuffer(unsigned buffer) {
  if (buffer != 0) m_releasedBuffers.push_back(buffer);
}

void GsGlDevice::forgetView(GsGlView* view) { m_made.erase(std::remove(m_made.begin(), m_made.end(), view), m_made.end()); }

const ODCOLORREF* GsGlDevice::getLogicalPalette(int& numColors) const {
  numColors = kPaletteSize;
  return m_palette.data();
}

bool GsGlDevice::setBackgroundColor(ODCOLORREF color) {
  m_background = color & 0x00FFFFFF;
  m_valid = false;
  return true;
}

void GsGlDevice::onSize(const OdGsDCRect& outputRect) {
  m_rect = outputRect;
  invalidate();
}

void GsGlDevice::invalidate() {
  m_valid = false;
  for (auto& v : m_views) v->invalidate();
}

bool GsGlDevice::isValid() const {
  if (!m_valid) return false;
  for (const auto& v : m_views)
    if (!v->isValid()) return false;
  return true;
}

OdGsModelPtr GsGlDevice::createModel() {
  return OdGsModelPtr(static_cast<OdGsModel*>(new OdRxObjectImpl<GsGlModel>()), kOdRxObjAttach);
}

OdGsViewPtr GsGlDevice::createView(const OdGsClientViewInfo* pViewInfo, bool) {
  auto* view = new OdRxObjectImpl<GsGlView>();
  view->init(this, pViewInfo);
  m_made.push_back(view);
  return OdGsViewPtr(static_cast<OdGsView*>(view), kOdRxObjAttach);
}

void GsGlDevice::addView(OdGsView* pView) { m_views.add(pView); }
void GsGlDevice::insertView(int viewIndex, OdGsView* pView) { m_views.insert(viewIndex, pView); }
bool GsGlDevice::eraseView(OdGsView* pView) { return m_views.erase(pView); }
bool GsGlDevice::eraseView(int viewIndex) { return m_views.erase(viewIndex); }
OdGsView* GsGlDevice::viewAt(int viewIndex) { return m_views.at(viewIndex); }

bool GsGlDevice::makeCurrent() {
  if (g_glEnding.load()) return false;
  if (m_glContext == nullptr) {
    m_glContext = OSMesaCreateContextExt(OSMESA_RGBA, kDepthBits, kStencilBits, 0, nullptr);
    if (m_glContext == nullptr) {
      OutputDebugStringW(u"GsGlDevice: no OSMesa context\n");
      return false;
    }
    // Registered after the library's own exit handlers (made with its first context), so run
    // before them.
    static const bool registered = std::atexit(glEnding) == 0;
    (void)registered;
  } else if (OSMesaGetCurrentContext() == static_cast<OSMesaContext>(m_glContext)) {
    return true;
  }
  return OSMesaMakeCurrent(static_cast<OSMesaContext>(m_glContext), m_contextPixels, GL_UNSIGNED_BYTE, 1, 1) ==
         GL_TRUE;
}

bool GsGlDevice::ensureFramebuffer(int width, int height) {
  if (m_framebuffer == 0) {
    glGenFramebuffers(1, &m_framebuffer);
    glGenRenderbuffers(1, &m_colorBuffer);
    glGenRenderbuffers(1, &m_depthBuffer);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  if (width == m_glWidth && height == m_glHeight) return true;
  m_frameDrawn = false;
  glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    OutputDebugStringW(u"GsGlDevice: no framebuffer\n");
    m_glWidth = m_glHeight = 0;
    return false;
  }
  m_glWidth = width;
  m_glHeight = height;
  return true;
}

bool GsGlDevice::deliverFrame(std::uint8_t* pixels, int width, int height, int stride, bool intact) {
  if (width != m_glWidth || height != m_glHeight || width <= 0 || stride % 4 != 0 || !makeCurrent()) return false;
  // The surface holding the last delivery needs only what was drawn again since.
  OdGsDCRect read(0, width, 0, height);
  if (intact && !m_undeliveredWhole) read = m_undelivered;
  m_undeliveredWhole = false;
  m_undelivered = OdGsDCRect(0, 0, 0, 0);
  const int w = read.m_max.x - read.m_min.x, h = read.m_max.y - read.m_min.y;
  if (w <= 0 || h <= 0) return true;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
  // GL's rows run bottom to top, the surface's top to bottom.
  glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
  glPixelStorei(GL_PACK_ROW_LENGTH, stride / 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(read.m_min.x, height - read.m_max.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels + static_cast<std::size_t>(read.m_min.y) * stride + static_cast<std::size_t>(read.m_min.x) * 4);
  glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  return true;
}

void GsGlDevice::update(OdGsDCRect* pUpdatedRect) {
  OdRxObjectPtr hwndObj = m_properties->getAt("WindowHWND");
  const OdRxVariant* hv = OdRxVariant::cast(hwndObj.get()).get();
  const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::intptr_t>(hv != nullptr ? integerOf(*hv) : 0));
  std::shared_ptr<WinSurface> surface = hwnd != nullptr ? vhwinGetSurface(hwnd) : nullptr;
  int width = surface ? surface->width() : m_rect.m_max.x - m_rect.m_min.x;
  int height = surface ? surface->height() : std::abs(m_rect.m_max.y - m_rect.m_min.y);
  if (width <= 0 || height <= 0) return;
  // A frame still owed to another window goes there before this one is drawn over it.
  if (std::shared_ptr<WinSurface> owed = m_presented.lock(); owed && owed != surface) {
    owed->deliverPendingFrame(this);
    owed->dropPendingFrame(this);
    m_presented.reset();
  }
  if (!makeCurrent() || !ensureFramebuffer(width, height)) return;

  if (!m_releasedBuffers.empty()) {
    glDeleteBuffers(static_cast<GLsizei>(m_releasedBuffers.size()), m_releasedBuffers.data());
    m_releasedBuffers.clear();
  }
  glViewport(0, 0, width, height);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  // Window pixels are opaque: the clear makes alpha 1 and blending keeps it.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glClearColor(ODGETRED(m_background) / 255.0f, ODGETGREEN(m_background) / 255.0f, ODGETBLUE(m_background) / 255.0f,
               1.0f);
  glClearDepth(1.0);
  const bool discard = boolProperty("DiscardBackFaces", true);
  std::vector<const OdGsView*> views;
  for (const auto& v : m_views) views.push_back(v.get());
  // The buffer holds the last frame of the same views: only where they changed is drawn again,
  // the rest stays. Anything else draws the whole frame.
  bool partial = m_frameDrawn && m_valid && m_frameViews == views && m_frameBackground == m_background &&
                 m_frameDiscard == discard;
  m_frameDrawn = false;
  GsDeviceBox damage;
  for (auto& v : m_views) {
    GsGlView* view = static_cast<GsGlView*>(v.get());
    view->prepare();
    if (!view->damageKnown()) partial = false;
    else damage.add(view->damage());
  }
  OdGsDCRect rect(0, 0, 0, 0);
  if (partial && damage.any) {
    rect = OdGsDCRect(std::max(0, static_cast<int>(std::floor(damage.x0))),
                      std::min(width, static_cast<int>(std::ceil(damage.x1))),
                      std::max(0, static_cast<int>(std::floor(damage.y0))),
                      std::min(height, static_cast<int>(std::ceil(damage.y1))));
    const double w = std::max(0, rect.m_max.x - rect.m_min.x), h = std::max(0, rect.m_max.y - rect.m_min.y);
    if (w * h >= kFullRedrawShare * width * height) partial = false;
  }
  if (!partial) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (auto& v : m_views) static_cast<GsGlView*>(v.get())->render(width, height, discard);
  } else if (rect.m_max.x > rect.m_min.x && rect.m_max.y > rect.m_min.y) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.m_min.x, height - rect.m_max.y, rect.m_max.x - rect.m_min.x, rect.m_max.y - rect.m_min.y);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    for (auto& v : m_views) static_cast<GsGlView*>(v.get())->render(width, height, discard, &rect);
  } else {
    // Nothing changed on the screen: the views only take note that they drew.
    for (auto& v : m_views) static_cast<GsGlView*>(v.get())->render(width, height, discard, &rect);
  }
  // One frame at the most is rasterised while the next is prepared, as with a GPU's two
  // buffers: the software rasteriser would otherwise queue frame after frame, each in memory of
  // its own.
  if (m_frameFence != nullptr) {
    glClientWaitSync(static_cast<GLsync>(m_frameFence), 0, GL_TIMEOUT_IGNORED);
    glDeleteSync(static_cast<GLsync>(m_frameFence));
  }
  m_frameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Rasterising starts; the window's pixels wait for their first reader.
  glFlush();
  if (surface && surface->width() == width && surface->height() == height) {
    surface->setPendingFrame(this);
    m_presented = surface;
  }
  if (!partial) {
    m_undeliveredWhole = true;
  } else if (rect.m_max.x > rect.m_min.x && rect.m_max.y > rect.m_min.y) {
    if (m_undelivered.m_max.x <= m_undelivered.m_min.x || m_undelivered.m_max.y <= m_undelivered.m_min.y) {
      m_undelivered = rect;
    } else {
      m_undelivered = OdGsDCRect(std::min(m_undelivered.m_min.x, rect.m_min.x), std::max(m_undelivered.m_max.x, rect.m_max.x),
                                 std::min(m_undelivered.m_min.y, rect.m_min.y), std::max(m_undelivered.m_max.y, rect.m_max.y));
    }
  }
  m_frameDrawn = true;
  m_frameViews = std::move(views);
  m_frameBackground = m_background;
  m_frameDiscard = discard;
  m_valid = true;
  // The rectangle drawn again: the whole frame, or where the views changed (none: nothing).
  if (pUpdatedRect != nullptr) *pUpdatedRect = partial ? rect : OdGsDCRect(0, width, 0, height);
}
