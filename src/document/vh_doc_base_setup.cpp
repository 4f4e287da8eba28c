// The drawing styles every drawing receives (text style, dashed linetypes, dimension style with
// the drawing unit and the plan view's background) and the host's layer list.
#include <cstdlib>
#include <string>

#include "document/vh_doc_base.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "engine/vh_cad_settings.h"
#include "od/db/OdDbDimStyleTable.h"
#include "od/db/OdDbDimStyleTableRecord.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbLinetypeTable.h"
#include "od/db/OdDbLinetypeTableRecord.h"
#include "od/db/OdDbTextStyleTable.h"
#include "od/db/OdDbTextStyleTableRecord.h"
#include "views/legends/legend_layout.h"
#include "views/vh_view_base.h"

namespace {
// Prepares a drawing database with a text style, two dashed linetypes and a dimension style, and
// carries layer state between the database and a linked list of records for the host. The create
// methods look a name up before adding it, so a drawing that already holds the styles gains no
// duplicates. setDimStyleUnit and updateDimStyle later adjust the dimension style that
// createDimStyle added, and leave the tables alone if it is absent. Colours travel as 32-bit words
// with red in the lowest byte. The methods that change layers finish by refreshing the views.
constexpr char16_t kTextStyleName[] = u"VhTextStyle";
constexpr char16_t kDimStyleName[] = u"VhDimStyle";
constexpr int kTextStyleCharset = 0;
constexpr int kTextStylePitchAndFamily = 34;

// patternLength must equal dash plus gap, as in 0.125 + 0.0625 = 0.1875. The table holds the gap
// as a positive number; createLinetypes negates it.
struct DashedLinetype {
  const char16_t* name;
  double patternLength;
  double dash;
  double gap;  // stored negative
};
constexpr DashedLinetype kLinetypes[] = {
    {u"VhDashedLine", 0.1875, 0.125, 0.0625},
    {u"VhSmallDashedLine", 0.046875, 0.03125, 0.015625},
};

struct DimUnit {
  int decimals;
  double factor;
  const char16_t* suffix;
};
// The position in this table is the unit code, so the order must not change. The factor converts
// from metres: a length of 1.234 reads 1.234 m, 12.34 dm, 123.4 cm or 1234 mm, so each row
// resolves to the millimetre.
constexpr DimUnit kDimUnits[] = {{3, 1.0, u"m"}, {2, 10.0, u"dm"}, {1, 100.0, u"cm"}, {0, 1000.0, u"mm"}};

constexpr double kDimScale = 0.0;
constexpr double kDimTextHeight = 0.25;
constexpr int kDimTextAbove = 2;
constexpr int kDimDecimals = 2;
constexpr std::size_t kLayerNameUnits = 256;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Red is the lowest byte: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF. The top byte is
// ignored.
OdCmColor colourFromWord(std::uint32_t word) {
  OdCmColor colour;
  colour.setRGB(static_cast<OdUInt8>(word & 0xFF), static_cast<OdUInt8>((word >> 8) & 0xFF),
                static_cast<OdUInt8>((word >> 16) & 0xFF));
  return colour;
}

// Reverses colourFromWord and fills the top byte: red 255, green 128, blue 0 becomes 0xFF0080FF.
std::uint32_t wordFromColour(const OdCmColor& colour) {
  return kOpaque | colour.red() | (std::uint32_t(colour.green()) << 8) | (std::uint32_t(colour.blue()) << 16);
}

// Gives null for a missing database or an unknown handle, which the callers treat as nothing to
// do. The layer comes back open for writing, so a caller should let go of it before views are
// redrawn.
OdDbLayerTableRecordPtr openLayer(OdDbDatabase* db, std::uint64_t handle) {
  if (!db) return OdDbLayerTableRecordPtr();
  const OdDbObjectId id = db->getOdDbObjectId(OdDbHandle(handle));
  if (id.isNull()) return OdDbLayerTableRecordPtr();
  return openAsOrNull<OdDbLayerTableRecord>(id, OdDb::kForWrite);
}
}  // namespace

void VhDocBase::createTextStyle() {
  OdDbTextStyleTablePtr table = database_->getTextStyleTableId().safeOpenObject();
  OdDbObjectId id = table->getAt(OdString(kTextStyleName));
  // An existing style keeps its font settings, yet it is still made the current one below.
  if (id.isNull()) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::createObject();
    style->setName(OdString(kTextStyleName));
    style->setFont(OdString(u"Verdana"), false, false, kTextStyleCharset, kTextStylePitchAndFamily);
    style->setFileName(OdString(u"VERDANA.TTF"));
    // Zero means no fixed height, so each text can carry its own.
    style->setTextSize(0.0);
    // The table was opened for reading and needs write access only when a style is really added.
    table->upgradeOpen();
    id = table->add(style.get());
  }
  database_->setTEXTSTYLE(id);
}

