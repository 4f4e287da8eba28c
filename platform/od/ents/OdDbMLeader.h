#pragma once
// A multileader: leader lines from points in the drawing to one content, a block (with values
// for the block's attribute definitions) or a multiline text, all on one plane. The leader
// follows its style (OdDbMLeaderStyle) in every property it does not set itself: a setter here
// sets the property on this leader only, and the style's later changes no longer reach it.
//
// Geometry of the standard drawing, in the leader's plane:
// - The content box: the block's extents with its attribute texts, or the text's box.
// - Each leader line runs through its vertices (the first is the arrow point) to the middle of
//   the side of the content box facing its last vertex (left or right when the vertex lies
//   beside the box more than above or below it, measured in half box sizes; top or bottom
//   otherwise). A text content is left a landing gap further out (when landing is on); with
//   the dogleg on, a line that meets a left or right side ends in a horizontal dogleg of the
//   dogleg length. The attachment is computed at every draw, so a line stays on its content
//   when either moves; updateLeaderLinePosition only marks the graphics changed.
// - The arrow: a closed filled triangle of the arrow size's length and a third of it wide, tip
//   at the first vertex; or the arrow block scaled by the arrow size, its +X pointing away from
//   the line (an empty block, such as "_None", draws nothing). The line starts where the
//   arrow ends, an arrow size from the first vertex, so nothing is drawn at the point itself
//   unless the arrow is.
// - A framed text has a rectangle around its box grown by the landing gap.

#include <vector>

#include "od/base/OdArray.h"
#include "od/db/OdDbEntity.h"
#include "od/ents/OdDbMLeaderStyle.h"
#include "od/ents/OdDbMText.h"
#include "od/ge/OdGePlane.h"

class OdDbAttribute;
using OdDbAttributePtr = OdSmartPtr<OdDbAttribute>;
class OdGiCommonDraw;

class OdDbMLeader : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(OdDbMLeader);

  using ContentType = OdDbMLeaderStyle::ContentType;

  // Properties a leader may set for itself.
  enum PropertyOverrideType {
    kContentType = 0, kArrowSymbolId, kArrowSize, kEnableDogleg, kDoglegLength, kEnableLanding, kLandingGap,
    kLeaderLineColor, kTextStyleId, kTextHeight, kTextColor, kEnableFrameText, kBlockContentId, kBlockScale,
    kPropertyCount
  };

  // Also takes the database's "Standard" style (made when missing) when the leader has none.
  void setDatabaseDefaults(OdDbDatabase* pDb = nullptr, bool doSubents = true);

  OdDbObjectId MLeaderStyle() const;
  void setMLeaderStyle(const OdDbObjectId& styleId);
  bool isOverride(PropertyOverrideType property) const;
  // Clearing an override lets the style's value through again.
  void setOverride(PropertyOverrideType property, bool isOverride = true);

  ContentType contentType() const;
  void setContentType(ContentType type);

  // --- block content
  OdDbObjectId blockContentId() const;
  void setBlockContentId(const OdDbObjectId& blockId);
  OdGePoint3d blockPosition() const;
  void setBlockPosition(const OdGePoint3d& position);
  OdGeScale3d blockScale() const;
  OdResult setBlockScale(const OdGeScale3d& scale);
  double blockRotation() const;
  void setBlockRotation(double angle);
  // The value shown for one attribute definition of the content block: the attribute's text.
  // eInvalidInput for a null attribute or a null definition id.
  OdResult setBlockAttributeValue(const OdDbObjectId& attDefId, const OdDbAttribute* pAtt);
  // A new attribute (not in a database) with the value, made from the definition and placed
  // where the content block puts it; eKeyNotFound when the leader has no value for it.
  OdResult getBlockAttributeValue(const OdDbObjectId& attDefId, OdDbAttributePtr& pAtt) const;
  // The definitions that have values, in the order they were set.
  OdDbObjectIdArray blockAttributeDefinitionIds() const;

  // --- text content: the leader keeps its own copy of the text
  void setMText(const OdDbMText* pMText);
  // A copy of the text as the leader draws it (location, height, style, colour, layer).
  OdDbMTextPtr mtext() const;
  OdGePoint3d textLocation() const;
  void setTextLocation(const OdGePoint3d& location);
  double textHeight() const;
  OdResult setTextHeight(double height);
  OdCmColor textColor() const;
  void setTextColor(const OdCmColor& color);
  OdDbObjectId textStyleId() const;
  void setTextStyleId(const OdDbObjectId& styleId);
  bool enableFrameText() const;
  void setEnableFrameText(bool on);

  // --- leader lines, known by index
  // A new line whose first vertex (the arrow end) is the point; its index.
  OdResult addLeaderLine(const OdGePoint3d& point, int& leaderLineIndex);
  OdResult removeLeaderLine(int leaderLineIndex);
  void getLeaderLineIndexes(OdIntArray& indexes) const;
  int numLeaderLines() const;
  OdResult getFirstVertex(int leaderLineIndex, OdGePoint3d& point) const;
  OdResult setFirstVertex(int leaderLineIndex, const OdGePoint3d& point);
  // The vertex where the line meets its dogleg or content.
  OdResult getLastVertex(int leaderLineIndex, OdGePoint3d& point) const;
  // Adds a vertex before the attachment.
  OdResult addLastVertex(int leaderLineIndex, const OdGePoint3d& point);
  // The line's own vertices, first vertex first (without the attachment).
  OdResult getVertices(int leaderLineIndex, OdGePoint3dArray& vertices) const;
  // Where the line leaves the dogleg (or the last vertex without one) and where it lands on the
  // content; both equal the last vertex when there is no content.
  OdResult getLanding(int leaderLineIndex, OdGePoint3d& doglegStart, OdGePoint3d& landing) const;
  void updateLeaderLinePosition();

  double arrowSize() const;
  OdResult setArrowSize(double size);
  OdDbObjectId arrowSymbolId() const;
  void setArrowSymbolId(const OdDbObjectId& blockId);
  bool enableDogleg() const;
  void setEnableDogleg(bool on);
  double doglegLength() const;
  OdResult setDoglegLength(double length);
  bool enableLanding() const;
  void setEnableLanding(bool on);
  double landingGap() const;
  OdResult setLandingGap(double gap);
  OdCmColor leaderLineColor() const;
  void setLeaderLineColor(const OdCmColor& color);

  // Every point is projected onto the plane, now and when set later.
  OdGePlane plane() const;
  void setPlane(const OdGePlane& plane);

  // The standard drawing through any drawing context, for classes that draw the leader their
  // own way around it (lifted, in one viewport only).
  void drawStandard(OdGiCommonDraw* pDraw) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  OdResult subTransformBy(const OdGeMatrix3d& xform) override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;
  // Grip 0 the content's position, then the first vertex of each line.
  OdResult subGetGripPoints(OdGePoint3dArray& gripPoints) const override;
  OdResult subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) override;

