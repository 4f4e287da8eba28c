/*
 * Answers a resource key with an English text from a table fixed at compile time. A lookup halves
 * the sorted table until it reaches the first entry not less than the key, then accepts that entry
 * only if the keys are equal. The order of the table is therefore part of the algorithm, and the
 * compiler checks it at each build. Nothing here is allocated or changed at run time, so lookups
 * share no mutable state.
 */
#include "host_texts.h"

#include <algorithm>
#include <iterator>

namespace vhhost {
namespace {

// One row of the table. Both members refer to string literals, which live as long as the program,
// so a row owns nothing and needs no cleanup.
struct HostText {
  // A view rather than a bare pointer, so that < and == compare the characters and not addresses,
  // also at compile time. The order is by code unit: capitals come before lower-case letters, and
  // a key comes before a longer one that starts with it, as "strVhCadLegendaAC" does before
  // "strVhCadLegendaACDivider".
  std::u16string_view key;
  // Zero-terminated, as it comes from a literal. Where the text is a template, the placeholders
  // and their order belong to it: strVhCadMeasureLengthFrm has one %g followed by two %s, and a
  // reworded text has to keep them so, because the engine fills them.
  const char16_t* text;
};

// Sorted by key, so that a lookup is a binary search.
constexpr HostText kTexts[] = {
    {u"strLegendPropertyDbKeyHeader", u"Code"},
    {u"strLegendPropertyDbKeyTableHeader", u"Code"},
    {u"strLegendPropertyDescriptionHeader", u"Description"},
    {u"strLegendPropertyDescriptionTableHeader", u"Description"},
    {u"strLegendPropertyDimensionsHeader", u"Size"},
    {u"strLegendPropertyDimensionsTableHeader", u"Size (cm)"},
    {u"strLegendPropertyRoomDescriptionTableHeader", u"Room"},
    {u"strLegendPropertyRoomLabelGroupHeader", u"Group"},
    {u"strLegendPropertyRoomLabelRoomHeader", u"Room"},
    {u"strLegendPropertyRoomLabelZoneHeader", u"Zone"},
    {u"strLegendPropertyRoomNetAreaHeader", u"Area"},
    {u"strLegendPropertyRoomNetAreaTableHeader", u"Net area"},
    {u"strLegendPropertyRoomNetVolumeHeader", u"Volume"},
    {u"strLegendPropertyRoomNetVolumeTableHeader", u"Net volume"},
    {u"strLegendPropertyRoomTypologyHeader", u"Type"},
    {u"strLegendPropertyRoomTypologyTableHeader", u"Type"},
    {u"strLegendPropertyRoomZoneDescriptionTableHeader", u"Zone"},
    {u"strLegendPropertyTransmTypeHeader", u"Frame"},
    {u"strLegendPropertyTransmTypeTableHeader", u"Frame"},
    {u"strLegendPropertyUHeader", u"U"},
    {u"strLegendPropertyUTableHeader", u"U (W/m²K)"},
    {u"strLegendPropertyWidthHeader", u"Width"},
    {u"strLegendPropertyWidthTableHeader", u"Width (cm)"},
    {u"strMsgInsertRoom_Invalid", u"The room cannot be inserted here."},
    {u"strMsgInsertRoom_Title", u"Insert room"},
    {u"strMsgVhRoomGroupsJoins_Descr", u"The rooms cannot be linked."},
    {u"strMsgVhRoomGroupsJoins_Title", u"Link rooms"},
    {u"strNotDisperseStructure", u"Not dispersing"},
    {u"strRoomTypeClimatized", u"Conditioned"},
    {u"strRoomTypeNotClimatized", u"Not conditioned"},
    {u"strVhCadBaseLevel", u"Base level"},
    {u"strVhCadCommadRunning", u"Running command %s"},
    {u"strVhCadCommandCancelled", u"Command cancelled."},
    {u"strVhCadCopyOf", u"Copy of %s"},
    {u"strVhCadDollyRunPnt", u"Move the view; pick to stop:"},
    {u"strVhCadDollyStartPnt", u"Point to move the view by:"},
    {u"strVhCadEngineDxfLayer-VhWallsLayerName", u"Walls"},
    {u"strVhCadErrCantLoadModule", u"The module %s cannot be loaded."},
    {u"strVhCadErrCmdContextInitializationFailed", u"The command context cannot be set up."},
    {u"strVhCadErrDatabaseCreationFailed", u"The drawing cannot be created."},
    {u"strVhCadErrDatabaseInitializationFailed", u"The drawing cannot be prepared."},
    {u"strVhCadErrDatabaseLoadingFailed", u"The drawing cannot be read."},
    {u"strVhCadErrDatabaseResetFailed", u"The previous drawing cannot be closed."},
    {u"strVhCadErrDocumentBusy", u"The document is busy; try again once its command has ended."},
    {u"strVhCadErrImageDictionaryAlreadyDefined", u"The storey's image is already defined."},
    {u"strVhCadErrInvalidDatabase", u"The document has no valid drawing."},
    {u"strVhCadErrInvalidFilePath", u"The file path is not valid."},
    {u"strVhCadErrInvalidHandle", u"The document or view no longer exists."},
    {u"strVhCadErrInvalidLayerId", u"The layer is not valid."},
    {u"strVhCadErrInvalidLevelId", u"The level is not valid."},
    {u"strVhCadErrInvalidRasterImage", u"The image cannot be read."},
    {u"strVhCadErrInvalidRenderMode", u"There is no render mode %d."},
    {u"strVhCadErrLoadProxyEntity", u"The drawing holds an object whose class is not available."},
    {u"strVhCadErrMemoryAllocFailed", u"Out of memory."},
    {u"strVhCadErrNoEntityFound", u"No element found."},
    {u"strVhCadErrNoImageDictionary", u"The drawing has no image dictionary."},
    {u"strVhCadErrNoParameters", u"The command was given no parameters."},
    {u"strVhCadErrNoViewActive", u"No view is active."},
    {u"strVhCadErrNoXRefDefBlock", u"The drawing cannot be referenced."},
    {u"strVhCadErrUndefinedError", u"Undefined error"},
    {u"strVhCadErrUnknownCommad", u"Unknown command %s"},
    {u"strVhCadErrVhCadEngineNotInitializes", u"The engine is not started."},
    {u"strVhCadGeoMapLoading", u"Loading the map..."},
    {u"strVhCadGeoMapOffline", u"The map service is offline"},
    {u"strVhCadLayerOffDlgDescr", u"The layer is switched off. Switch it on?"},
    {u"strVhCadLegendaAC", u"AC categories"},
    {u"strVhCadLegendaACDivider", u"Divider"},
    {u"strVhCadLegendaACDividerFacade", u"Divider and facade"},
    {u"strVhCadLegendaACFacade", u"Facade"},
    {u"strVhCadLegendaACNeutral", u"Neutral"},
    {u"strVhCadLegendaACStr", u"AC structures"},
    {u"strVhCadLegendaStrTerm", u"Thermal structures"},
    {u"strVhCadLegendaStrTermCod", u"Code"},
    {u"strVhCadLegendaStrTermDescr", u"Description"},
    {u"strVhCadMeasureAreaFrm", u"Area %g m2"},
    {u"strVhCadMeasureAreaPnt", u"Point of the area:"},
    {u"strVhCadMeasureHeightFrm", u"h = %g m"},
    {u"strVhCadMeasureHeightPnt", u"Point of the room:"},
    {u"strVhCadMeasureLengthFirstPnt", u"First point:"},
    {u"strVhCadMeasureLengthFrm", u"%g deg  dx %s  dy %s"},
    {u"strVhCadMeasureLengthSecondPnt", u"Second point:"},
    {u"strVhCadMeasurePerimFrm", u"Perimeter %s"},
    {u"strVhCadMessageBoxTitle", u"Drawing"},
    {u"strVhCadMsgDrawingRecovered", u"The drawing was damaged and has been recovered; save it under a new name."},
    {u"strVhCadParamBackgroundLocation", u"Location of the background:"},
    {u"strVhCadParamGeoMapLocation", u"Centre of the map:"},
    {u"strVhCadParamPrjNorthDirection", u"Direction of north:"},
    {u"strVhCadParamPrjNorthLocation", u"Location of the north symbol:"},
    {u"strVhCadParamRasterImageEditRefLine", u"New point of the reference line's end:"},
    {u"strVhCadParamRasterImageRefLineEndPnt", u"End of the reference line (Enter to finish):"},
    {u"strVhCadParamRasterImageRefLineStartPnt", u"Start of the reference line:"},
    {u"strVhCadParamWallFirstPnt", u"First point of the wall:"},
    {u"strVhCadRoomLabelInvalid", u"Structures to check"},
    {u"strVhCadRoomLabelNotBounded", u"Not bounded by walls"},
    {u"strVhCadSlopeLabel", u"Slope %s"},
    {u"strVhCadZoomWinFirstPnt", u"First corner of the window [Level/Object]:"},
    {u"strVhCadZoomWinSecondPnt", u"Second corner of the window:"},
    {u"strVhCreateDoc", u"vhCreateDoc: "},
};

// Stops the build when a new row is put in the wrong place; without it a misplaced row could make
// the search miss keys that are in the table. The comparison has to be the same order the lookup
// uses. Two equal keys side by side still pass, and then the first of them is the one found, so a
// duplicate row goes unnoticed here.
static_assert(std::is_sorted(std::begin(kTexts), std::end(kTexts),
                             [](const HostText& a, const HostText& b) { return a.key < b.key; }),
              "the table is searched by halves");

}  // namespace

// The returned pointer refers to static storage: it stays valid after the call and is not to be
// freed. The match is exact, including case, so the odd spellings in the table, such as
// "strVhCadCommadRunning", have to stay as they are for those keys to be found.
const char16_t* hostText(std::u16string_view key) {
  // Finds the first row whose key is not less than the one asked for, in about seven comparisons
  // for a table of this size. The lambda takes a row on the left and a bare key on the right, so
  // no temporary row has to be built for the search.
  const auto it = std::lower_bound(std::begin(kTexts), std::end(kTexts), key,
                                   [](const HostText& entry, std::u16string_view k) { return entry.key < k; });
  // Being the first row not less than the key does not make it a match: "strVhCadBase" lands on
  // "strVhCadBaseLevel" and gives null. A key after the last row, such as "strZ", gives the end,
  // which has to be tested before the row is read.
  return it != std::end(kTexts) && it->key == key ? it->text : nullptr;
}

}  // namespace vhhost
