#pragma once
// The value of an attribute on a block reference: a text with a tag, owned by the reference and
// placed in world coordinates.

#include "od/ents/OdDbText.h"

class OdDbAttributeDefinition;

class OdDbAttribute : public OdDbText {
public:
  ODRX_DECLARE_MEMBERS(OdDbAttribute);

  OdString tag() const;
  // eInvalidInput for an empty tag or one with a space.
  OdResult setTag(const OdString& tag);
  bool isInvisible() const;
  void setInvisible(bool on);
  bool isConstant() const;
  bool isVerifiable() const;
  bool isPreset() const;
  int fieldLength() const;
  // Takes the definition's tag, flags, default text and text properties, placed by the block
  // reference's transform.
  void setAttributeFromBlock(const OdDbAttributeDefinition* pDef, const OdGeMatrix3d& blockTransform);
  bool isMTextAttribute() const;
  void convertIntoMTextAttribute(bool multiline = true);
  void updateMTextAttribute();

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool isMultilineText() const override { return m_multiline; }
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;

private:
  OdString m_tag;
  OdUInt8 m_flags = 0;  // as the definition's
  bool m_multiline = false;
  OdInt16 m_fieldLength = 0;
};

using OdDbAttributePtr = OdSmartPtr<OdDbAttribute>;
