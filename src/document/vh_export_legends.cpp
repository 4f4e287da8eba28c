#include "document/vh_export_legends.h"

#include <algorithm>
#include <cstdio>

#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "elements/thermal_ramp.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTable.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbText.h"
#include "structures/structure_key.h"
#include "structures/vh_arch_settings.h"
#include "structures/vh_therm_structure.h"

namespace {

constexpr char16_t kSwatchLayer[] = u"0";
constexpr double kSwatchVerticalInset = 0.04;
constexpr double kMapLabelElevation = 0.001;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kFrameGrey = 0x808080;

// A new block definition of the name in the target's block table; its id.
OdDbObjectId newBlock(OdDbDatabase* target, const char16_t* name) {
  OdDbBlockTablePtr table = openAsOrNull<OdDbBlockTable>(target->getBlockTableId(), OdDb::kForWrite);
  if (table.isNull()) throw OdError(eNullObjectId);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
  block->setName(OdString(name));
  return table->add(block.get());
}

// Draws into one legend block: cells, swatches, frames and texts at the block's own coordinates.
class LegendBlock {
public:
  LegendBlock(OdDbDatabase* target, const char16_t* name, const OdDbObjectId& style, double textHeight)
      : id_(newBlock(target, name)), style_(style), h_(textHeight) {}
  const OdDbObjectId& id() const { return id_; }

  // A closed rectangle from its top-left corner, with its text inset by half a text height.
  void cell(double x, double y, double width, double height, const OdString& text) {
    frame(x, y, width, height, OdCmColor());
    this->text(OdGePoint3d(x + h_ / 2, y - h_ / 2, 0.0), text);
  }
  // One row of cells side by side from x = 0.
  void row(double y, double height, const std::vector<std::pair<double, OdString>>& cells) {
    double x = 0.0;
    for (const auto& [width, text] : cells) {
      cell(x, y, width, height, text);
      x += width;
    }
  }
  // A solid colour rectangle in the column of width a from x = 0 and the row of height c whose top
  // is at f, inset by b across and d down.
  void swatch(std::uint32_t colour, double a, double b, double c, double d, double f) {
    const OdGePoint3d corners[] = {{b, f - d, 0.0}, {a - b, f - d, 0.0}, {a - b, f - c + d, 0.0}, {b, f - c + d, 0.0}};
    appendPolylineWithHatch(id_, OdString(kSwatchLayer), plainColourOf(colour), OdString(kSolidHatchPattern), corners, 4);
  }
  // A closed rectangle without text; a colour of no method keeps the database's default.
  void frame(double x, double y, double width, double height, const OdCmColor& colour) {
    OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(id_, OdDb::kForWrite);
    OdSmartPtr<OdDbPolyline> outline = OdDbPolyline::createObject();
    outline->setDatabaseDefaults(block->database());
    block->appendOdDbEntity(outline);
    if (colour.colorMethod() == OdCmEntityColor::kByColor) outline->setColor(colour);
    outline->setElevation(0.0);
    const OdGePoint2d corners[] = {{x, y}, {x + width, y}, {x + width, y - height}, {x, y - height}};
    for (unsigned i = 0; i < 4; ++i) outline->addVertexAt(i, corners[i], 0.0, -1.0, -1.0);
    outline->setClosed(true);
  }
  // A single-line text, left and top aligned at the point.
  void text(const OdGePoint3d& at, const OdString& value) {
    OdDbBlockTableRecordPtr block = openAsOrNull<OdDbBlockTableRecord>(id_, OdDb::kForWrite);
    OdSmartPtr<OdDbText> label = OdDbText::createObject();
    label->setDatabaseDefaults(block->database());
    block->appendOdDbEntity(label);
    label->setPosition(at);
    label->setAlignmentPoint(at);
    label->setHeight(h_);
    label->setWidthFactor(1.0);
    label->setHorizontalMode(OdDb::kTextLeft);
    label->setVerticalMode(OdDb::kTextTop);
    label->setTextString(value);
    if (!style_.isNull()) label->setTextStyle(style_);
  }

private:
  OdDbObjectId id_;
  OdDbObjectId style_;
  double h_;
};

OdString text(const char* key) { return hostText(key); }

}  // namespace

bool LegendStructures::add(const VhThermStructure* structure) {
  if (!structure) return false;
  for (const VhThermStructure* s : structures_)
    if (s == structure || (s->number == structure->number && s->kind == structure->kind)) return false;
  structures_.push_back(structure);
  return true;
}

int legendKindRank(int kind) {
  switch (kind) {
    case kVhStrWall: case kVhStrDoor: return 1;
    case kVhStrFloor: return 2;
    case kVhStrCeiling: case kVhStrRoof: return 3;
    case kVhStrTransparent: case kVhStrCurtainWall: return 4;
    case kVhStrThermalBridge: return 5;
    case kVhStrSmallElement: return 6;
    case kVhStrSlit: return 7;
    default: return 100;
  }
}

