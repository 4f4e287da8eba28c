#pragma once
// The legends a storey carries in its drawing:
// - VhLabelLegendObj, the label of one building element: a multileader whose tag block shows the
//   element's legend text and whose leader points at the element. It is drawn in the plan only,
//   on its level while that level is current, lifted to the level's elevation; erasing it by hand
//   leaves its element in label state 2 (the user's choice, kept by later updates).
// - VhTableLegendObj, a legend table standing on a level, drawn in every view at the level's
//   shown elevation.
// - VhLabelLegendSubObj, a transient text in a circle or a frame, drawn or exported by the rooms
//   (room and part labels); only the legend preview keeps one in its drawing.

#include "od/db/OdDbEntity.h"
#include "od/ents/OdDbCircle.h"
#include "od/ents/OdDbMLeader.h"
#include "od/ents/OdDbMText.h"
#include "od/ents/OdDbPolyline.h"
#include "od/ents/OdDbTable.h"
#include "od/ge/OdGePoint3d.h"

class VhSelectableObj;

class VhLabelLegendObj : public OdDbMLeader {
public:
  ODRX_DECLARE_MEMBERS(VhLabelLegendObj);
  static constexpr OdInt16 kFilingVersion = 1;

  VhLabelLegendObj();
  ~VhLabelLegendObj() override;

  OdDbObjectId levelId() const;
  void setLevelId(const OdDbObjectId& id);
  OdDbObjectId ownerId() const;
  void setOwnerId(const OdDbObjectId& id);

  // The label as a plain multileader in the target's model space (the storey's DXF export).
  virtual bool writePlainEntities(OdDbDatabase* target) const;

  // The leader's arrow point moved onto the owner: the closest point of its 3D location segment,
  // else its location point; the first vertex unchanged when the owner yields neither.
  void moveArrowOntoOwner(const OdGePoint3d& near);
  void moveArrowOnto(const VhSelectableObj& owner, const OdGePoint3d& near);
  // The first vertex of leader line 0 at the level's elevation; false without a leader line.
  bool leaderPoint(OdGePoint3d& point, double elevation) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subErase(bool erasing) override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;

private:
  OdDbObjectId levelId_;
  OdDbObjectId ownerId_;
};
using VhLabelLegendObjPtr = OdSmartPtr<VhLabelLegendObj>;

class VhTableLegendObj : public OdDbTable {
public:
  ODRX_DECLARE_MEMBERS(VhTableLegendObj);
  static constexpr OdInt16 kFilingVersion = 1;

  VhTableLegendObj();
  ~VhTableLegendObj() override;

  OdDbObjectId levelId() const;
  void setLevelId(const OdDbObjectId& id);
  OdInt32 tableIndex() const;
  void setTableIndex(OdInt32 index);

  bool isPlanar() const override { return true; }
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;

private:
  OdDbObjectId levelId_;
  OdInt32 tableIndex_ = -1;
};
using VhTableLegendObjPtr = OdSmartPtr<VhTableLegendObj>;

class VhLabelLegendSubObj : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(VhLabelLegendSubObj);
  static constexpr OdInt16 kFilingVersion = 1;
  static constexpr OdUInt8 kCircle = 2;
  static constexpr OdUInt8 kFrame = 6;

  // The pieces a sub-label draws or exports, made for one database; each may be null.
  struct Pieces {
    OdDbMTextPtr text;
    OdDbCirclePtr circle;
    OdDbPolylinePtr frame;
  };

  VhLabelLegendSubObj();
  ~VhLabelLegendSubObj() override;

  OdGePoint3d anchor() const { return anchor_; }
  void setAnchor(const OdGePoint3d& p) { anchor_ = p; }
  OdString text() const { return text_; }
  void setText(const OdString& text) { text_ = text; }
  bool leftAligned() const { return leftAligned_ != 0; }
  void setLeftAligned(bool on) { leftAligned_ = on ? 1 : 0; }
  bool below() const { return below_ != 0; }
  void setBelow(bool on) { below_ = on ? 1 : 0; }
  OdUInt8 style() const { return style_; }
  void setStyle(OdUInt8 style) { style_ = style; }
  bool onCurrentLevel() const { return currentLevel_ != 0; }
  void setOnCurrentLevel(bool on) { currentLevel_ = on ? 1 : 0; }
  // The drawing whose styles a label in no drawing draws with (its element's); not owned, not
  // filed. A resident label draws with its own.
  void setOwnerDatabase(OdDbDatabase* db) { ownerDatabase_ = db; }

  // Throws eNotImplementedYet for a style other than circle and frame.
  static Pieces buildPlainEntities(const VhLabelLegendSubObj& sub, OdDbDatabase* db);
  // The pieces in the target's model space (text, frame, circle), in the sub-label's colour.
  virtual bool writePlainEntities(OdDbDatabase* target) const;
  // The pieces drawn through the viewport, grey away from the current level.
  void drawPieces(OdGiViewportDraw* pVd, OdDbDatabase* db) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw*) const override { return false; }
  void subViewportDraw(OdGiViewportDraw* pVd) const override;

private:
  OdGePoint3d anchor_{0.0, 0.0, 0.0};
  OdString text_;
  OdUInt8 leftAligned_ = 0;
  OdUInt8 below_ = 0;
  OdUInt8 style_ = kCircle;
  OdUInt8 currentLevel_ = 0;  // not filed
  OdDbDatabase* ownerDatabase_ = nullptr;
};
using VhLabelLegendSubObjPtr = OdSmartPtr<VhLabelLegendSubObj>;

// Whether the viewport is one the legends stay out of: a 3D view, or one no view of the
// drawing's document shows. A database without a document draws everywhere.
bool isLegendHiddenViewport(const OdDbDatabase* db, OdGiViewportDraw* pVd);