void VhDocBase::createLinetypes() {
  OdDbLinetypeTablePtr table = database_->getLinetypeTableId().safeOpenObject(OdDb::kForWrite);
  for (const DashedLinetype& kind : kLinetypes) {
    if (table->has(OdString(kind.name))) continue;
    OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::createObject();
    linetype->setName(OdString(kind.name));
    linetype->setNumDashes(2);
    linetype->setPatternLength(kind.patternLength);
    linetype->setDashLengthAt(0, kind.dash);
    // A negative length is a pen-up stretch; a positive one would draw the gap as a line.
    linetype->setDashLengthAt(1, -kind.gap);
    try {
      table->add(linetype.get());
    } catch (const OdError&) {
      // An id means the record already reached the database before the failure, so it is erased
      // before the error goes on.
      if (!linetype->objectId().isNull()) linetype->erase();
      throw;
    }
  }
}

void VhDocBase::createDimStyle() {
  OdDbDimStyleTablePtr table = database_->getDimStyleTableId().safeOpenObject(OdDb::kForWrite);
  // Returning here preserves the unit and colours that an existing style has been given.
  if (table->has(OdString(kDimStyleName))) return;
  OdDbObjectPtr standardObject = database_->getDimStyleStandardId().openObject();
  OdDbDimStyleTableRecordPtr standard = OdDbDimStyleTableRecord::cast(standardObject.get());
  // The fill and colours below are copied from the standard style, so creation cannot go on
  // without it.
  if (standard.isNull()) raiseHostError("strVhCadErrDatabaseInitializationFailed");
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::createObject();
  style->setName(OdString(kDimStyleName));
  style->setDimtxsty(database_->getTextStyleStandardId());
  style->setDimscale(kDimScale);
  style->setDimtxt(kDimTextHeight);
  style->setDimsd1(false);
  style->setDimsd2(false);
  style->setDimtih(false);
  style->setDimtad(kDimTextAbove);
  style->setDimdec(kDimDecimals);
  style->setDimpost(OdString(u"m"));
  style->setDimtfill(standard->dimtfill());
  style->setDimtfillclr(standard->dimtfillclr());
  style->setDimclrt(standard->dimclrt());
  style->setDimclrd(standard->dimclrd());
  style->setDimclre(standard->dimclre());
  try {
    table->add(style.get());
  } catch (const OdError&) {
    if (!style->objectId().isNull()) style->erase();
    throw;
  }
}

void VhDocBase::setDimStyleUnit(std::uint8_t unitCode) {
  if (settingsId_.isNull()) return;
  {
    // The inner scope closes the settings object before the dimension style is opened.
    VhCadSettingsPtr settings = settingsId_.safeOpenObject(OdDb::kForWrite);
    settings->setDimensionUnit(static_cast<OdInt8>(unitCode));
  }
  // A code above 3 has no table row: it is stored in the settings, but the style stays as it was.
  if (unitCode >= std::size(kDimUnits)) return;
  OdDbDimStyleTablePtr table = database_->getDimStyleTableId().safeOpenObject();
  const OdDbObjectId id = table->getAt(OdString(kDimStyleName));
  if (id.isNull()) return;
  OdDbDimStyleTableRecordPtr style = id.safeOpenObject(OdDb::kForWrite);
  style->setDimdec(kDimUnits[unitCode].decimals);
  style->setDimlfac(kDimUnits[unitCode].factor);
  style->setDimpost(OdString(kDimUnits[unitCode].suffix));
}

void VhDocBase::updateDimStyle(std::uint32_t colour) {
  if (!database_) return;
  OdDbDimStyleTablePtr table = database_->getDimStyleTableId().safeOpenObject();
  const OdDbObjectId id = table->getAt(OdString(kDimStyleName));
  if (id.isNull()) return;
  OdDbDimStyleTableRecordPtr style = id.safeOpenObject(OdDb::kForWrite);
  style->setDimtfillclr(colourFromWord(colour));
  // The three channels weigh the same, giving 0 for black and 765 for white; pure red and pure
  // blue both give 255. A sum equal to the limit still counts as dark and gets white text and
  // lines.
  const int sum = int(colour & 0xFF) + int((colour >> 8) & 0xFF) + int((colour >> 16) & 0xFF);
  OdCmColor contrast;
  if (sum <= VhCadSettings::kDarkBackgroundMaxSum)
    contrast.setRGB(255, 255, 255);
  else
    contrast.setRGB(0, 0, 0);
  style->setDimclrt(contrast);
  style->setDimclrd(contrast);
  style->setDimclre(contrast);
}

