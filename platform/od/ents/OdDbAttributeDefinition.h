#pragma once
// A block's attribute template: a text (its string is the default value) with a tag, a prompt
// and flags. References of the block take attributes made from it; through a reference the
// definition itself is not drawn.

#include "od/ents/OdDbText.h"

class OdDbAttributeDefinition : public OdDbText {
public:
  ODRX_DECLARE_MEMBERS(OdDbAttributeDefinition);

  OdString tag() const;
  // eInvalidInput for an empty tag or one with a space (tags are single words).
  OdResult setTag(const OdString& tag);
  OdString prompt() const;
  void setPrompt(const OdString& prompt);
  bool isInvisible() const;
  void setInvisible(bool on);
  bool isConstant() const;
  void setConstant(bool on);
  bool isVerifiable() const;
  void setVerifiable(bool on);
  bool isPreset() const;
  void setPreset(bool on);
  int fieldLength() const;
  void setFieldLength(int length);
  // A multiline definition keeps its lines in the text string, separated by "\P".
  bool isMTextAttributeDefinition() const;
  void convertIntoMTextAttributeDefinition(bool multiline = true);
  // Re-lays out the multiline text after an edit of its string or style.
  void updateMTextAttributeDefinition();

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool isMultilineText() const override { return m_multiline; }

private:
  OdString m_tag;
  OdString m_prompt;
  OdUInt8 m_flags = 0;  // 1 invisible, 2 constant, 4 verify, 8 preset
  bool m_multiline = false;
  OdInt16 m_fieldLength = 0;
};

using OdDbAttributeDefinitionPtr = OdSmartPtr<OdDbAttributeDefinition>;