private:
  struct LeaderLine {
    int index = 0;
    std::vector<OdGePoint3d> vertices;
  };
  struct AttributeValue {
    OdDbObjectId definition;
    OdString text;
  };
  struct Box;  // the content box in plane coordinates

  OdDbMLeaderStylePtr openStyle() const;
  OdGePoint3d project(const OdGePoint3d& p) const;
  const LeaderLine* findLine(int index) const;
  LeaderLine* findLine(int index);
  // The content's entities as drawn, made transiently.
  std::vector<OdDbEntityPtr> contentEntities() const;
  bool contentBox(Box& box) const;
  void attach(const LeaderLine& line, const Box* box, OdGePoint3d& doglegStart, OdGePoint3d& landing) const;
  OdGeMatrix3d blockTransformOf(const OdDbObjectId& blockId) const;

  OdDbObjectId m_style;
  OdUInt32 m_overrides = 0;
  OdInt16 m_contentType = OdDbMLeaderStyle::kMTextContent;
  OdDbObjectId m_arrow;
  double m_arrowSize = 0.18;
  bool m_dogleg = true;
  double m_doglegLength = 0.36;
  bool m_landing = true;
  double m_landingGap = 0.09;
  OdCmEntityColor m_lineColor{OdCmEntityColor::kByBlock};
  OdDbObjectId m_textStyle;
  double m_textHeight = 0.18;
  OdCmEntityColor m_textColor{OdCmEntityColor::kByBlock};
  bool m_frameText = false;
  OdDbObjectId m_block;
  OdGeScale3d m_blockScale;

  OdGePoint3d m_blockPosition{0.0, 0.0, 0.0};
  double m_blockRotation = 0.0;
  std::vector<AttributeValue> m_attributes;
  OdString m_text;
  OdGePoint3d m_textLocation{0.0, 0.0, 0.0};
  OdInt16 m_textAttachment = OdDbMText::kTopLeft;
  double m_textWidth = 0.0;
  std::vector<LeaderLine> m_lines;
  int m_nextIndex = 0;
  OdGePoint3d m_planeOrigin{0.0, 0.0, 0.0};
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
};

using OdDbMLeaderPtr = OdSmartPtr<OdDbMLeader>;
