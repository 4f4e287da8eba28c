/* The host's legend layout: how the labels of the building elements and the legend tables of
 * each storey look, handed to vhLegendLayoutInit and vhLegendLayoutUpdate (568 bytes). The engine
 * copies the record; the host keeps and frees its own. Strings are NUL-terminated UTF-16 texts;
 * colours are words 0x00BBGGRR, whose low 24 bits 0x000000 or 0xFFFFFF mean "default". */
#ifndef VHCAD_VH_LEGENDS_H
#define VHCAD_VH_LEGENDS_H

#include <stddef.h>
#include <stdint.h>

#include "vhcad/vh_types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The label kinds, the index of the per-kind arrays. Kinds 0 to 6 are multileader labels of the
 * elements; 7 to 9 labels drawn by the roofs and rooms; 10 the room labels. */
enum {
  VH_LEGEND_WALL = 0,
  VH_LEGEND_WINDOW = 1,
  VH_LEGEND_CURTAIN_WALL = 2,
  VH_LEGEND_OPAQUE_MODULE = 3,
  VH_LEGEND_SKYLIGHT = 4,
  VH_LEGEND_DOOR = 5,
  VH_LEGEND_THERMAL_BRIDGE = 6,
  VH_LEGEND_SLOPE = 7,
  VH_LEGEND_FLOOR = 8,
  VH_LEGEND_CEILING = 9,
  VH_LEGEND_ROOM = 10
};

/* Tag shapes. */
enum { VH_TAG_NO_BORDER = 0, VH_TAG_SQUARE = 1, VH_TAG_CIRCLE = 2, VH_TAG_DIAMOND = 3, VH_TAG_TRIANGLE = 4, VH_TAG_HEXAGON = 5 };

typedef struct LegendLayerStyle {
  uint32_t colour;
  int16_t lineWeight; /* the platform's line weight values */
  uint8_t pad[2];
} LegendLayerStyle;

typedef struct LegendTagStyle {
  uint8_t shape;
  uint8_t pad1[7];
  double size;
  double gap;        /* between the tag's border and the element */
  uint8_t leader;    /* 1: a leader line to the element */
  uint8_t pad2[7];
} LegendTagStyle;

typedef struct LegendLabelContent {
  uint8_t showHeaders;     /* lines read "header : value" */
  uint8_t firstProperty;   /* property codes 1 to 17 */
  uint8_t secondProperty;
  uint8_t showFirst;       /* kinds 7 to 9 only; kinds 0 to 6 always show the first */
  uint8_t showSecond;
  uint8_t includeExcluded; /* kinds 0 to 6: label elements of excluded structures too */
} LegendLabelContent;

typedef struct LegendTableEntry {
  const vhChar* title;
  int32_t contentMask;
  int32_t columnCount;
  const uint8_t* columns; /* columnCount property codes, left to right */
} LegendTableEntry;

typedef struct LegendRowFormat {
  double textHeight;
  uint32_t textColour;
  int16_t alignment; /* 1 top left to 9 bottom right */
  uint8_t pad1[2];
  uint32_t background;
  uint8_t noGrid; /* 0: grid lines drawn */
  uint8_t pad2[3];
} LegendRowFormat;

typedef struct LegendLayoutData {
  const vhChar* labelFont;
  double labelTextHeight;
  LegendLayerStyle layers[10];
  LegendTagStyle tags[10];
  LegendLabelContent contents[10];
  uint8_t kindOn[7];
  uint8_t unused[5];
  int32_t roomLabelCount;
  const uint8_t* roomLabelCodes;
  int32_t tableCount; /* entry 0 of the table list never gets a table */
  const LegendTableEntry* tables;
  const vhChar* tableFont;
  const uint8_t* tableShowsHeader;
  const uint8_t* tableIncludesExcluded;
  const LegendRowFormat* titleFormats;
  const LegendRowFormat* headerFormats;
  const LegendRowFormat* dataFormats;
} LegendLayoutData;

#ifdef __cplusplus
}
#define VH_LEGENDS_ASSERT static_assert
#else
#define VH_LEGENDS_ASSERT _Static_assert
#endif

VH_LEGENDS_ASSERT(sizeof(LegendLayerStyle) == 8, "LegendLayerStyle is 8 bytes");
VH_LEGENDS_ASSERT(sizeof(LegendTagStyle) == 32 && offsetof(LegendTagStyle, size) == 8 &&
                      offsetof(LegendTagStyle, gap) == 16 && offsetof(LegendTagStyle, leader) == 24,
                  "LegendTagStyle layout");
VH_LEGENDS_ASSERT(sizeof(LegendLabelContent) == 6, "LegendLabelContent is 6 bytes");
VH_LEGENDS_ASSERT(sizeof(LegendTableEntry) == 24 && offsetof(LegendTableEntry, contentMask) == 8 &&
                      offsetof(LegendTableEntry, columnCount) == 12 && offsetof(LegendTableEntry, columns) == 16,
                  "LegendTableEntry layout");
VH_LEGENDS_ASSERT(sizeof(LegendRowFormat) == 24 && offsetof(LegendRowFormat, textColour) == 8 &&
                      offsetof(LegendRowFormat, alignment) == 12 && offsetof(LegendRowFormat, background) == 16 &&
                      offsetof(LegendRowFormat, noGrid) == 20,
                  "LegendRowFormat layout");
VH_LEGENDS_ASSERT(sizeof(LegendLayoutData) == 568, "LegendLayoutData is 568 bytes");
VH_LEGENDS_ASSERT(offsetof(LegendLayoutData, labelTextHeight) == 8 && offsetof(LegendLayoutData, layers) == 16 &&
                      offsetof(LegendLayoutData, tags) == 96 && offsetof(LegendLayoutData, contents) == 416 &&
                      offsetof(LegendLayoutData, kindOn) == 476 && offsetof(LegendLayoutData, roomLabelCount) == 488 &&
                      offsetof(LegendLayoutData, roomLabelCodes) == 496 && offsetof(LegendLayoutData, tableCount) == 504 &&
                      offsetof(LegendLayoutData, tables) == 512 && offsetof(LegendLayoutData, tableFont) == 520 &&
                      offsetof(LegendLayoutData, tableShowsHeader) == 528 &&
                      offsetof(LegendLayoutData, tableIncludesExcluded) == 536 &&
                      offsetof(LegendLayoutData, titleFormats) == 544 && offsetof(LegendLayoutData, headerFormats) == 552 &&
                      offsetof(LegendLayoutData, dataFormats) == 560,
                  "LegendLayoutData layout");

#endif
