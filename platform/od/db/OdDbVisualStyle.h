#pragma once
// A visual style: a named way of showing geometry, kept in the named-objects dictionary under
// "ACAD_VISUALSTYLE". Only its name and type are kept; a graphics model given a 2D-wireframe
// style is drawn unlit and unshaded whatever its view's render mode.

#include "od/db/OdDbObject.h"

class OdDbVisualStyle : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbVisualStyle);

  enum Type { kFlat = 0, kFlatWithEdges = 1, kGouraud = 2, kGouraudWithEdges = 3, k2DWireframe = 4,
              k3DWireframe = 5, kBasic = 6, kHidden = 7, kRealistic = 8, kConceptual = 9, kCustom = 10 };

  OdString name() const;
  void setName(const OdString& name);
  Type type() const;
  void setType(Type type);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  OdString m_name;
  Type m_type = kCustom;
};

using OdDbVisualStylePtr = OdSmartPtr<OdDbVisualStyle>;

// The dictionary key of the styles and the name of the 2D-wireframe style of new drawings.
inline constexpr const char* kOdDbVisualStyleDictionary = "ACAD_VISUALSTYLE";
inline constexpr const char* kOdDb2dWireframeStyleName = "2dWireframe";
