/*
 * Each setter overwrites one protected field, with the plot style's type and id set as a pair, and
 * the matching getter reads it back; nothing is validated, drawn or passed on. The two primary
 * colour setters share a field, so the later call wins. Pointers are stored as they come, neither
 * copied nor released, so what they point to has to outlive their use here. A derived collector
 * sees the current state at any moment by reading the fields.
 */
#pragma once
// Sub-entity traits that keep what they are given and answer it back: the state a vectorizer or
// any other collector of drawn geometry tracks while entities set their traits. Collectors
// derive from it and read the fields; the defaults are those of an entity that sets nothing.

#include "od/gi/OdGiSubEntityTraits.h"

class OdGiStoredSubEntityTraits : public OdGiSubEntityTraits {
public:
  // The index is turned into a full colour and kept in m_color, replacing any true colour set
  // before. It passes through a signed 16-bit value, so indices up to 32767 arrive unchanged.
  void setColor(OdUInt16 color) override { m_color = OdCmEntityColor::fromColorIndex(static_cast<OdInt16>(color)); }
  void setTrueColor(const OdCmEntityColor& color) override { m_color = color; }
  void setLayer(OdDbStub* layerId) override { m_layer = layerId; }
  void setLineType(OdDbStub* lineTypeId) override { m_lineType = lineTypeId; }
  // The base interface has no getter for the marker; a derived class reads m_marker directly.
  void setSelectionMarker(OdGsMarker marker) override { m_marker = marker; }
  void setFillType(OdGiFillType fillType) override { m_fill = fillType; }
  void setLineWeight(OdDb::LineWeight lineWeight) override { m_lineWeight = lineWeight; }
  void setLineTypeScale(double scale) override { m_ltScale = scale; }
  void setThickness(double thickness) override { m_thickness = thickness; }
  // Type and id change together: a call that gives only the type resets the id to null, so an id
  // from an earlier call can't linger beside a new type.
  void setPlotStyleName(OdDb::PlotStyleNameType type, OdDbStub* id = nullptr) override {
    m_psType = type;
    m_psId = id;
  }
  void setMaterial(OdDbStub* materialId) override { m_material = materialId; }
  // Only the address is kept. A mapper changed after this call shows its new state through
  // mapper(), and one that is destroyed leaves a dangling pointer.
  void setMapper(const OdGiMapper* mapper) override { m_mapper = mapper; }
  void setVisualStyle(OdDbStub* visualStyleId) override { m_visualStyle = visualStyleId; }
  void setTransparency(const OdCmTransparency& transparency) override { m_transparency = transparency; }
  // Replaces the whole mask. To add one flag, a caller combines it with drawFlags() first.
  void setDrawFlags(OdUInt32 drawFlags) override { m_drawFlags = drawFlags; }
  void setSelectionGeom(bool on) override { m_selectionGeom = on; }
  void setShadowFlags(ShadowFlags flags) override { m_shadow = flags; }
  void setSectionable(bool on) override { m_sectionable = on; }
  void setSelectionFlags(SelectionFlags flags) override { m_selectionFlags = flags; }
  void setSecondaryTrueColor(const OdCmEntityColor& color) override { m_secondary = color; }
  void setLineStyleModifiers(const OdGiDgLinetypeModifiers* m) override { m_modifiers = m; }

  // Derived from the same field as trueColor(); after setTrueColor the answer is whatever index
  // that colour object reports.
  OdUInt16 color() const override { return static_cast<OdUInt16>(m_color.colorIndex()); }
  OdCmEntityColor trueColor() const override { return m_color; }
  OdDbStub* layer() const override { return m_layer; }
  OdDbStub* lineType() const override { return m_lineType; }
  OdGiFillType fillType() const override { return m_fill; }
  OdDb::LineWeight lineWeight() const override { return m_lineWeight; }
  double lineTypeScale() const override { return m_ltScale; }
  double thickness() const override { return m_thickness; }
  OdDb::PlotStyleNameType plotStyleNameType() const override { return m_psType; }
  OdDbStub* plotStyleNameId() const override { return m_psId; }
  OdDbStub* material() const override { return m_material; }
  const OdGiMapper* mapper() const override { return m_mapper; }
  OdDbStub* visualStyle() const override { return m_visualStyle; }
  OdCmTransparency transparency() const override { return m_transparency; }
  OdUInt32 drawFlags() const override { return m_drawFlags; }
  bool selectionGeom() const override { return m_selectionGeom; }
  ShadowFlags shadowFlags() const override { return m_shadow; }
  bool sectionable() const override { return m_sectionable; }
  SelectionFlags selectionFlags() const override { return m_selectionFlags; }
  OdCmEntityColor secondaryTrueColor() const override { return m_secondary; }
  const OdGiDgLinetypeModifiers* lineStyleModifiers() const override { return m_modifiers; }

protected:
  OdCmEntityColor m_color;
  OdDbStub* m_layer = nullptr;
  OdDbStub* m_lineType = nullptr;
  OdGsMarker m_marker = kNullSubentIndex;
  // Closed shapes start out unfilled; an entity has to ask for a fill.
  OdGiFillType m_fill = kOdGiFillNever;
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLwDefault;
  double m_ltScale = 1.0;
  double m_thickness = 0.0;
  OdDb::PlotStyleNameType m_psType = OdDb::kPlotStyleNameByLayer;
  OdDbStub* m_psId = nullptr;
  OdDbStub* m_material = nullptr;
  const OdGiMapper* m_mapper = nullptr;
  OdDbStub* m_visualStyle = nullptr;
  OdCmTransparency m_transparency;
  OdUInt32 m_drawFlags = 0;
  bool m_selectionGeom = false;
  ShadowFlags m_shadow = kShadowsCastAndReceive;
  bool m_sectionable = false;
  SelectionFlags m_selectionFlags = kNoSelectionFlags;
  OdCmEntityColor m_secondary;
  const OdGiDgLinetypeModifiers* m_modifiers = nullptr;
};
