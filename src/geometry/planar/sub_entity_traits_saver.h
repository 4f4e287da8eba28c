#pragma once
// SubEntityTraitsSaver: a snapshot of the drawing traits, written back when the saver goes out of
// scope, so that a drawing routine can change colours and layers and leave the traits as it found
// them. The colour index, fill plane, lock flags, selection geometry, sectionable flag and fill
// are not saved.

#include "od/base/OdCmEntityColor.h"
#include "od/base/OdCmTransparency.h"
#include "od/gi/OdGiSubEntityTraits.h"

class SubEntityTraitsSaver {
public:
  // A null traits pointer saves and restores nothing.
  explicit SubEntityTraitsSaver(OdGiSubEntityTraits* traits);
  ~SubEntityTraitsSaver();

  SubEntityTraitsSaver(const SubEntityTraitsSaver&) = delete;
  SubEntityTraitsSaver& operator=(const SubEntityTraitsSaver&) = delete;

private:
  OdGiSubEntityTraits::SelectionFlags m_selectionFlags = OdGiSubEntityTraits::kNoSelectionFlags;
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
  OdGiSubEntityTraits::ShadowFlags m_shadowFlags = OdGiSubEntityTraits::kShadowsCastAndReceive;
  OdCmEntityColor m_secondaryTrueColor;
  const OdGiDgLinetypeModifiers* m_lineStyleModifiers = nullptr;
  OdGiSubEntityTraits* m_traits = nullptr;
};