// The caller owns the returned records, which come from calloc. Null can mean no database, no
// readable layer or a failure.
vhLayerData* VhDocBase::getLayersList() {
  if (!database_) return nullptr;
  vhLayerData* head = nullptr;
  // Points at the link to fill next, so records keep the table's order and the first needs no
  // special case.
  vhLayerData** tail = &head;
  auto freeAll = [&] {
    while (head) {
      vhLayerData* next = head->next;
      std::free(head);
      head = next;
    }
  };
  try {
    OdDbLayerTablePtr table = database_->getLayerTableId().safeOpenObject();
    for (const OdDbObjectId& id : table->recordIds()) {
      OdDbLayerTableRecordPtr layer = openAsOrNull<OdDbLayerTableRecord>(id);
      if (layer.isNull()) continue;
      // Zeroed memory leaves next null, which ends the list at whichever record is last.
      auto* record = static_cast<vhLayerData*>(std::calloc(1, sizeof(vhLayerData)));
      if (!record) {
        freeAll();
        return nullptr;
      }
      record->handle = id.getHandle().value();
      layer->getName().copyTo(record->name, kLayerNameUnits);
      record->inUse = layer->isInUse() ? 1 : 0;
      record->dependent = layer->isDependent() ? 1 : 0;
      record->legendLayout = isLegendLayoutLayer(layer->getName()) ? 1 : 0;
      record->on = layer->isOff() ? 0 : 1;
      record->color = wordFromColour(layer->color());
      fillLayerDefaultColors(layer.get(), record);
      *tail = record;
      tail = &record->next;
    }
  } catch (...) {
    freeAll();
    return nullptr;
  }
  return head;
}

bool VhDocBase::updateCadLayers(const vhLayerData* first, std::int8_t colorVariant, vhChar* errorBuffer) {
  return ExportGuard::withPrefix("UpdateCadLayers: ", errorBuffer).run(false, [&] {
    if (!database_) raiseHostError("strVhCadErrInvalidDatabase");
    // Undo recording has to be switched back on along both the failure path and the normal one.
    database_->disableUndoRecording(true);
    database_->startTransaction();
    try {
      for (const vhLayerData* record = first; record; record = record->next) {
        const OdDbObjectId id = database_->getOdDbObjectId(OdDbHandle(record->handle));
        // Handles that no longer resolve are skipped, so an outdated list still updates the
        // remaining layers.
        if (id.isNull()) continue;
        OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
        if (object.isNull()) continue;
        OdDbLayerTableRecordPtr layer = object;  // another class raises the wrong-class error
        layer->setIsOff(record->on == 0);
        layer->setColor(colourFromWord(record->color));
      }
      // Runs inside the transaction, so a failure here also rolls back the layer changes.
      setLayerColorVariant(colorVariant);
    } catch (...) {
      database_->abortTransaction();
      database_->disableUndoRecording(false);
      throw;
    }
    database_->endTransaction();
    database_->disableUndoRecording(false);
    updateAllViews();
    return true;
  });
}

void VhDocBase::changeLayerColor(std::uint64_t layerHandle, std::int32_t colour) {
  OdDbLayerTableRecordPtr layer = openLayer(database_.get(), layerHandle);
  if (layer.isNull()) return;
  // The host's signed value is taken as a bit pattern: -16777216 is 0xFF000000, which is black.
  layer->setColor(colourFromWord(static_cast<std::uint32_t>(colour)));
  layer.release();
  updateAllViews();
}

void VhDocBase::switchOnOffLayer(std::uint64_t layerHandle, bool on) {
  OdDbLayerTableRecordPtr layer = openLayer(database_.get(), layerHandle);
  if (layer.isNull()) return;
  layer->setIsOff(!on);
  // The layer must be closed before the views regenerate, since it is open for writing.
  layer.release();
  regenAllViews();
}

// An unknown name gives a null id, as does a missing database.
OdDbObjectId VhDocBase::getLayerId(const OdString& name) const {
  if (!database_) return OdDbObjectId();
  OdDbLayerTablePtr table = database_->getLayerTableId().safeOpenObject();
  return table->getAt(name);
}
