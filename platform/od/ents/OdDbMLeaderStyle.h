#pragma once
// The look shared by multileaders: what they carry (a block, a multiline text or nothing), the
// arrow, the dogleg and landing, the text and the colours. Styles live in the drawing's
// "ACAD_MLEADERSTYLE" dictionary and are named by their key there. A leader follows its style in
// every property it does not set itself.

#include "od/base/OdCmColor.h"
#include "od/db/OdDbObject.h"
#include "od/ents/OdGeScale3d.h"

class OdDbMLeaderStyle;
using OdDbMLeaderStylePtr = OdSmartPtr<OdDbMLeaderStyle>;

class OdDbMLeaderStyle : public OdDbObject {
public:
  ODRX_DECLARE_MEMBERS(OdDbMLeaderStyle);

  enum ContentType { kNoneContent = 0, kBlockContent = 1, kMTextContent = 2 };

  // The key of the style in its dictionary; empty for a style that is in none.
  OdString getName() const;

  ContentType contentType() const;
  void setContentType(ContentType type);
  OdDbObjectId blockId() const;
  void setBlockId(const OdDbObjectId& blockId);
  OdGeScale3d blockScale() const;
  // eInvalidInput for a zero or non-finite factor.
  OdResult setBlockScale(const OdGeScale3d& scale);
  // The arrow's block; null draws a closed filled triangle.
  OdDbObjectId arrowSymbolId() const;
  void setArrowSymbolId(const OdDbObjectId& blockId);
  double arrowSize() const;
  // eInvalidInput for a negative or non-finite length (also for the lengths below).
  OdResult setArrowSize(double size);
  double breakSize() const;
  OdResult setBreakSize(double size);
  bool enableDogleg() const;
  void setEnableDogleg(bool on);
  double doglegLength() const;
  OdResult setDoglegLength(double length);
  bool enableLanding() const;
  void setEnableLanding(bool on);
  double landingGap() const;
  OdResult setLandingGap(double gap);
  OdDbObjectId textStyleId() const;
  void setTextStyleId(const OdDbObjectId& styleId);
  double textHeight() const;
  // eInvalidInput for a height that is not positive and finite.
  OdResult setTextHeight(double height);
  OdCmColor textColor() const;
  void setTextColor(const OdCmColor& color);
  OdCmColor leaderLineColor() const;
  void setLeaderLineColor(const OdCmColor& color);
  bool enableFrameText() const;
  void setEnableFrameText(bool on);

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  // The id of style "Standard" in the database's dictionary, made with the defaults (and the
  // dictionary with it) when missing.
  static OdDbObjectId standardStyleId(OdDbDatabase* pDb);

private:
  OdInt16 m_contentType = kMTextContent;
  OdDbObjectId m_block;
  OdGeScale3d m_blockScale;
  OdDbObjectId m_arrow;
  double m_arrowSize = 0.18;
  double m_breakSize = 0.125;
  bool m_dogleg = true;
  double m_doglegLength = 0.36;
  bool m_landing = true;
  double m_landingGap = 0.09;
  OdDbObjectId m_textStyle;
  double m_textHeight = 0.18;
  OdCmEntityColor m_textColor{OdCmEntityColor::kByBlock};
  OdCmEntityColor m_lineColor{OdCmEntityColor::kByBlock};
  bool m_frameText = false;
};
