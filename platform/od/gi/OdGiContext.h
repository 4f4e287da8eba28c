#pragma once
// The context a device draws in: which database, how text is measured, the palette background
// and the drawing options the views switch on. Views derive from the database form of it and
// supply their own reference counting.

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/ge/OdGePoint3d.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/rx/OdRxObject.h"

class OdDbDatabase;

class OdGiContext : public OdRxObject {
public:
  // The database drawn; null for drawings of transient objects only.
  virtual OdDbDatabase* database() const { return nullptr; }
  // The style text without its own style is drawn in.
  virtual void getDefaultTextStyle(OdGiTextStyle& style) { style = OdGiTextStyle(); }
  // The inked box of a line of text in the style, in text coordinates (origin at the insertion
  // point, x along the text, y up, in drawing units); pEndPos receives the pen position after
  // the last character. Empty or blank text gives an empty box at the origin.
  virtual void textExtentsBox(const OdGiTextStyle& style, const OdChar* pStr, int nStrLen, OdUInt32 flags,
                              OdGePoint3d& min, OdGePoint3d& max, OdGePoint3d* pEndPos = nullptr);
};

// A context without a database: default text style, fonts by the font engine.
class OdGiDefaultContext : public OdGiContext {};
