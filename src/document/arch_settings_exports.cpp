// The host's architecture settings functions: thermal colour map, intervention colours, bridge
// and AC colours, AC default joints, roof slope width method, room view mode and view modes.
// Values the settings could not use (non-finite numbers, empty scales, modes that do not fit in
// their byte) are refused and change nothing.
#include <cmath>

#include "document/arch_export_guard.h"
#include "elements/thermal_ramp.h"
#include "engine/open_as.h"
#include "views/vh_view_base.h"
#include "vhcad/vh_building.h"

namespace {
constexpr std::uint32_t kLightBridgeColor = 0xC8C0C0C0u;
constexpr std::uint32_t kDarkBridgeColor = 0xC8808080u;
constexpr std::int32_t kBridgeWithoutColor = 7;
constexpr std::uint16_t kNoViewMode = 0xFFFF;
}  // namespace

VH_EXPORT void vhSetThermalColorMap(vhDocHandle doc, const vhThermalColorMapData* record) {
  VhArchDoc* d = asArchDocument(doc);
  if (!d || !record) return;
  const auto lower = static_cast<float>(record->lowerBound);
  const auto upper = static_cast<float>(record->upperBound);
  // The colour of a transmittance divides by the span and indexes by the steps: both must be
  // there, the span must rise, and NaN must never reach a colour.
  if (!isUsableThermalRamp(record->stepCount, lower, upper)) return;
  ExportGuard::silent("vhSetThermalColorMap").run([&] {
    VhThermalRampSettings& params = d->thermalColorMap();
    params.lower = lower;
    params.upper = upper;
    params.count = record->stepCount;
    withArchSettings("vhSetThermalColorMap", doc, OdDb::kForWrite, false, [&](VhArchSettings& s, VhArchDoc&) {
      s.setThermalLowerBound(lower);
      s.setThermalUpperBound(upper);
      s.setThermalStepCount(record->stepCount);
      return true;
    });
    d->regenAllViews();
  });
}

VH_EXPORT vhThermalColorMapData vhGetThermalColorMap(vhDocHandle doc) {
  vhThermalColorMapData data{};
  data.stepCount = -1;
  VhArchDoc* d = asArchDocument(doc);
  if (!d) return data;
  const VhThermalRampSettings& params = d->thermalColorMap();
  data.lowerBound = params.lower;
  data.upperBound = params.upper;
  data.stepCount = params.count;
  return data;
}

VH_EXPORT bool vhGetIntervColorMapSetts(vhDocHandle doc, uint8_t* out) {
  if (!out || !asArchDocument(doc)) return false;
  *out = 0;
  return withArchSettings("vhGetIntervColorMapSetts", doc, OdDb::kForRead, false, [&](VhArchSettings& s, VhArchDoc&) {
    *out = s.intervOwnColors() ? 1 : 0;
    return true;
  });
}

VH_EXPORT void vhSetIntervColorMapSetts(vhDocHandle doc, int32_t value) {
  withArchSettings("vhSetIntervColorMapSetts", doc, OdDb::kForWrite, false, [&](VhArchSettings& s, VhArchDoc&) {
    s.setIntervOwnColors(lowByte(value));
    return true;
  });
}

VH_EXPORT bool vhGetThermalBridgesViewColor(vhDocHandle doc, int32_t bridgeType, int32_t* color) {
  if (!color) return false;
  return withArchSettings("vhGetThermalBridgesViewColor", doc, OdDb::kForRead, false, [&](VhArchSettings&, VhArchDoc&) {
    if (bridgeType == kBridgeWithoutColor) return false;
    const bool light = bridgeType >= 1 && bridgeType <= 4;
    *color = static_cast<std::int32_t>(light ? kLightBridgeColor : kDarkBridgeColor);
    return true;
  });
}

