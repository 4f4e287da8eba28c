/*
 * Declares a setter for each trait and a getter for nearly all of them, so drawing code can read
 * the current state, change it and later put it back. Values stay in force until the next call of
 * the same setter, which makes the order of setter calls and primitives significant. Database
 * objects are passed as OdDbStub pointers, while mappers and line style modifiers are passed by
 * address.
 */
#pragma once
// The drawing traits that apply to the geometry an entity draws next: colours, layer, linetype,
// lineweight, fill, transparency, material, selection marker and the rest. Implemented by the
// graphics device; entities change them between primitives.

#include "od/base/OdCmEntityColor.h"
#include "od/base/OdCmTransparency.h"
#include "od/base/OdTypes.h"
#include "od/gi/OdGiDrawableTraits.h"
#include "od/gi/OdGiTypes.h"

struct OdDbStub;
class OdGiMapper;
class OdGiDgLinetypeModifiers;

class OdGiSubEntityTraits : public OdGiDrawableTraits {
public:
  enum SelectionFlags : OdUInt16 {
    kNoSelectionFlags = 0,
    kSelectionIgnore = 1,
    kHighlightingGeometry = 2,
  };
  // The two low bits each switch one effect off, so kShadowsIgnore is their union: 1 | 2 = 3,
  // neither casting nor receiving.
  enum ShadowFlags : OdUInt8 {
    kShadowsCastAndReceive = 0,
    kShadowsDoesNotCast = 1,
    kShadowsDoesNotReceive = 2,
    kShadowsIgnore = 3,
  };
  // Drawing hints the device honours: thin lines whatever the lineweight, and closed shapes
  // filled whatever the fill type.
  enum DrawFlags : OdUInt32 {
    // These are bits of a mask, and setDrawFlags takes a plain OdUInt32 so that they can be
    // combined: kDrawNoLineWeight | kDrawSolidFill gives 0x11.
    kNoDrawFlags = 0,
    kDrawNoLineWeight = 0x1,
    kDrawSolidFill = 0x10,
    // A second name for the same bit; a test for one can't be told from a test for the other.
    kDrawPolygonFill = kDrawSolidFill,
    // A filled polygon also gets its outline (the enhanced selection frame: 0x100010).
    kDrawContourFill = 0x100000,
  };

  ~OdGiSubEntityTraits() override = default;


  // Sets the same colour as setTrueColor, given by index; code that saves and restores the colour
  // needs only the trueColor() pair.
  virtual void setColor(OdUInt16 color) = 0;
  virtual void setTrueColor(const OdCmEntityColor& color) = 0;
  virtual void setLayer(OdDbStub* layerId) = 0;
  virtual void setLineType(OdDbStub* lineTypeId) = 0;
  // The one setter without a matching getter: code that changes the marker can't ask for the old
  // value and has to know what to set afterwards.
  virtual void setSelectionMarker(OdGsMarker marker) = 0;
  virtual void setFillType(OdGiFillType fillType) = 0;
  virtual void setLineWeight(OdDb::LineWeight lineWeight) = 0;
  virtual void setLineTypeScale(double lineTypeScale) = 0;
  virtual void setThickness(double thickness) = 0;
  // The default argument belongs to the static type of the call, so overriders should repeat the
  // same null default.
  virtual void setPlotStyleName(OdDb::PlotStyleNameType plotStyleNameType, OdDbStub* plotStyleNameId = nullptr) = 0;
  virtual void setMaterial(OdDbStub* materialId) = 0;
  virtual void setMapper(const OdGiMapper* mapper) = 0;
  virtual void setVisualStyle(OdDbStub* visualStyleId) = 0;
  virtual void setTransparency(const OdCmTransparency& transparency) = 0;
  virtual void setDrawFlags(OdUInt32 drawFlags) = 0;
  virtual void setSelectionGeom(bool selectionFlag) = 0;
  virtual void setShadowFlags(ShadowFlags shadowFlags) = 0;
  virtual void setSectionable(bool sectionableFlag) = 0;
  virtual void setSelectionFlags(SelectionFlags selectionFlags) = 0;
  virtual void setSecondaryTrueColor(const OdCmEntityColor& color) = 0;
  virtual void setLineStyleModifiers(const OdGiDgLinetypeModifiers* modifiers) = 0;

  virtual OdUInt16 color() const = 0;
  virtual OdCmEntityColor trueColor() const = 0;
  virtual OdDbStub* layer() const = 0;
  virtual OdDbStub* lineType() const = 0;
  virtual OdGiFillType fillType() const = 0;
  virtual OdDb::LineWeight lineWeight() const = 0;
  virtual double lineTypeScale() const = 0;
  virtual double thickness() const = 0;
  virtual OdDb::PlotStyleNameType plotStyleNameType() const = 0;
  virtual OdDbStub* plotStyleNameId() const = 0;
  virtual OdDbStub* material() const = 0;
  virtual const OdGiMapper* mapper() const = 0;
  virtual OdDbStub* visualStyle() const = 0;
  virtual OdCmTransparency transparency() const = 0;
  virtual OdUInt32 drawFlags() const = 0;
  virtual bool selectionGeom() const = 0;
  virtual ShadowFlags shadowFlags() const = 0;
  virtual bool sectionable() const = 0;
  virtual SelectionFlags selectionFlags() const = 0;
  virtual OdCmEntityColor secondaryTrueColor() const = 0;
  virtual const OdGiDgLinetypeModifiers* lineStyleModifiers() const = 0;

protected:
  // Construction and copying are protected, so only derived classes can use them; assigning
  // through two interface references, which would copy just the base part, does not compile.
  OdGiSubEntityTraits() = default;
  OdGiSubEntityTraits(const OdGiSubEntityTraits&) = default;
  OdGiSubEntityTraits& operator=(const OdGiSubEntityTraits&) = default;
};
