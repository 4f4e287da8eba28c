#pragma once
// Pieces shared by the legend entity tests: the label of an element as the legend layout builds
// it (a square tag block with one multiline attribute definition "Value", a multileader style
// with the empty arrow block "_None"), and a legend table.

#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbMLeader.h"
#include "od/ents/OdDbTable.h"

struct LabelFixtureIds {
  OdDbObjectId tagBlock;
  OdDbObjectId attDef;
  OdDbObjectId noneBlock;
  OdDbObjectId style;
};

// Tag block "_TagSquare-3" of size 2 (corners at (±1, ±1)), block "_None", style "VhLayout-3":
// block content, arrow "_None" size 4, break 3.75, dogleg off, dogleg length 8.
LabelFixtureIds addLabelStyle(OdDbDatabase* db);
// A label of that style at the block position with text "Value" over two lines and one leader
// line ending at p; not appended.
OdDbMLeaderPtr makeLabel(OdDbDatabase* db, const LabelFixtureIds& ids, const OdGePoint3d& blockPosition,
                         const OdGePoint3d& p);