std::vector<const VhThermStructure*> legendOrder(const LegendStructures& structures) {
  std::vector<const VhThermStructure*> out = structures.structures();
  // Equal rank and code are ordered by the structure's key, so that the legend does not depend on
  // the order the elements were met in.
  std::sort(out.begin(), out.end(), [](const VhThermStructure* a, const VhThermStructure* b) {
    const int ra = legendKindRank(a->kind), rb = legendKindRank(b->kind);
    if (ra != rb) return ra < rb;
    const auto ca = static_cast<unsigned>(a->displayCode), cb = static_cast<unsigned>(b->displayCode);
    if (ca != cb) return ca < cb;
    return makeStructureKey(a->number, a->kind) < makeStructureKey(b->number, b->kind);
  });
  return out;
}

OdDbObjectId buildThermStructLegend(OdDbDatabase* target, std::uint8_t options8, const LegendStructures& structures,
                                    const OdDbObjectId& textStyle, double h) {
  const bool ac = (options8 & 0x02) != 0;
  const double t = 2 * h;
  const double last = ac ? 3 * h : 2 * h;
  LegendBlock block(target, kThermStructLegendBlock, textStyle, h);
  block.row(0.0, t, {{t + 6 * h + 50 * h + last, text(ac ? "strVhCadLegendaACStr" : "strVhCadLegendaStrTerm")}});
  const auto fourCells = [&](double y, const OdString& code, const OdString& description, const OdString& tail) {
    block.row(y, t, {{t, OdString()}, {6 * h, code}, {50 * h, description}, {last, tail}});
  };
  double y = -t;
  fourCells(y, text("strVhCadLegendaStrTermCod"), text("strVhCadLegendaStrTermDescr"), OdString());
  for (const VhThermStructure* s : legendOrder(structures)) {
    y -= t;
    fourCells(y, thermStructTypeCode(*s), s->description, ac ? s->codeLetters() : thermStructTypeLabel(*s));
    block.swatch(static_cast<std::uint32_t>(s->colour), t, t / 10, t, kSwatchVerticalInset, y);
  }
  if (!ac) {
    y -= t;
    fourCells(y, OdString(u"-"), text("strNotDisperseStructure"), OdString(u"-"));
    block.swatch(kWhite, t, t / 10, t, kSwatchVerticalInset, y);
  }
  return block.id();
}

OdDbObjectId buildThermalMapLegend(OdDbDatabase* target, const VhThermalRampSettings& ramp,
                                   const OdDbObjectId& textStyle, double c) {
  const int n = ramp.count;
  const double height = 48 * c;
  LegendBlock block(target, kThermalMapLegendBlock, textStyle, c);
  for (int i = n - 1; i >= 0; --i)
    block.swatch(thermalRampColor(ramp, i), 6 * c, 0.0, height / n, 0.0, -(n - 1 - i) * height / n);
  OdCmColor grey;
  grey.setRGB(kFrameGrey >> 16 & 0xFF, kFrameGrey >> 8 & 0xFF, kFrameGrey & 0xFF);
  block.frame(0.0, 0.0, 6 * c, height, grey);
  // From the upper bound down in quarters of the range, in single precision. A step that does not
  // lower the value (equal bounds, or bounds whose quarter is lost to rounding) ends the labels
  // after the one written.
  const float step = (ramp.upper - ramp.lower) / 4.0f;
  float v = ramp.upper;
  for (int k = 0; v >= ramp.lower; ++k) {
    char label[64];
    std::snprintf(label, sizeof label, "%.2f", static_cast<double>(v));
    block.text(OdGePoint3d(c / 2, k == 0 ? 0.0 : 1.5 * c - k * 12 * c, kMapLabelElevation), OdString(label));
    const float next = v - step;
    if (!(next < v)) break;
    v = next;
  }
  block.text(OdGePoint3d(c / 2, -(1.5 * c + height), kMapLabelElevation), OdString(u"W/m\u00B2K"));
  return block.id();
}

OdDbObjectId buildAcLegend(OdDbDatabase* target, const VhArchSettings* settings, const OdDbObjectId& textStyle,
                           double h) {
  if (!target || !settings) return OdDbObjectId();
  const double g = 2 * h;
  LegendBlock block(target, kAcLegendBlock, textStyle, h);
  block.row(0.0, g, {{35 * h + g, text("strVhCadLegendaAC")}});
  block.row(-g, g, {{g, OdString()}, {35 * h, OdString()}});
  struct Category {
    const char* key;
    OdInt32 code;
  };
  const Category categories[] = {{"strVhCadLegendaACFacade", 2},
                                 {"strVhCadLegendaACDivider", 1},
                                 {"strVhCadLegendaACDividerFacade", 3},
                                 {"strVhCadLegendaACNeutral", 0}};
  double y = -g;
  for (const Category& category : categories) {
    y -= g;
    block.row(y, g, {{g, OdString()}, {35 * h, text(category.key)}});
    // A code the settings keep no colour for shows white.
    OdUInt32 colour = kWhite;
    if (!settings->findAcColor(category.code, colour)) colour = kWhite;
    block.swatch(colour, g, g / 10, g, kSwatchVerticalInset, y);
  }
  return block.id();
}
