// Frames per second of the off-screen OpenGL device at 1280 x 800: a plan of 10,000 polylines
// and 1,000 translucent filled polygons, and a 3D scene of 2,000 shaded boxes (shells). Mode 1:
// each frame is an update after invalidate; mode 0: an update with nothing changed; mode 2: the
// camera moves (the plan pans, the boxes turn); mode 3: the camera moves and the window's pixels
// are read after each update, so each frame is finished and copied before the next begins.
// BM_ShellsVectorizedHeadless: the 2,000 boxes vectorized once through a device without a
// window (a module of the bench's own, as a headless export builds it), the triangles counted.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "od/gi/OdGiDrawableImpl.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/gi/OdGiGeometrySimplifier.h"
#include "od/gs/OdGsBaseModule.h"
#include "od/gs/OdGsModule.h"
#include "od/rx/OdRxPseudoStaticModule.h"
#include "od/rx/OdInitialize.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdRxSystemServices.h"
#include "od/gs/OdGsSelectionReactor.h"
#include "od/rx/OdRxVariantValue.h"
#include "win/WinSurface.h"
#include "win/WinWindow.h"

namespace {

// Measures redraw, picking and vectorizing of two generated scenes, a flat plan and a field of
// boxes. Each scene is a single drawable that holds plain coordinates and issues them again in
// worldDraw. makeScene joins window, device and view around it, the benchmark then aims the
// camera, and runFrames repeats the frame in the chosen mode and destroys the window. The headless
// benchmark goes round the window by registering its own module, whose view counts triangles where
// another would draw them.
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kPolylines = 10000;
constexpr int kPolygons = 1000;
constexpr int kShells = 2000;

struct Polyline {
  std::vector<OdGePoint3d> pts;
};

class PlanDrawable : public OdGiDrawableImpl<> {
public:
  std::vector<Polyline> lines;
  std::vector<Polyline> fills;
  // Traits stay in force until changed, so the order matters: the lines go out before fill and
  // transparency are set and remain opaque. Returning true tells the caller that no separate
  // drawing per viewport is needed.
  bool worldDraw(OdGiWorldDraw* wd) const override {
    OdGiSubEntityTraits& t = wd->subEntityTraits();
    t.setTrueColor(OdCmEntityColor(220, 220, 220));
    for (const Polyline& l : lines) wd->geometry().polyline(static_cast<OdInt32>(l.pts.size()), l.pts.data());
    t.setFillType(kOdGiFillAlways);
    // An alpha of 96 out of 255 is about 38 percent opaque, so overlapping polygons have to be
    // blended.
    t.setTransparency(OdCmTransparency(OdUInt8(96)));
    t.setTrueColor(OdCmEntityColor(40, 120, 220));
    for (const Polyline& f : fills) wd->geometry().polygon(static_cast<OdInt32>(f.pts.size()), f.pts.data());
    return true;
  }
};

class BoxesDrawable : public OdGiDrawableImpl<> {
public:
  std::vector<OdGePoint3d> corners;  // one per box
  bool worldDraw(OdGiWorldDraw* wd) const override {
    // Each face is a vertex count followed by its indices, so six quads take 6 x 5 = 30 numbers.
    // The winding turns the normals outward: the bottom runs 0, 3, 2, 1, clockwise from above, and
    // the top 4, 5, 6, 7, counter-clockwise.
    static const OdInt32 faces[] = {4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4,
                                    4, 2, 3, 7, 6, 4, 1, 2, 6, 5, 4, 0, 4, 7, 3};
    wd->subEntityTraits().setTrueColor(OdCmEntityColor(200, 160, 120));
    for (const OdGePoint3d& c : corners) {
      // Vertices 0 to 3 go round the base and 4 to 7 repeat them 3 higher, so vertex k + 4 stands
      // above vertex k. The face list relies on this order.
      const OdGePoint3d v[] = {c, c + OdGeVector3d(1, 0, 0), c + OdGeVector3d(1, 1, 0), c + OdGeVector3d(0, 1, 0),
                               c + OdGeVector3d(0, 0, 3), c + OdGeVector3d(1, 0, 3), c + OdGeVector3d(1, 1, 3),
                               c + OdGeVector3d(0, 1, 3)};
      wd->geometry().shell(8, v, 30, faces);
    }
    return true;
  }
};

// Has no destructor that closes the window: whoever finishes with the scene calls DestroyWindow,
// as runFrames and BM_PlanPick do.
struct Scene {
  HWND window = nullptr;
  OdGsDevicePtr device;
  OdGsViewPtr view;
};

OdGsModulePtr deviceModule() {
  // Static because the runtime goes on using the services after odInitialize returns.
  static OdRxSystemServices services;
  // The initialiser runs once, on the first call, and registers the device modules before
  // loadModule below looks one up by name.
  static const bool started = [] {
    odgsRegisterDeviceModules();
    odInitialize(&services);
    return true;
  }();
  (void)started;
  return OdGsModule::cast(odrxDynamicLinker()->loadModule("WinOpenGL.txv").get());
}

Scene makeScene(OdGiDrawable* drawable, OdGsView::RenderMode mode) {
  Scene s;
  s.window = vhwinCreateSurface(kWidth, kHeight, nullptr, nullptr);
  s.device = deviceModule()->createDevice();
  // The window handle travels as a 64-bit integer, since the property takes a variant value and
  // not a pointer.
  s.device->properties()->putAt("WindowHWND", OdRxVariantValue(OdInt64(reinterpret_cast<std::intptr_t>(s.window))));
  s.device->onSize(OdGsDCRect(0, kWidth, 0, kHeight));
  s.view = s.device->createView();
  s.device->addView(s.view.get());
  s.view->setMode(mode);
  s.view->add(drawable, nullptr);
  return s;
}

OdSmartPtr<PlanDrawable> makePlan() {
  // Attaching takes over the reference the new object starts with. Adding another would leave the
  // count one too high and the object would not be freed.
  OdSmartPtr<PlanDrawable> plan(new OdRxObjectImpl<PlanDrawable>(), kOdRxObjAttach);
  // The fixed seed gives repeated runs the same scene, so their times can be compared.
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> pos(0.0, 100.0), step(-2.0, 2.0);
  for (int i = 0; i < kPolylines; ++i) {
    Polyline l;
    // The factor 0.625 is 800 / 1280, so the starting points fill an area of 100 by 62.5 with the
    // window's proportions.
    OdGePoint3d p(pos(rng), pos(rng) * 0.625, 0.0);
    // Five points: the start and four random steps of up to 2 along each axis.
    for (int k = 0; k < 5; ++k, p += OdGeVector3d(step(rng), step(rng), 0.0)) l.pts.push_back(p);
    plan->lines.push_back(std::move(l));
  }
  for (int i = 0; i < kPolygons; ++i) {
    Polyline f;
    const OdGePoint3d c(pos(rng), pos(rng) * 0.625, 0.0);
    f.pts = {c, c + OdGeVector3d(3, 0, 0), c + OdGeVector3d(3, 2, 0), c + OdGeVector3d(1.5, 3, 0),
             c + OdGeVector3d(0, 2, 0)};
    plan->fills.push_back(std::move(f));
  }
  return plan;
}

OdSmartPtr<BoxesDrawable> makeBoxes() {
  OdSmartPtr<BoxesDrawable> boxes(new OdRxObjectImpl<BoxesDrawable>(), kOdRxObjAttach);
  // Fifty boxes to a row, 2 apart, in 40 rows. The last, number 1999, stands at (98, 78).
  for (int i = 0; i < kShells; ++i) boxes->corners.emplace_back((i % 50) * 2.0, (i / 50) * 2.0, 0.0);
  return boxes;
}

void runFrames(benchmark::State& state, Scene& s, int mode, bool plan) {
  // The first update builds up the scene outside the timing. Without it mode 0 would count that
  // work as part of an unchanged frame.
  s.device->update();
  int frame = 0;
  for (auto _ : state) {
    if (mode == 1) s.device->invalidate();
    if (mode >= 2) {
      // Back and forth, so that the scene stays in view.
      const double step = (frame++ % 2 == 0) ? 1.0 : -1.0;
      if (plan) s.view->dolly(step, 0.0, 0.0);
      else s.view->orbit(0.02 * step, 0.0);
    }
    s.device->update();
    if (mode == 3) benchmark::DoNotOptimize(vhwinGetSurface(s.window)->pixels()[0]);
  }
  // A rate counter divides the iterations by the elapsed time, which is wall time here because of
  // UseRealTime at the registration.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  DestroyWindow(s.window);
}

void BM_PlanUpdate(benchmark::State& state) {
  auto plan = makePlan();
  Scene s = makeScene(plan.get(), OdGsView::k2DOptimized);
  // Aims at the middle of the 100 by 62.5 area. The field of 104 by 65 keeps the window's ratio of
  // 1.6 and leaves a small margin round the starting points.
  s.view->setView(OdGePoint3d(50, 31.25, 10), OdGePoint3d(50, 31.25, 0), OdGeVector3d::kYAxis, 104, 65);
  runFrames(state, s, static_cast<int>(state.range(0)), true);
}

void BM_ShellsUpdate(benchmark::State& state) {
  auto boxes = makeBoxes();
  Scene s = makeScene(boxes.get(), OdGsView::kFlatShaded);
  s.view->setView(OdGePoint3d(-40, -60, 80), OdGePoint3d(50, 40, 0), OdGeVector3d::kZAxis, 160, 100);
  runFrames(state, s, static_cast<int>(state.range(0)), false);
}

// A one-point pick in the middle of the plan, through a reactor that takes every path.
void BM_PlanPick(benchmark::State& state) {
  struct Count : OdGsSelectionReactor {
    int paths = 0;
    OdUInt32 selected(const OdGiPathNode&, const OdGiViewport&) override {
      ++paths;
      // Continuing after each hit makes the pick visit the remaining candidates as well, so the
      // full cost is measured.
      return kContinue;
    }
  };
  auto plan = makePlan();
  Scene s = makeScene(plan.get(), OdGsView::k2DOptimized);
  s.view->setView(OdGePoint3d(50, 31.25, 10), OdGePoint3d(50, 31.25, 0), OdGeVector3d::kYAxis, 104, 65);
  s.device->update();
  const OdGsDCPoint at{kWidth / 2, kHeight / 2};
  Count count;
  for (auto _ : state) s.view->select(&at, 1, &count, OdGsView::kPoint);
  // The reactor is shared by all iterations, so the total is divided to give the paths of one
  // pick.
  state.counters["paths"] = static_cast<double>(count.paths) / static_cast<double>(state.iterations());
  DestroyWindow(s.window);
}

// A view that counts the triangles of what it vectorizes, in world coordinates.
class CountingView : public OdGsBaseVectorizeViewDef, public OdGiGeometrySimplifier {
public:
  std::size_t triangles = 0;
  // The base call comes first because the eye-to-world transform is read afterwards. Using it as
  // the output transform undoes the camera, and naming this object as the destination sends the
  // simplified geometry to triangleOut.
  void beginViewVectorization() override {
    OdGsBaseVectorizer::beginViewVectorization();
    setEyeToOutputTransform(getEyeToWorldTransform());
    setDrawContext(static_cast<OdGsBaseVectorizer*>(this));
    setDestination(static_cast<OdGiGeometrySimplifier*>(this));
  }
  void triangleOut(const OdGePoint3d*, const OdGeVector3d*) override { ++triangles; }
};

class CountingModule : public OdGsBaseModule {
public:
  OdSmartPtr<OdGsBaseVectorizeViewJoin> createViewObject() override {
    return OdSmartPtr<OdGsBaseVectorizeViewJoin>(
        static_cast<OdGsBaseVectorizeViewJoin*>(new OdRxObjectImpl<CountingView>()), kOdRxObjAttach);
  }

protected:
  OdSmartPtr<OdGsBaseVectorizeDevice> createDeviceObject() override {
    return OdSmartPtr<OdGsBaseVectorizeDevice>(
        static_cast<OdGsBaseVectorizeDevice*>(new OdRxObjectImpl<OdGsBaseVectorizeDevice>()), kOdRxObjAttach);
  }
};

void BM_ShellsVectorizedHeadless(benchmark::State& state) {
  // Called for its side effect of starting the runtime, which the registration below needs. The
  // returned module is not used.
  deviceModule();
  auto boxes = makeBoxes();
  OdRxPseudoStaticModule<CountingModule>::registerModule(OdString("BenchCountingModule"));
  OdGsModulePtr module = OdGsModule::cast(odrxDynamicLinker()->loadModule("BenchCountingModule").get());
  OdGsDevicePtr device = module->createDevice();
  OdGsViewPtr view = device->createView();
  view->setMode(OdGsView::kFlatShaded);
  view->setView(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 1, 0), OdGeVector3d::kXAxis, 1.0, 1.0);
  device->addView(view.get());
  view->add(boxes.get(), nullptr);
  device->onSize(OdGsDCRect(0, 1000, 1000, 0));
  // The device returns the general view type. The cast reaches the counter, as createViewObject
  // above makes CountingView objects.
  auto* counting = dynamic_cast<CountingView*>(view.get());
  for (auto _ : state) {
    // Reset on each pass so that the reported number belongs to one update and is not a sum over
    // the iterations.
    counting->triangles = 0;
    device->update();
  }
  state.counters["triangles"] = static_cast<double>(counting->triangles);
}

}  // namespace

BENCHMARK(BM_ShellsVectorizedHeadless)->Unit(benchmark::kMillisecond);
// Wall time is used because the device may do part of a frame outside the benchmark's own thread,
// which processor time would miss.
BENCHMARK(BM_PlanUpdate)->ArgName("mode")->Arg(1)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanPick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellsUpdate)->ArgName("mode")->Arg(1)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
