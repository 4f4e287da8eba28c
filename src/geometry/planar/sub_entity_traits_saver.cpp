/*
 * Copies the drawing traits into members on construction and writes them back on destruction.
 * Between the two, the owner of the saver may change the traits freely. The traits object must
 * outlive the saver.
 */
#include "geometry/planar/sub_entity_traits_saver.h"

SubEntityTraitsSaver::SubEntityTraitsSaver(OdGiSubEntityTraits* traits) : m_traits(traits) {
  if (m_traits == nullptr) return;
  m_selectionFlags = traits->selectionFlags();
  m_trueColor = traits->trueColor();
  m_layer = traits->layer();
  m_lineType = traits->lineType();
  m_fillType = traits->fillType();
  m_lineWeight = traits->lineWeight();
  m_lineTypeScale = traits->lineTypeScale();
  m_thickness = traits->thickness();
  m_plotStyleNameType = traits->plotStyleNameType();
  m_plotStyleNameId = traits->plotStyleNameId();
  m_material = traits->material();
  // The mapper, like the line style modifiers below, is held as a pointer, so its target must
  // still exist when the destructor hands it back.
  m_mapper = traits->mapper();
  m_visualStyle = traits->visualStyle();
  m_transparency = traits->transparency();
  m_drawFlags = traits->drawFlags();
  m_shadowFlags = traits->shadowFlags();
  m_secondaryTrueColor = traits->secondaryTrueColor();
  m_lineStyleModifiers = traits->lineStyleModifiers();
}

// Runs on early returns and exceptions too. Nested savers on the same traits unwind from the
// inside out, so the outermost snapshot is written last.
SubEntityTraitsSaver::~SubEntityTraitsSaver() {
  if (m_traits == nullptr) return;
  m_traits->setSelectionFlags(m_selectionFlags);
  m_traits->setTrueColor(m_trueColor);
  m_traits->setLayer(m_layer);
  m_traits->setLineType(m_lineType);
  m_traits->setFillType(m_fillType);
  m_traits->setLineWeight(m_lineWeight);
  m_traits->setLineTypeScale(m_lineTypeScale);
  m_traits->setThickness(m_thickness);
  // The name type and id are read by separate getters but have to be set together.
  m_traits->setPlotStyleName(m_plotStyleNameType, m_plotStyleNameId);
  m_traits->setMaterial(m_material);
  m_traits->setMapper(m_mapper);
  m_traits->setVisualStyle(m_visualStyle);
  m_traits->setTransparency(m_transparency);
  m_traits->setDrawFlags(m_drawFlags);
  m_traits->setShadowFlags(m_shadowFlags);
  m_traits->setSecondaryTrueColor(m_secondaryTrueColor);
  m_traits->setLineStyleModifiers(m_lineStyleModifiers);
}
