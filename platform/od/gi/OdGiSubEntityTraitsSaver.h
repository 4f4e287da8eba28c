/*
 * The constructor reads the traits through their getters into members, and the destructor hands
 * each value back through its setter, on every way out of the scope including an early return or
 * an exception. Nested savers unwind in reverse order, so the outermost state is the last one
 * written. The selection marker is not covered, as the traits interface has no getter for it.
 */
#pragma once
// Takes a copy of every settable drawing trait and writes it back when it goes out of scope,
// so a drawing routine can change colours, layers and fills and leave the traits as it found
// them. A null traits pointer saves and restores nothing.

#include "od/gi/OdGiSubEntityTraits.h"

class OdGiSubEntityTraitsSaver {
public:
  explicit OdGiSubEntityTraitsSaver(OdGiSubEntityTraits* pTraits) : m_pTraits(pTraits) {
    if (m_pTraits == nullptr) return;
    // The colour index is not saved separately: the true colour stands for both, and restoring an
    // index as well would overwrite it.
    m_trueColor = m_pTraits->trueColor();
    m_layer = m_pTraits->layer();
    m_lineType = m_pTraits->lineType();
    m_fillType = m_pTraits->fillType();
    m_lineWeight = m_pTraits->lineWeight();
    m_lineTypeScale = m_pTraits->lineTypeScale();
    m_thickness = m_pTraits->thickness();
    m_plotStyleNameType = m_pTraits->plotStyleNameType();
    m_plotStyleNameId = m_pTraits->plotStyleNameId();
    m_material = m_pTraits->material();
    // The mapper and the line style modifiers are saved as addresses, not contents. Both objects
    // must still exist when the saver ends, and changes made inside them are not undone.
    m_mapper = m_pTraits->mapper();
    m_visualStyle = m_pTraits->visualStyle();
    m_transparency = m_pTraits->transparency();
    m_drawFlags = m_pTraits->drawFlags();
    m_selectionGeom = m_pTraits->selectionGeom();
    m_shadowFlags = m_pTraits->shadowFlags();
    m_sectionable = m_pTraits->sectionable();
    m_selectionFlags = m_pTraits->selectionFlags();
    m_secondaryTrueColor = m_pTraits->secondaryTrueColor();
    m_lineStyleModifiers = m_pTraits->lineStyleModifiers();
  }
  ~OdGiSubEntityTraitsSaver() {
    // With null traits the members still hold their initial values, which were never read from a
    // device.
    if (m_pTraits == nullptr) return;
    m_pTraits->setTrueColor(m_trueColor);
    m_pTraits->setLayer(m_layer);
    m_pTraits->setLineType(m_lineType);
    m_pTraits->setFillType(m_fillType);
    m_pTraits->setLineWeight(m_lineWeight);
    m_pTraits->setLineTypeScale(m_lineTypeScale);
    m_pTraits->setThickness(m_thickness);
    // One call restores both halves; leaving out the id would reset it to null.
    m_pTraits->setPlotStyleName(m_plotStyleNameType, m_plotStyleNameId);
    m_pTraits->setMaterial(m_material);
    m_pTraits->setMapper(m_mapper);
    m_pTraits->setVisualStyle(m_visualStyle);
    m_pTraits->setTransparency(m_transparency);
    m_pTraits->setDrawFlags(m_drawFlags);
    m_pTraits->setSelectionGeom(m_selectionGeom);
    m_pTraits->setShadowFlags(m_shadowFlags);
    m_pTraits->setSectionable(m_sectionable);
    m_pTraits->setSelectionFlags(m_selectionFlags);
    m_pTraits->setSecondaryTrueColor(m_secondaryTrueColor);
    m_pTraits->setLineStyleModifiers(m_lineStyleModifiers);
  }
  // A copy would write the saved state back a second time, at the end of its own lifetime, over
  // traits set since then.
  OdGiSubEntityTraitsSaver(const OdGiSubEntityTraitsSaver&) = delete;
  OdGiSubEntityTraitsSaver& operator=(const OdGiSubEntityTraitsSaver&) = delete;

private:
  // Not owned; the traits object has to outlive the saver, because the destructor calls into it.
  OdGiSubEntityTraits* m_pTraits;
  // A trait added to the interface needs three matching changes here: a member, a read in the
  // constructor and a write in the destructor.
  OdCmEntityColor m_trueColor;
  OdDbStub* m_layer = nullptr;
  OdDbStub* m_lineType = nullptr;
  OdGiFillType m_fillType = kOdGiFillNever;
  OdDb::LineWeight m_lineWeight = OdDb::kLnWtByLwDefault;
  double m_lineTypeScale = 1.0;
  double m_thickness = 0.0;
  OdDb::PlotStyleNameType m_plotStyleNameType = OdDb::kPlotStyleNameByLayer;
  OdDbStub* m_plotStyleNameId = nullptr;
  OdDbStub* m_material = nullptr;
  const OdGiMapper* m_mapper = nullptr;
  OdDbStub* m_visualStyle = nullptr;
  OdCmTransparency m_transparency;
  OdUInt32 m_drawFlags = 0;
  bool m_selectionGeom = false;
  OdGiSubEntityTraits::ShadowFlags m_shadowFlags = OdGiSubEntityTraits::kShadowsCastAndReceive;
  bool m_sectionable = false;
  OdGiSubEntityTraits::SelectionFlags m_selectionFlags = OdGiSubEntityTraits::kNoSelectionFlags;
  OdCmEntityColor m_secondaryTrueColor;
  const OdGiDgLinetypeModifiers* m_lineStyleModifiers = nullptr;
};