VH_EXPORT bool vhGetAcColor(vhDocHandle doc, int32_t code, int32_t* color) {
  if (!color) return false;
  return withArchSettings("vhGetAcColor", doc, OdDb::kForRead, false, [&](VhArchSettings& s, VhArchDoc&) {
    OdUInt32 found = 0;
    if (!s.findAcColor(code, found)) return false;
    *color = static_cast<std::int32_t>(found);
    return true;
  });
}

VH_EXPORT void vhSetAcColor(vhDocHandle doc, int32_t code, int32_t color) {
  withArchSettings("vhSetAcColor", doc, OdDb::kForWrite, false, [&](VhArchSettings& s, VhArchDoc&) {
    s.setAcColor(code, static_cast<OdUInt32>(color));
    return true;
  });
}

VH_EXPORT bool vhGetAcDefJointsData(vhDocHandle doc, vhAcDefJointsData* out) {
  if (!out) return false;
  return withArchSettings("vhGetAcDefJointsData", doc, OdDb::kForRead, false, [&](VhArchSettings& s, VhArchDoc&) {
    const VhAcDefJoints joints = s.acDefJoints();
    out->code1 = joints.code1;
    out->code2 = joints.code2;
    out->value1 = joints.value1;
    out->value2 = joints.value2;
    out->flag = joints.flag ? 1 : 0;
    return true;
  });
}

VH_EXPORT void vhSetAcDefJointsData(vhDocHandle doc, const vhAcDefJointsData* record) {
  if (!record || !std::isfinite(record->value1) || !std::isfinite(record->value2)) return;
  withArchSettings("vhSetAcDefJointsData", doc, OdDb::kForWrite, false, [&](VhArchSettings& s, VhArchDoc&) {
    s.setAcDefJoints({record->code1, record->code2, record->value1, record->value2, record->flag != 0});
    return true;
  });
}

VH_EXPORT uint8_t vhGetRoofSlopeWidthMethod(vhDocHandle doc) {
  VhArchDoc* d = asArchDocument(doc);
  if (!d) return 0;
  return ExportGuard::silent("vhGetRoofSlopeWidthMethod").run(static_cast<uint8_t>(0), [&]() -> uint8_t {
    // The id is looked up again: a settings entry erased since the load is made anew.
    const OdDbObjectId id = d->getArchSettingsId();
    if (id.isNull()) return 0;
    VhArchSettingsPtr settings = openAsOrNull<VhArchSettings>(id);
    return settings.isNull() ? 0 : settings->roofSlopeWidthMethod();
  });
}

VH_EXPORT void vhSetRoofSlopeWidthMethod(vhDocHandle doc, int32_t method) {
  VhArchDoc* d = asArchDocument(doc);
  if (!d) return;
  ExportGuard::silent("vhSetRoofSlopeWidthMethod").run([&] { d->setRoofSlopeWidthMethod(method & 0xFF); });
}

VH_EXPORT void vhSetRoomViewMode(vhDocHandle doc, int32_t mode) {
  VhArchDoc* d = asArchDocument(doc);
  if (!d) return;
  ExportGuard::silent("vhSetRoomViewMode").run([&] {
    d->setRoomViewMode(static_cast<std::uint32_t>(mode & 0xFF));
    d->regenAllViews();
  });
}

// A view handle is looked up in the engine's registry first: a closed view answers like null.
VH_EXPORT void vhSetViewMode(vhViewHandle view, int32_t mode) {
  onView(ExportGuard::silent("vhSetViewMode"), view, [&](VhViewBase& v) {
    if (auto* d = dynamic_cast<VhArchDoc*>(v.document())) d->setViewMode(v, mode & 0xFFFF);
  });
}

VH_EXPORT uint16_t vhGetViewMode(vhViewHandle view) {
  return onView(ExportGuard::silent("vhGetViewMode"), view, kNoViewMode, [&](VhViewBase& v) {
    auto* d = dynamic_cast<VhArchDoc*>(v.document());
    return d ? d->viewMode(v) : kNoViewMode;
  });
}
