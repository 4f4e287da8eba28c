/*
 * Keeps a private copy of the host's layout record and turns such a record into named text styles,
 * layers, multileader styles and table styles in a database. A maker looks its object up by name,
 * adds it if absent and returns its id, so calling it again is harmless; what it overwrites on an
 * existing object differs from maker to maker. rebuildLegendLayouts runs the makers in order for a
 * whole record. The naming functions give makers, removers and layer filters the same spelling,
 * with the number as the only link back to a kind or table index.
 */
#include "views/legends/legend_layout.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <regex>
#include <string>

#include "engine/open_as.h"
#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbLayerTable.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "od/db/OdDbTextStyleTable.h"
#include "od/db/OdDbTextStyleTableRecord.h"
#include "od/ents/OdDbMLeaderStyle.h"
#include "od/ents/OdDbTableStyle.h"
#include "views/legends/tag_blocks.h"

namespace {

constexpr char kPrefix[] = "VhLayout";
constexpr char16_t kTablesLayer[] = u"VhLayout-Tables";
constexpr char16_t kFallbackTextStyle[] = u"VhTextStyle";
constexpr double kCellMargin = 0.05;

// --- the copy

void* allocate(std::size_t bytes) {
  // malloc may answer a request for zero bytes with null, so at least one byte is asked for and
  // null means failure only.
  void* block = std::malloc(bytes ? bytes : 1);
  if (!block) throw std::bad_alloc();
  return block;
}

// Copies raw bytes, so T must be trivially copyable; any pointer inside T would still point into
// the host's memory. That is why table entries are copied field by field instead.
template <class T>
const T* copyBlock(const T* source, std::size_t count) {
  if (!source || count == 0) return nullptr;
  void* block = allocate(sizeof(T) * count);
  std::memcpy(block, source, sizeof(T) * count);
  return static_cast<const T*>(block);
}

const vhChar* copyText(const vhChar* source) {
  if (!source) return nullptr;
  std::size_t n = 0;
  while (source[n]) ++n;
  // The count includes the terminating zero. An empty text therefore becomes a block of one
  // character, while a null text stays null.
  return copyBlock(source, n + 1);
}

void freeBlock(const void* block) { std::free(const_cast<void*>(block)); }

// --- names

const std::regex& layoutNamePattern() {
  static const std::regex pattern("^VhLayout-(\\d+)$");
  return pattern;
}

OdString numbered(long long n) { return OdString((std::string(kPrefix) + "-" + std::to_string(n)).c_str()); }

// The lowest byte is red: 0xFF8040 gives red 64, green 128, blue 255. Pure black and pure white
// cannot be asked for, since both words select the default index.
OdCmColor legendColour(std::uint32_t word, OdInt16 defaultIndex) {
  OdCmColor colour;
  if (isDefaultLegendColour(word))
    colour.setColorIndex(defaultIndex);
  else
    colour.setRGB(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
  return colour;
}

OdString hostString(const vhChar* text) { return text ? OdString(text) : OdString(); }

// Wider than kLabelKindCount: the layer and leader style makers accept kinds 7 to 9, though the
// rebuild stops at 6. It must run before the kind indexes record.layers.
bool validKind(int kind) { return kind >= 0 && kind < 10; }

OdDbDictionaryPtr openStyleDictionary(OdDbObjectId id) {
  OdDbDictionaryPtr dict = openAsOrNull<OdDbDictionary>(id, OdDb::kForWrite);
  if (dict.isNull()) throw OdError(eNotThatKindOfClass);
  return dict;
}

// A missing database, table or layer is passed over quietly, so the removers can run on a drawing
// that never had legends.
void eraseLayer(OdDbDatabase* db, const OdString& name) {
  if (!db) return;
  OdDbLayerTablePtr table = openAsOrNull<OdDbLayerTable>(db->getLayerTableId());
  if (table.isNull()) return;
  const OdDbObjectId id = table->getAt(name);
  if (id.isNull()) return;
  OdDbObjectPtr layer = id.openObject(OdDb::kForWrite);
  if (!layer.isNull()) layer->erase();
}

}  // namespace

LegendLayoutData* copyLegendLayoutData(const LegendLayoutData* record) {
  if (!record) return nullptr;
  // calloc and malloc are used throughout because freeLegendLayoutData releases everything with
  // std::free; a block from new must never be put into the copy.
  auto* copy = static_cast<LegendLayoutData*>(std::calloc(1, sizeof(LegendLayoutData)));
  if (!copy) throw std::bad_alloc();
  // Brings over the counts and the other plain values at once, but also the host's pointers, which
  // must be cleared before anything can throw.
  std::memcpy(copy, record, sizeof(LegendLayoutData));
  // Nothing of the host's stays in the copy before its own buffers are made, so that a failure
  // midway frees only what the copy owns.
  copy->labelFont = nullptr;
  copy->roomLabelCodes = nullptr;
  copy->tables = nullptr;
  copy->tableFont = nullptr;
  copy->tableShowsHeader = copy->tableIncludesExcluded = nullptr;
  copy->titleFormats = copy->headerFormats = copy->dataFormats = nullptr;
  try {
    copy->labelFont = copyText(record->labelFont);
    if (record->roomLabelCount > 0)
      copy->roomLabelCodes = copyBlock(record->roomLabelCodes, std::size_t(record->roomLabelCount));
    const int n = record->tableCount;
    if (n > 0) {
      const std::size_t count = std::size_t(n);
      if (record->tables) {
        // Zeroed entries matter: if a title or column copy fails at entry 2 of 5, entries 3 and 4
        // hold null pointers and the clean-up can walk all five.
        auto* tables = static_cast<LegendTableEntry*>(std::calloc(count, sizeof(LegendTableEntry)));
        if (!tables) throw std::bad_alloc();
        // Attached before it is filled, so the catch block reaches the titles and columns copied
        // so far.
        copy->tables = tables;
        for (std::size_t i = 0; i < count; ++i) {
          tables[i].contentMask = record->tables[i].contentMask;
          // A count without its list is a table of no columns.
          tables[i].columnCount = record->tables[i].columns ? record->tables[i].columnCount : 0;
          tables[i].title = copyText(record->tables[i].title);
          if (tables[i].columnCount > 0)
            tables[i].columns = copyBlock(record->tables[i].columns, std::size_t(tables[i].columnCount));
        }
      }
      copy->tableFont = copyText(record->tableFont);
      copy->tableShowsHeader = copyBlock(record->tableShowsHeader, count);
      copy->tableIncludesExcluded = copyBlock(record->tableIncludesExcluded, count);
      copy->titleFormats = copyBlock(record->titleFormats, count);
      copy->headerFormats = copyBlock(record->headerFormats, count);
      copy->dataFormats = copyBlock(record->dataFormats, count);
    } else {
      copy->tableCount = n;
    }
  } catch (...) {
    freeLegendLayoutData(copy);
    throw;
  }
  return copy;
}

void freeLegendLayoutData(LegendLayoutData* copy) {
  if (!copy) return;
  freeBlock(copy->labelFont);
  freeBlock(copy->roomLabelCodes);
  // Both tests are needed: a record with a positive count but no table list keeps its count in the
  // copy while tables is null.
  if (copy->tables && copy->tableCount > 0) {
    for (int i = 0; i < copy->tableCount; ++i) {
      freeBlock(copy->tables[i].title);
      freeBlock(copy->tables[i].columns);
    }
  }
  freeBlock(copy->tables);
  freeBlock(copy->tableFont);
  freeBlock(copy->tableShowsHeader);
  freeBlock(copy->tableIncludesExcluded);
  freeBlock(copy->titleFormats);
  freeBlock(copy->headerFormats);
  freeBlock(copy->dataFormats);
  std::free(copy);
}

// The cast wraps the kind to 0 to 255, so 259 names the same object as 3. Table indexes are not
// wrapped.
OdString legendLayoutName(int kind) { return numbered(static_cast<std::uint8_t>(kind)); }
OdString legendTableStyleName(int index) { return numbered(index); }
OdString legendTablesLayerName() { return OdString(kTablesLayer); }

// On failure the caller's number is left untouched. Leading zeros are accepted, so "VhLayout-007"
// yields 7 although the makers would write "VhLayout-7".
bool parseLegendLayoutName(const OdString& name, int* number) {
  const std::string utf8 = name.toUtf8();
  std::smatch match;
  if (!std::regex_match(utf8, match, layoutNamePattern())) return false;
  // A user's layer "VhLayout-99999999999" is not one of ours: digits beyond an int are no match.
  errno = 0;
  const std::string digits = match[1].str();
  char* end = nullptr;
  const long long value = std::strtoll(digits.c_str(), &end, 10);
  // 2147483647 passes and 2147483648 does not. strtoll reports digits beyond a long long only
  // through errno, which it never resets itself, hence the clearing before the call.
  if (errno == ERANGE || value > 2147483647LL) return false;
  if (number) *number = static_cast<int>(value);
  return true;
}

bool isLegendLayoutName(const OdString& name) { return parseLegendLayoutName(name, nullptr); }

bool isLegendLayoutLayer(const OdString& name) {
  // The tables layer ends in letters, which the digit pattern rejects, so it is compared
  // separately.
  return name == OdString(kTablesLayer) || isLegendLayoutName(name);
}

bool isDefaultLegendColour(std::uint32_t colour) {
  // The top byte is masked off, so 0xFF000000 counts as default just as 0 does.
  const std::uint32_t rgb = colour & 0xFFFFFFu;
  return rgb == 0 || rgb == 0xFFFFFFu;
}

// An existing style gets the record's font and size again, so edits made to it by hand are lost.
// For n other than 0 and 1 the style is only found or added, with no font set.
OdDbObjectId makeLegendTextStyle(OdDbDatabase* db, const LegendLayoutData& record, int n) {
  if (!db) throw OdError(eNoDatabase);
  const OdString name = numbered(n);
  OdDbTextStyleTablePtr table = openAsOrNull<OdDbTextStyleTable>(db->getTextStyleTableId());
  if (table.isNull()) throw OdError(eNotThatKindOfClass);
  OdDbObjectId id = table->getAt(name);
  OdDbTextStyleTableRecordPtr style;
  if (!id.isNull()) {
    style = openAsOrNull<OdDbTextStyleTableRecord>(id, OdDb::kForWrite);
    if (style.isNull()) throw OdError(eNotThatKindOfClass);
  } else {
    style = OdDbTextStyleTableRecord::createObject();
    style->setName(name);
    // The table is raised to write access only when a record has to be added; a refresh writes to
    // the record alone.
    table->upgradeOpen();
    id = table->add(style);
  }
  if (n == 0) {
    style->setFont(hostString(record.labelFont), false, false, 0, 34);
    style->setTextSize(record.labelTextHeight);
  } else if (n == 1) {
    style->setFont(hostString(record.tableFont), false, false, 0, 34);
    // Height zero leaves the style without a fixed text height, so the heights set per row type in
    // applyLegendRowFormat can take effect.
    style->setTextSize(0.0);
  }
  return id;
}

// Only looks up and adds nothing, and returns a null id for a null database where the makers
// throw.
OdDbObjectId findLabelTextStyle(OdDbDatabase* db) {
  if (!db) return OdDbObjectId();
  OdDbTextStyleTablePtr table = openAsOrNull<OdDbTextStyleTable>(db->getTextStyleTableId());
  if (!table.isNull()) {
    if (OdDbObjectId id = table->getAt(numbered(0)); !id.isNull()) return id;
    if (OdDbObjectId id = table->getAt(OdString(kFallbackTextStyle)); !id.isNull()) return id;
  }
  return db->getTextStyleStandardId();
}

OdDbObjectId makeLegendKindLayer(OdDbDatabase* db, const LegendLayoutData& record, int kind) {
  if (!db) throw OdError(eNoDatabase);
  if (!validKind(kind)) throw OdError(eInvalidInput);
  const OdString name = legendLayoutName(kind);
  OdDbLayerTablePtr table = openAsOrNull<OdDbLayerTable>(db->getLayerTableId());
  if (table.isNull()) throw OdError(eNotThatKindOfClass);
  OdDbObjectId id = table->getAt(name);
  OdDbLayerTableRecordPtr layer;
  if (!id.isNull()) {
    layer = openAsOrNull<OdDbLayerTableRecord>(id, OdDb::kForWrite);
    if (layer.isNull()) throw OdError(eNotThatKindOfClass);
  } else {
    layer = OdDbLayerTableRecord::createObject();
    layer->setName(name);
    table->upgradeOpen();
    id = table->add(layer);
  }
  // Set on new and existing layers alike, so a rebuild replaces a colour or line weight the user
  // chose for a kind layer.
  layer->setColor(legendColour(record.layers[kind].colour, 7));
  layer->setLineWeight(static_cast<OdDb::LineWeight>(record.layers[kind].lineWeight));
  return id;
}

OdDbObjectId makeLegendTablesLayer(OdDbDatabase* db) {
  if (!db) throw OdError(eNoDatabase);
  OdDbLayerTablePtr table = openAsOrNull<OdDbLayerTable>(db->getLayerTableId());
  if (table.isNull()) throw OdError(eNotThatKindOfClass);
  // An existing tables layer is returned as it is, unlike the kind layers, so the user's changes
  // to it survive a rebuild.
  if (OdDbObjectId id = table->getAt(OdString(kTablesLayer)); !id.isNull()) return id;
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::createObject();
  layer->setName(OdString(kTablesLayer));
  OdCmColor colour;
  colour.setColorIndex(7);
  layer->setColor(colour);
  table->upgradeOpen();
  return table->add(layer);
}

OdDbObjectId makeLegendLeaderStyle(OdDbDatabase* db, const LegendLayoutData& record, int kind) {
  if (!db) throw OdError(eNoDatabase);
  if (!validKind(kind)) throw OdError(eInvalidInput);
  const OdString name = legendLayoutName(kind);
  OdDbDictionaryPtr dict = openStyleDictionary(db->getMLeaderStyleDictionaryId(true));
  OdDbObjectId id = dict->getAt(name);
  OdDbMLeaderStylePtr style;
  if (!id.isNull()) {
    style = openAsOrNull<OdDbMLeaderStyle>(id, OdDb::kForWrite);
    if (style.isNull()) throw OdError(eNotThatKindOfClass);
  } else {
    // A style the user edited keeps its settings: only a new one gets the legends' look.
    style = OdDbMLeaderStyle::createObject();
    style->setTextStyleId(db->getTextStyleStandardId());
    style->setContentType(OdDbMLeaderStyle::kBlockContent);
    style->setArrowSymbolId(makeEmptyTagBlock(db));
    style->setArrowSize(4.0);
    style->setBreakSize(3.75);
    style->setEnableDogleg(false);
    style->setDoglegLength(8.0);
    id = dict->setAt(name, style);
  }
  // Outside the branch on purpose: an existing style must also be pointed at the block just built
  // for this record.
  style->setBlockId(makeTagBlock(db, record, kind));
  return id;
}

void applyLegendRowFormat(OdDbTableStyle& style, const LegendRowFormat& format, int rowType,
                          const OdDbObjectId& textStyle) {
  // 7 is 1 + 2 + 4, the data, title and header rows together, so each call sets the text style for
  // all three whatever rowType is.
  style.setTextStyle(textStyle, 7);
  // A height of zero or less keeps the height the style already has for this row type.
  if (format.textHeight > 0.0) style.setTextHeight(format.textHeight, rowType);
  style.setColor(legendColour(format.textColour, 7), rowType);
  // The same default word gives different results: 0xFFFFFF becomes index 7 for the text but index
  // 257 for the background.
  style.setBackgroundColor(legendColour(format.background, 257), rowType);
  // A value outside the enumeration would be an invalid cast, so it leaves the row's present
  // alignment in place.
  if (format.alignment >= OdDb::kTopLeft && format.alignment <= OdDb::kBottomRight)
    style.setAlignment(static_cast<OdDb::CellAlignment>(format.alignment), rowType);
  style.setGridVisibility(format.noGrid == 0 ? OdDb::kVisible : OdDb::kInvisible, OdDb::kAllGridLines, rowType);
}

OdDbObjectId makeLegendTableStyle(OdDbDatabase* db, const LegendLayoutData& record, int index) {
  if (!db) throw OdError(eNoDatabase);
  // Index 0 is refused and the upper bound keeps formats[index] inside lists of tableCount
  // entries: with a count of 4, indexes 1 to 3 are valid.
  if (index < 1 || index >= record.tableCount) throw OdError(eInvalidInput);
  const OdString name = legendTableStyleName(index);
  OdDbDictionaryPtr dict = openStyleDictionary(db->getTableStyleDictionaryId(true));
  OdDbObjectId id = dict->getAt(name);
  OdDbTableStylePtr style;
  if (!id.isNull()) {
    style = openAsOrNull<OdDbTableStyle>(id, OdDb::kForWrite);
    if (style.isNull()) throw OdError(eNotThatKindOfClass);
  } else {
    style = OdDbTableStyle::createObject();
    style->setTextStyle(db->getTextStyleStandardId(), 7);
    id = dict->setAt(name, style);
  }
  // Made or refreshed here as well, so a single table style can be built without a full rebuild
  // before it.
  const OdDbObjectId textStyle = makeLegendTextStyle(db, record, 1);
  const LegendRowFormat none{};
  // A missing format list falls back to the value-initialised format, so the three row types are
  // still set up.
  const auto formatOf = [&](const LegendRowFormat* formats) { return formats ? formats[index] : none; };
  applyLegendRowFormat(*style, formatOf(record.titleFormats), OdDb::kTitleRow, textStyle);
  applyLegendRowFormat(*style, formatOf(record.headerFormats), OdDb::kHeaderRow, textStyle);
  applyLegendRowFormat(*style, formatOf(record.dataFormats), OdDb::kDataRow, textStyle);
  style->setHorzCellMargin(kCellMargin);
  style->setVertCellMargin(kCellMargin);
  return id;
}

void rebuildLegendLayouts(OdDbDatabase* db, const LegendLayoutData* record) {
  // Tested before the database, so a null record with a null database does nothing instead of
  // throwing.
  if (!record) return;
  if (!db) throw OdError(eNoDatabase);
  // Comes first so that findLabelTextStyle, if called during the later steps, finds VhLayout-0 and
  // not a fallback.
  makeLegendTextStyle(db, *record, 0);
  for (int kind = 0; kind < kLabelKindCount; ++kind) {
    makeLegendKindLayer(db, *record, kind);
    makeLegendLeaderStyle(db, *record, kind);  // rebuilds the kind's tag block too
  }
  makeLegendTextStyle(db, *record, 1);
  makeLegendTablesLayer(db);
  // Makes or refreshes but erases nothing: going from 5 tables to 3 refreshes styles 1 and 2 and
  // leaves 3 and 4 in the drawing.
  for (int i = 1; i < record->tableCount; ++i) makeLegendTableStyle(db, *record, i);
}

// The names follow from the kind number alone, so no layout record is needed. Text, multileader
// and table styles stay.
void removeLegendKindLayers(OdDbDatabase* db) {
  for (int kind = 0; kind < kLabelKindCount; ++kind) eraseLayer(db, legendLayoutName(kind));
}

void removeLegendTablesLayer(OdDbDatabase* db) { eraseLayer(db, OdString(kTablesLayer)); }
