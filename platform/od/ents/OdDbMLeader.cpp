/*
 * Implements a leader: lines that run from an arrow tip to a content of text or a block. A bit in
 * m_overrides decides for each styled property whether its getter returns the leader's own value
 * or the style's. The content is not kept as entities: contentEntities builds them from the
 * fields, contentBox measures them in the leader's plane, and attach derives from that box where a
 * line ends, for drawing, extents and queries alike. Points handed in are projected onto the
 * plane, which these calculations rely on. Filing stores the raw fields and the override bits in a
 * fixed order.
 */
#include "od/ents/OdDbMLeader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/ents/OdDbAttribute.h"
#include "od/ents/OdDbAttributeDefinition.h"
#include "od/ents/OdDbBlockReference.h"
#include "od/ents/OdDbEntityDrawable.h"
#include "od/ents/OdDbEntsGeom.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiSubEntityTraitsSaver.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbMLeader, OdDbEntity, OdDbMLeader::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0,
                        "MULTILEADER", "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbMLeader);

namespace {
// Raise it when the order or set of fields in dwgOutFields changes: dwgInFields turns away higher
// numbers before reading further.
constexpr OdInt16 kMLeaderFilingVersion = 1;
// Counts read from a stream above these are damage.
constexpr OdUInt32 kMaxFiledLines = 1u << 16;
// Applies to a single line, not to the leader as a whole.
constexpr OdUInt32 kMaxFiledVertices = 1u << 20;
constexpr OdUInt32 kMaxFiledAttributes = 1u << 16;
// The closed filled arrow is this many times as long as it is wide.
constexpr double kArrowAspect = 3.0;

// Zero passes. NaN fails the comparison and infinity fails isfinite.
bool validLength(double v) { return v >= 0.0 && std::isfinite(v); }
// Negative factors pass, as they mirror the block; one close to zero would flatten it.
bool validScale(double s) { return std::isfinite(s) && std::fabs(s) > odents::kDegenerateLength; }

// A colour that is neither a true colour nor an index leaves the traits as they were.
void applyColor(OdGiSubEntityTraits& traits, const OdCmEntityColor& c) {
  if (c.isByColor()) traits.setTrueColor(c);
  else if (c.isByACI()) traits.setColor(static_cast<OdUInt16>(c.colorIndex()));
}

// A multiline value's lines as the text format writes them.
OdString toParagraphs(const OdString& s) {
  // A line feed becomes a paragraph code and a carriage return is dropped, so a CR LF pair makes
  // one break, not two.
  std::u16string out;
  for (const OdChar* c = s.c_str(); *c; ++c) {
    if (*c == u'\n') out += u"\\P";
    else if (*c != u'\r') out += *c;
  }
  return OdString(out.c_str());
}

OdDb::TextHorzMode horz(OdInt16 m) { return static_cast<OdDb::TextHorzMode>(m); }
}  // namespace

// The content box: centre, the plane's axes and half sizes along them.
struct OdDbMLeader::Box {
  OdGePoint3d center;
  OdGeVector3d x, y;
  double hw = 0.0, hh = 0.0;
  // Text is the kind of content that gets a landing gap and a frame.
  bool text = false;
};

// --- style and overrides

void OdDbMLeader::setDatabaseDefaults(OdDbDatabase* pDb, bool doSubents) {
  OdDbEntity::setDatabaseDefaults(pDb, doSubents);
  // The given database goes first, as the leader may not belong to one yet. A style that is
  // already set is kept.
  OdDbDatabase* db = pDb ? pDb : database();
  if (m_style.isNull() && db) setMLeaderStyle(OdDbMLeaderStyle::standardStyleId(db));
}

OdDbObjectId OdDbMLeader::MLeaderStyle() const {
  assertReadEnabled();
  return m_style;
}
void OdDbMLeader::setMLeaderStyle(const OdDbObjectId& styleId) {
  assertWriteEnabled();
  m_style = styleId;
}
bool OdDbMLeader::isOverride(PropertyOverrideType property) const {
  assertReadEnabled();
  // The range is tested before the shift, since shifting by a negative or too large count is
  // undefined. An unknown property counts as not overridden.
  return property >= 0 && property < kPropertyCount && (m_overrides & (1u << property)) != 0;
}
// Changes the bit alone. Switching an override off keeps the stored value, so switching it on
// again brings that value back.
void OdDbMLeader::setOverride(PropertyOverrideType property, bool on) {
  if (property < 0 || property >= kPropertyCount) return;
  assertWriteEnabled();
  m_overrides = on ? (m_overrides | (1u << property)) : (m_overrides & ~(1u << property));
}

// Opened at each property read, so a change to the style shows at the next use. The result is null
// when the id does not lead to a leader style, and the getters then return the leader's own
// member.
OdDbMLeaderStylePtr OdDbMLeader::openStyle() const {
  return OdDbMLeaderStyle::cast(m_style.openObject());
}

// A property's value: the leader's own when it set it, else its style's, else the default.
#define VH_MLEADER_GET(Type, name, prop, member, styleGetter)                    \
  Type OdDbMLeader::name() const {                                               \
    assertReadEnabled();                                                         \
    if (!(m_overrides & (1u << prop))) {                                         \
      if (OdDbMLeaderStylePtr s = openStyle(); !s.isNull()) return styleGetter; \
    }                                                                            \
    return member;                                                               \
  }

// Each use makes one getter, whose last argument is evaluated with the opened style as s. With the
// bit for the arrow size clear and a style that says 2.5, arrowSize() returns 2.5 whatever
// m_arrowSize holds.
VH_MLEADER_GET(OdDbMLeader::ContentType, contentType, kContentType, static_cast<ContentType>(m_contentType),
               s->contentType())
VH_MLEADER_GET(OdDbObjectId, arrowSymbolId, kArrowSymbolId, m_arrow, s->arrowSymbolId())
VH_MLEADER_GET(double, arrowSize, kArrowSize, m_arrowSize, s->arrowSize())
VH_MLEADER_GET(bool, enableDogleg, kEnableDogleg, m_dogleg, s->enableDogleg())
VH_MLEADER_GET(double, doglegLength, kDoglegLength, m_doglegLength, s->doglegLength())
VH_MLEADER_GET(bool, enableLanding, kEnableLanding, m_landing, s->enableLanding())
VH_MLEADER_GET(double, landingGap, kLandingGap, m_landingGap, s->landingGap())
VH_MLEADER_GET(OdCmColor, leaderLineColor, kLeaderLineColor, OdCmColor(m_lineColor), s->leaderLineColor())
VH_MLEADER_GET(OdDbObjectId, textStyleId, kTextStyleId, m_textStyle, s->textStyleId())
VH_MLEADER_GET(double, textHeight, kTextHeight, m_textHeight, s->textHeight())
VH_MLEADER_GET(OdCmColor, textColor, kTextColor, OdCmColor(m_textColor), s->textColor())
VH_MLEADER_GET(bool, enableFrameText, kEnableFrameText, m_frameText, s->enableFrameText())
VH_MLEADER_GET(OdDbObjectId, blockContentId, kBlockContentId, m_block, s->blockId())
VH_MLEADER_GET(OdGeScale3d, blockScale, kBlockScale, m_blockScale, s->blockScale())
#undef VH_MLEADER_GET

void OdDbMLeader::setContentType(ContentType type) {
  assertWriteEnabled();
  m_contentType = static_cast<OdInt16>(type);
  // Without the bit the getter would go on returning the style's value. The other styled setters
  // below claim their property in the same way, so a new one must do so too.
  m_overrides |= 1u << kContentType;
}
void OdDbMLeader::setArrowSymbolId(const OdDbObjectId& blockId) {
  assertWriteEnabled();
  m_arrow = blockId;
  m_overrides |= 1u << kArrowSymbolId;
}
OdResult OdDbMLeader::setArrowSize(double size) {
  // Refused before the value and the bit are touched, so a bad size does not cut the leader off
  // from its style.
  if (!validLength(size)) return eInvalidInput;
  assertWriteEnabled();
  m_arrowSize = size;
  m_overrides |= 1u << kArrowSize;
  return eOk;
}
void OdDbMLeader::setEnableDogleg(bool on) {
  assertWriteEnabled();
  m_dogleg = on;
  m_overrides |= 1u << kEnableDogleg;
}
OdResult OdDbMLeader::setDoglegLength(double length) {
  if (!validLength(length)) return eInvalidInput;
  assertWriteEnabled();
  m_doglegLength = length;
  m_overrides |= 1u << kDoglegLength;
  return eOk;
}
void OdDbMLeader::setEnableLanding(bool on) {
  assertWriteEnabled();
  m_landing = on;
  m_overrides |= 1u << kEnableLanding;
}
OdResult OdDbMLeader::setLandingGap(double gap) {
  if (!validLength(gap)) return eInvalidInput;
  assertWriteEnabled();
  m_landingGap = gap;
  m_overrides |= 1u << kLandingGap;
  return eOk;
}
void OdDbMLeader::setLeaderLineColor(const OdCmColor& color) {
  assertWriteEnabled();
  m_lineColor = color.entityColor();
  m_overrides |= 1u << kLeaderLineColor;
}
void OdDbMLeader::setTextStyleId(const OdDbObjectId& styleId) {
  assertWriteEnabled();
  m_textStyle = styleId;
  m_overrides |= 1u << kTextStyleId;
}
OdResult OdDbMLeader::setTextHeight(double height) {
  // Stricter than validLength: a height of zero is refused too, and the negated test catches NaN.
  if (!(height > 0.0) || !std::isfinite(height)) return eInvalidInput;
  assertWriteEnabled();
  m_textHeight = height;
  m_overrides |= 1u << kTextHeight;
  return eOk;
}
void OdDbMLeader::setTextColor(const OdCmColor& color) {
  assertWriteEnabled();
  m_textColor = color.entityColor();
  m_overrides |= 1u << kTextColor;
}
void OdDbMLeader::setEnableFrameText(bool on) {
  assertWriteEnabled();
  m_frameText = on;
  m_overrides |= 1u << kEnableFrameText;
}
void OdDbMLeader::setBlockContentId(const OdDbObjectId& blockId) {
  assertWriteEnabled();
  m_block = blockId;
  m_overrides |= 1u << kBlockContentId;
}
OdResult OdDbMLeader::setBlockScale(const OdGeScale3d& scale) {
  // One degenerate factor is enough to flatten the block, so the three are tested one by one.
  if (!validScale(scale.sx) || !validScale(scale.sy) || !validScale(scale.sz)) return eInvalidInput;
  assertWriteEnabled();
  m_blockScale = scale;
  m_overrides |= 1u << kBlockScale;
  return eOk;
}

// --- plane

OdGePoint3d OdDbMLeader::project(const OdGePoint3d& p) const {
  // Takes away the offset along the normal, which is exact for a unit normal. With the origin at
  // zero and a z normal, (1, 2, 3) becomes (1, 2, 0).
  return p - m_normal * m_normal.dotProduct(p - m_planeOrigin);
}
OdGePlane OdDbMLeader::plane() const {
  assertReadEnabled();
  return OdGePlane(m_planeOrigin, m_normal);
}
void OdDbMLeader::setPlane(const OdGePlane& plane) {
  assertWriteEnabled();
  // The origin and the normal must be in place before the points, because project reads both. The
  // points drop straight onto the new plane and do not turn with it, so lines and distances may
  // shorten.
  m_planeOrigin = plane.pointOnPlane();
  m_normal = odents::safeNormal(plane.normal());
  m_blockPosition = project(m_blockPosition);
  m_textLocation = project(m_textLocation);
  for (LeaderLine& l : m_lines) {
    for (OdGePoint3d& v : l.vertices) v = project(v);
  }
}

// --- block content

OdGePoint3d OdDbMLeader::blockPosition() const {
  assertReadEnabled();
  return m_blockPosition;
}
void OdDbMLeader::setBlockPosition(const OdGePoint3d& position) {
  assertWriteEnabled();
  m_blockPosition = project(position);
}
double OdDbMLeader::blockRotation() const {
  assertReadEnabled();
  return m_blockRotation;
}
void OdDbMLeader::setBlockRotation(double angle) {
  assertWriteEnabled();
  // Counted from the x direction that ocsToWorld gives for the normal, which is how
  // blockTransformOf applies it.
  m_blockRotation = odents::normalizeAngle(angle);
}

// Takes the text alone from the attribute; its place and looks come from the definition whenever
// it is built. A definition has one entry here, so a second call replaces the first value.
OdResult OdDbMLeader::setBlockAttributeValue(const OdDbObjectId& attDefId, const OdDbAttribute* pAtt) {
  if (!pAtt || attDefId.isNull()) return eInvalidInput;
  const OdString text = pAtt->textString();
  assertWriteEnabled();
  for (AttributeValue& a : m_attributes) {
    if (a.definition == attDefId) {
      a.text = text;
      return eOk;
    }
  }
  m_attributes.push_back({attDefId, text});
  return eOk;
}

// Works from right to left: the block's origin goes to zero, then come the scale, the turn, the
// tilt into the leader's plane and the move to the block position. At scale 2 and a quarter turn,
// a point 3 along x from the block's origin ends up 6 along the plane's y from the block position.
OdGeMatrix3d OdDbMLeader::blockTransformOf(const OdDbObjectId& blockId) const {
  // Stays in force when the id does not open as a block.
  OdGePoint3d origin = OdGePoint3d::kOrigin;
  if (OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject()); !block.isNull())
    origin = block->origin();
  const OdGeScale3d s = blockScale();
  return OdGeMatrix3d::translation(m_blockPosition.asVector()) * odents::ocsToWorld(m_normal) *
         OdGeMatrix3d::rotation(m_blockRotation, OdGeVector3d::kZAxis) * s.matrix() *
         OdGeMatrix3d::translation(-origin.asVector());
}

OdResult OdDbMLeader::getBlockAttributeValue(const OdDbObjectId& attDefId, OdDbAttributePtr& pAtt) const {
  assertReadEnabled();
  for (const AttributeValue& a : m_attributes) {
    if (a.definition != attDefId) continue;
    // A new attribute each time, so editing it does not reach the leader until it goes back
    // through setBlockAttributeValue.
    pAtt = OdDbAttribute::createObject();
    OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::cast(attDefId.openObject());
    if (!def.isNull()) pAtt->setAttributeFromBlock(def, blockTransformOf(blockContentId()));
    // Comes after the definition's data, so that the stored value wins.
    pAtt->setTextString(a.text);
    return eOk;
  }
  return eKeyNotFound;
}

// Lists the definitions that have a stored value here, which may be fewer than the block contains.
OdDbObjectIdArray OdDbMLeader::blockAttributeDefinitionIds() const {
  assertReadEnabled();
  OdDbObjectIdArray ids;
  for (const AttributeValue& a : m_attributes) ids.append(a.definition);
  return ids;
}

// --- text content

void OdDbMLeader::setMText(const OdDbMText* pMText) {
  // The text's height, style and colour are not taken over: they are styled properties of the
  // leader with setters of their own.
  if (!pMText) return;
  const OdString contents = pMText->contents();
  const OdGePoint3d location = pMText->location();
  const OdInt16 attachment = static_cast<OdInt16>(pMText->attachment());
  const double width = pMText->width();
  assertWriteEnabled();
  m_text = contents;
  m_textLocation = project(location);
  m_textAttachment = attachment;
  m_textWidth = width;
}

OdDbMTextPtr OdDbMLeader::mtext() const {
  assertReadEnabled();
  // Built anew at each call; changes to it take effect on the leader through setMText.
  OdDbMTextPtr t = OdDbMText::createObject();
  if (!layerId().isNull()) t->setLayer(layerId(), false);
  t->setContents(m_text);
  t->setLocation(m_textLocation);
  t->setAttachment(static_cast<OdDbMText::AttachmentPoint>(m_textAttachment));
  t->setWidth(m_textWidth);
  t->setNormal(m_normal);
  // Height, style and colour go through the getters, so the leader style's values apply where the
  // leader has none of its own.
  t->setTextHeight(textHeight());
  t->setTextStyle(textStyleId());
  t->setColor(textColor(), false);
  return t;
}

OdGePoint3d OdDbMLeader::textLocation() const {
  assertReadEnabled();
  return m_textLocation;
}
void OdDbMLeader::setTextLocation(const OdGePoint3d& location) {
  assertWriteEnabled();
  m_textLocation = project(location);
}

// --- leader lines

const OdDbMLeader::LeaderLine* OdDbMLeader::findLine(int index) const {
  // Lines are found by their stored index, not by their place in m_lines; the two drift apart once
  // a line is removed.
  for (const LeaderLine& l : m_lines) {
    if (l.index == index) return &l;
  }
  return nullptr;
}
OdDbMLeader::LeaderLine* OdDbMLeader::findLine(int index) {
  for (LeaderLine& l : m_lines) {
    if (l.index == index) return &l;
  }
  return nullptr;
}

OdResult OdDbMLeader::addLeaderLine(const OdGePoint3d& point, int& leaderLineIndex) {
  if (!odents::isFinite(point)) return eInvalidInput;
  assertWriteEnabled();
  LeaderLine line;
  // Numbers are not reused, so an index a caller holds cannot come to mean another line. After 4,
  // 5 and 6 with 5 removed, the next one is 7.
  line.index = m_nextIndex++;
  // A line has at least this one vertex, the arrow's tip. Other methods call front() and back()
  // without a check and depend on it.
  line.vertices.push_back(project(point));
  m_lines.push_back(line);
  leaderLineIndex = line.index;
  return eOk;
}

OdResult OdDbMLeader::removeLeaderLine(int leaderLineIndex) {
  assertReadEnabled();
  const auto it = std::find_if(m_lines.begin(), m_lines.end(), [&](const LeaderLine& l) { return l.index == leaderLineIndex; });
  if (it == m_lines.end()) return eInvalidIndex;
  assertWriteEnabled();
  // The lines behind it move up one place, which changes their grip numbers but not their indices.
  m_lines.erase(it);
  return eOk;
}

void OdDbMLeader::getLeaderLineIndexes(OdIntArray& indexes) const {
  assertReadEnabled();
  indexes.clear();
  for (const LeaderLine& l : m_lines) indexes.append(l.index);
}
int OdDbMLeader::numLeaderLines() const {
  assertReadEnabled();
  return static_cast<int>(m_lines.size());
}
OdResult OdDbMLeader::getFirstVertex(int leaderLineIndex, OdGePoint3d& point) const {
  assertReadEnabled();
  const LeaderLine* l = findLine(leaderLineIndex);
  if (!l) return eInvalidIndex;
  point = l->vertices.front();
  return eOk;
}
OdResult OdDbMLeader::setFirstVertex(int leaderLineIndex, const OdGePoint3d& point) {
  if (!odents::isFinite(point)) return eInvalidInput;
  assertReadEnabled();
  if (!findLine(leaderLineIndex)) return eInvalidIndex;
  assertWriteEnabled();
  findLine(leaderLineIndex)->vertices.front() = project(point);
  return eOk;
}
OdResult OdDbMLeader::addLastVertex(int leaderLineIndex, const OdGePoint3d& point) {
  if (!odents::isFinite(point)) return eInvalidInput;
  assertReadEnabled();
  if (!findLine(leaderLineIndex)) return eInvalidIndex;
  assertWriteEnabled();
  // Goes in at the content's end, so attach measures from this point from now on.
  findLine(leaderLineIndex)->vertices.push_back(project(point));
  return eOk;
}
OdResult OdDbMLeader::getVertices(int leaderLineIndex, OdGePoint3dArray& vertices) const {
  assertReadEnabled();
  const LeaderLine* l = findLine(leaderLineIndex);
  if (!l) return eInvalidIndex;
  vertices.clear();
  for (const OdGePoint3d& v : l->vertices) vertices.append(v);
  return eOk;
}
OdResult OdDbMLeader::getLanding(int leaderLineIndex, OdGePoint3d& doglegStart, OdGePoint3d& landing) const {
  assertReadEnabled();
  const LeaderLine* l = findLine(leaderLineIndex);
  if (!l) return eInvalidIndex;
  Box box;
  // Without a measurable content both points come out as the line's last vertex.
  attach(*l, contentBox(box) ? &box : nullptr, doglegStart, landing);
  return eOk;
}
// Returns the computed point where the dogleg begins, not the last stored vertex, which
// getVertices gives.
OdResult OdDbMLeader::getLastVertex(int leaderLineIndex, OdGePoint3d& point) const {
  OdGePoint3d landing;
  return getLanding(leaderLineIndex, point, landing);
}

void OdDbMLeader::updateLeaderLinePosition() {
  // The attachment is computed from the content at every use; the lines only need redrawing.
  assertWriteEnabled();
}

// --- content geometry

std::vector<OdDbEntityPtr> OdDbMLeader::contentEntities() const {
  // Drawing and measuring both build the content here, so they agree. The list is empty for empty
  // text, for a block that does not open and for other content types.
  std::vector<OdDbEntityPtr> out;
  const ContentType type = contentType();
  if (type == OdDbMLeaderStyle::kMTextContent) {
    if (!m_text.isEmpty()) out.push_back(mtext());
    return out;
  }
  if (type != OdDbMLeaderStyle::kBlockContent) return out;
  const OdDbObjectId blockId = blockContentId();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject());
  if (block.isNull()) return out;
  const OdGeMatrix3d xform = blockTransformOf(blockId);
  const OdGeScale3d s = blockScale();
  OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
  if (!layerId().isNull()) ref->setLayer(layerId(), false);
  ref->setColor(OdCmColor(OdCmEntityColor::kByBlock), false);
  ref->setBlockTableRecord(blockId);
  // Position, normal, rotation and scale repeat what blockTransformOf put into xform. If one of
  // the two changes, the other must follow, or the attribute values drift away from the block.
  ref->setPosition(m_blockPosition);
  ref->setNormal(m_normal);
  ref->setRotation(m_blockRotation);
  ref->setScaleFactors(s);
  out.push_back(ref);
  // Attribute values stand where the block's definitions stand.
  for (const OdDbObjectId& id : block->entityIds()) {
    OdDbAttributeDefinitionPtr def = OdDbAttributeDefinition::cast(id.openObject());
    // What is not an attribute definition is left to the block reference, and invisible
    // definitions show no value.
    if (def.isNull() || def->isInvisible()) continue;
    // The definition's own text stands until the leader stores a value for it.
    OdString value = def->textString();
    for (const AttributeValue& a : m_attributes) {
      if (a.definition == id) value = a.text;
    }
    if (def->isMTextAttributeDefinition()) {
      // A multiline value is laid out as a multiline text at the definition's alignment point.
      OdDbMTextPtr t = OdDbMText::createObject();
      t->setLayer(def->layerId(), false);
      t->setColor(def->color(), false);
      t->setContents(toParagraphs(value));
      t->setTextStyle(def->textStyle());
      t->setTextHeight(def->height());
      const bool aligned = !def->isDefaultAlignment();
      t->setLocation(aligned ? def->alignmentPoint() : def->position());
      t->setNormal(def->normal());
      t->setRotation(def->rotation());
      // Columns run left, centre, right and rows top, middle, bottom. The start values mean bottom
      // left, which also serves for baseline text.
      int col = 0, row = 2;
      switch (horz(def->horizontalMode())) {
        case OdDb::kTextCenter: case OdDb::kTextMid: col = 1; break;
        case OdDb::kTextRight: col = 2; break;
        default: break;
      }
      switch (def->verticalMode()) {
        case OdDb::kTextVertMid: row = 1; break;
        case OdDb::kTextTop: row = 0; break;
        default: break;
      }
      // This mode centres in both directions, so it overrules the row chosen from the vertical
      // mode.
      if (def->horizontalMode() == OdDb::kTextMid) row = 1;
      // Attachment points are numbered row by row from 1 at the top left: centred at the top gives
      // 0 * 3 + 1 + 1 = 2.
      t->setAttachment(static_cast<OdDbMText::AttachmentPoint>(row * 3 + col + 1));
      // Up to here the text lies in the block's own coordinates.
      t->transformBy(xform);
      out.push_back(t);
    } else {
      OdDbAttributePtr a = OdDbAttribute::createObject();
      a->setAttributeFromBlock(def, xform);
      a->setTextString(value);
      // Must follow the text, because the start of centred or right-aligned text depends on its
      // width.
      a->adjustAlignment(database());
      out.push_back(a);
    }
  }
  return out;
}

// Projects the corners of each entity's world extents onto the plane's axes and keeps the
// outermost values. Since those extents are aligned to the world axes, the box can be larger than
// the content when the plane is tilted. It returns false when nothing could be measured, and
// callers then do without a box.
bool OdDbMLeader::contentBox(Box& box) const {
  const std::vector<OdDbEntityPtr> ents = contentEntities();
  if (ents.empty()) return false;
  const OdGeMatrix3d ocs = odents::ocsToWorld(m_normal);
  box.x = ocs.transformVector(OdGeVector3d::kXAxis);
  box.y = ocs.transformVector(OdGeVector3d::kYAxis);
  // Starts inside out, so the first corner sets every bound and u0 > u1 afterwards means that no
  // corner was seen.
  double u0 = std::numeric_limits<double>::max(), v0 = u0, u1 = -u0, v1 = -u0;
  for (const OdDbEntityPtr& e : ents) {
    OdGeExtents3d ext;
    if (e->getGeomExtents(ext) != eOk || !ext.isValidExtents()) continue;
    const OdGePoint3d a = ext.minPoint(), b = ext.maxPoint();
    for (int i = 0; i < 8; ++i) {
      // The three bits of i choose between minimum and maximum: i = 5 takes the largest x, the
      // smallest y and the largest z.
      const OdGePoint3d c((i & 1) ? b.x : a.x, (i & 2) ? b.y : a.y, (i & 4) ? b.z : a.z);
      const OdGeVector3d d = c - m_planeOrigin;
      u0 = std::min(u0, d.dotProduct(box.x));
      u1 = std::max(u1, d.dotProduct(box.x));
      v0 = std::min(v0, d.dotProduct(box.y));
      v1 = std::max(v1, d.dotProduct(box.y));
    }
  }
  if (u0 > u1) return false;
  // The bounds were measured from the plane's origin, and leaving out the depth puts the centre in
  // the plane.
  box.center = m_planeOrigin + box.x * ((u0 + u1) * 0.5) + box.y * ((v0 + v1) * 0.5);
  box.hw = (u1 - u0) * 0.5;
  box.hh = (v1 - v0) * 0.5;
  box.text = contentType() == OdDbMLeaderStyle::kMTextContent;
  return true;
}

// Ends the line at the middle of the box side that faces its last vertex. For a text box centred
// at zero with half sizes 10 and 2 and a vertex at (-30, 4), su = 3 beats sv = 2, so the left side
// is taken. With a gap of 1 and a dogleg of 5, the landing is (-11, 0) and the dogleg starts at
// (-16, 0).
void OdDbMLeader::attach(const LeaderLine& line, const Box* box, OdGePoint3d& doglegStart, OdGePoint3d& landing) const {
  const OdGePoint3d from = line.vertices.back();
  doglegStart = landing = from;
  if (!box) return;
  const OdGeVector3d d = from - box->center;
  const double du = d.dotProduct(box->x), dv = d.dotProduct(box->y);
  // Distances count in half sizes, so that a long flat text is not judged by plain distance. The
  // lower limit prevents a division by zero for a box without width.
  const double su = std::fabs(du) / std::max(box->hw, odents::kDegenerateLength);
  const double sv = std::fabs(dv) / std::max(box->hh, odents::kDegenerateLength);
  // A tie goes to the left or right side.
  const bool sideways = su >= sv;
  const OdGeVector3d out = sideways ? box->x * (du < 0.0 ? -1.0 : 1.0) : box->y * (dv < 0.0 ? -1.0 : 1.0);
  landing = box->center + out * (sideways ? box->hw : box->hh);
  if (box->text && enableLanding()) landing += out * landingGap();
  doglegStart = landing;
  // Above or below the content there is no dogleg, and both points coincide.
  if (sideways && enableDogleg()) doglegStart = landing + out * doglegLength();
}

// --- drawing

void OdDbMLeader::drawStandard(OdGiCommonDraw* pDraw) const {
  assertReadEnabled();
  OdGiGeometry& g = pDraw->rawGeometry();
  OdGiSubEntityTraits& traits = pDraw->subEntityTraits();
  Box box;
  const bool hasBox = contentBox(box);
  const std::vector<OdDbEntityPtr> content = contentEntities();
  for (const OdDbEntityPtr& e : content) odDrawEntity(g, e);
  if (hasBox && box.text && enableFrameText()) {
    const double gap = landingGap();
    const double w = box.hw + gap, h = box.hh + gap;
    // The first corner is repeated at the end, because a polyline does not close itself.
    const OdGePoint3d pts[5] = {box.center - box.x * w - box.y * h, box.center + box.x * w - box.y * h,
                                box.center + box.x * w + box.y * h, box.center - box.x * w + box.y * h,
                                box.center - box.x * w - box.y * h};
    // Confines the text colour to the frame, so it does not carry over to the leader lines.
    OdGiSubEntityTraitsSaver saver(&traits);
    applyColor(traits, textColor().entityColor());
    g.polyline(5, pts, &m_normal);
  }
  const double size = arrowSize();
  const OdDbObjectId arrowId = arrowSymbolId();
  OdGiSubEntityTraitsSaver saver(&traits);
  applyColor(traits, leaderLineColor().entityColor());
  for (const LeaderLine& line : m_lines) {
    // Asked once per line, so a cancelled redraw ends without working through the rest.
    if (pDraw->regenAbort()) break;
    OdGePoint3d doglegStart, landing;
    attach(line, hasBox ? &box : nullptr, doglegStart, landing);
    std::vector<OdGePoint3d> pts(line.vertices.begin(), line.vertices.end());
    // Without a box the attachment is the last vertex itself, and adding it would make a segment
    // of no length.
    if (!doglegStart.isEqualTo(pts.back())) pts.push_back(doglegStart);
    const OdGePoint3d tip = pts.front();
    // The arrow follows the first segment. A line of a single point has no direction and gets no
    // arrow.
    OdGeVector3d dir = pts.size() > 1 ? pts[1] - tip : OdGeVector3d();
    const double firstLength = dir.length();
    if (firstLength > odents::kDegenerateLength) dir /= firstLength;
    // The line begins where the arrow ends.
    if (firstLength > size) pts.front() = tip + dir * size;
    else if (pts.size() > 1) pts.erase(pts.begin());
    // A first segment of 10 with an arrow of 3 now starts 3 from the tip. One no longer than the
    // arrow was dropped whole, which can leave a single point and nothing to draw.
    if (pts.size() > 1) g.polyline(static_cast<OdInt32>(pts.size()), pts.data(), &m_normal);
    if (!landing.isEqualTo(doglegStart)) {
      const OdGePoint3d dog[2] = {doglegStart, landing};
      g.polyline(2, dog, &m_normal);
    }
    if (size <= 0.0 || firstLength <= odents::kDegenerateLength) continue;
    if (arrowId.isNull()) {
      // Half the arrow's width, across the line within the plane: an arrow 3 long is 1 wide, 0.5
      // to each side.
      const OdGeVector3d side = m_normal.crossProduct(dir) * (size / kArrowAspect * 0.5);
      const OdGePoint3d tri[3] = {tip, tip + dir * size + side, tip + dir * size - side};
      // Ends the fill with this arrow, before the next line is drawn.
      OdGiSubEntityTraitsSaver fill(&traits);
      traits.setFillType(kOdGiFillAlways);
      g.polygon(3, tri);
    } else {
      OdDbBlockReferencePtr ref = OdDbBlockReference::createObject();
      if (!layerId().isNull()) ref->setLayer(layerId(), false);
      ref->setColor(leaderLineColor(), false);
      ref->setBlockTableRecord(arrowId);
      ref->setPosition(tip);
      ref->setNormal(m_normal);
      // dir runs from the tip into the line, so -dir turns the block's x axis towards the tip. An
      // arrow block therefore has to point along +x.
      ref->setRotation(odents::angleInOcs(-dir, m_normal));
      // The size is used as the scale itself, so a block drawn one unit long comes out at the
      // arrow size.
      if (size > odents::kDegenerateLength) ref->setScaleFactors(OdGeScale3d(size));
      odDrawEntity(g, ref);
    }
  }
}

bool OdDbMLeader::subWorldDraw(OdGiWorldDraw* pWd) const {
  drawStandard(pWd);
  return true;
}

void OdDbMLeader::subViewportDraw(OdGiViewportDraw* pVd) const { drawStandard(pVd); }

// --- geometry

OdResult OdDbMLeader::subGetGeomExtents(OdGeExtents3d& extents) const {
  extents = OdGeExtents3d();
  Box box;
  const bool hasBox = contentBox(box);
  if (hasBox) {
    // Widened by the gap below, because the frame is drawn that far outside the content.
    double w = box.hw, h = box.hh;
    if (box.text && enableFrameText()) {
      w += landingGap();
      h += landingGap();
    }
    for (double su : {-1.0, 1.0}) {
      for (double sv : {-1.0, 1.0}) extents.addPoint(box.center + box.x * (su * w) + box.y * (sv * h));
    }
  }
  const double size = arrowSize();
  for (const LeaderLine& line : m_lines) {
    OdGePoint3d doglegStart, landing;
    attach(line, hasBox ? &box : nullptr, doglegStart, landing);
    for (const OdGePoint3d& v : line.vertices) extents.addPoint(v);
    // The dogleg's ends are computed, not stored, and can lie outside both the box and the
    // vertices.
    extents.addPoint(doglegStart);
    extents.addPoint(landing);
    // The arrow reaches at most an arrow size around its tip.
    const OdGePoint3d tip = line.vertices.front();
    // A cube around the tip holds the arrow in whichever direction it points.
    const OdGeVector3d r(size, size, size);
    if (size > 0.0) {
      extents.addPoint(tip - r);
      extents.addPoint(tip + r);
    }
  }
  // A leader without content and lines has nothing to measure.
  return extents.isValidExtents() ? eOk : eInvalidExtents;
}

OdResult OdDbMLeader::subTransformBy(const OdGeMatrix3d& xform) {
  odents::PlaneImage image;
  const OdResult r = odents::mapPlane(xform, m_planeOrigin, m_normal, image);
  if (r != eOk) return r;
  // The leader has one text height and one arrow size, which cannot follow different scales along
  // x and y. The refusal comes before any change.
  if (!image.uniform()) return eNotApplicable;
  // The block's and the text's x direction, to keep their turn in the new plane.
  const OdGeMatrix3d ocs = odents::ocsToWorld(m_normal);
  // The block's x direction is taken in world terms while m_normal is still the old one, then
  // measured in the new plane further down.
  const OdGeVector3d blockX = xform.transformVector(
      ocs.transformVector(OdGeVector3d(std::cos(m_blockRotation), std::sin(m_blockRotation), 0.0)));
  assertWriteEnabled();
  m_planeOrigin = image.origin;
  m_normal = image.normal;
  // Projects with the new origin and normal, so both must be assigned before the first call. This
  // also removes rounding that would lift points off the plane.
  const auto map = [&](const OdGePoint3d& p) { return project(xform.transformPoint(p)); };
  m_blockPosition = map(m_blockPosition);
  m_textLocation = map(m_textLocation);
  for (LeaderLine& l : m_lines) {
    for (OdGePoint3d& v : l.vertices) v = map(v);
  }
  if (blockX.length() > odents::kDegenerateLength) m_blockRotation = odents::angleInOcs(blockX, m_normal);
  const double s = image.xScale;
  // A move or a turn sets no override, so the leader goes on following its style.
  if (std::fabs(s - 1.0) > odents::kUniformScaleTol) {
    // Sizes scale with the drawing; the scaled values become the leader's own.
    const double arrow = arrowSize(), dog = doglegLength(), gap = landingGap(), height = textHeight();
    const OdGeScale3d bs = blockScale();
    // The values in force were read through the getters before any was stored. A style's arrow
    // size of 2.5 at scale 2 becomes 5 in the leader, and the style stays as it is.
    m_arrowSize = arrow * s;
    m_doglegLength = dog * s;
    m_landingGap = gap * s;
    m_textHeight = height * s;
    m_blockScale = OdGeScale3d(bs.sx * s, bs.sy * s, bs.sz * s);
    // The width has no counterpart in the style, hence no bit.
    m_textWidth *= s;
    m_overrides |= (1u << kArrowSize) | (1u << kDoglegLength) | (1u << kLandingGap) | (1u << kTextHeight) |
                   (1u << kBlockScale);
  }
  return eOk;
}

OdResult OdDbMLeader::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  // Grip 0 is the content. Grip k is the tip of the line in place k - 1 of m_lines, which need not
  // be the line with that index.
  gripPoints.append(contentType() == OdDbMLeaderStyle::kBlockContent ? m_blockPosition : m_textLocation);
  for (const LeaderLine& l : m_lines) gripPoints.append(l.vertices.front());
  return eOk;
}

OdResult OdDbMLeader::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  // Checked as a whole before the first move, so a bad index changes nothing.
  for (int i : indices) {
    if (i < 0 || i > static_cast<int>(m_lines.size())) return eInvalidIndex;
  }
  assertWriteEnabled();
  for (int i : indices) {
    if (i == 0) {
      // Block and text places move together, so the one not in use stays beside the other.
      m_blockPosition = project(m_blockPosition + offset);
      m_textLocation = project(m_textLocation + offset);
    } else {
      OdGePoint3d& v = m_lines[static_cast<std::size_t>(i - 1)].vertices.front();
      // Projecting again takes out the part of the offset that would lift the tip off the plane.
      v = project(v + offset);
    }
  }
  return eOk;
}

// --- filing

OdResult OdDbMLeader::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kMLeaderFilingVersion) return eMakeMeProxy;
  m_style = pFiler->rdHardPointerId();
  m_overrides = pFiler->rdUInt32();
  const OdInt16 content = pFiler->rdInt16();
  // An unknown content type is read as text instead of failing the whole leader.
  m_contentType = (content >= 0 && content <= 2) ? content : OdInt16(OdDbMLeaderStyle::kMTextContent);
  m_arrow = pFiler->rdHardPointerId();
  m_arrowSize = pFiler->rdDouble();
  m_dogleg = pFiler->rdBool();
  m_doglegLength = pFiler->rdDouble();
  m_landing = pFiler->rdBool();
  m_landingGap = pFiler->rdDouble();
  m_lineColor.setColor(pFiler->rdUInt32());
  m_textStyle = pFiler->rdHardPointerId();
  m_textHeight = pFiler->rdDouble();
  m_textColor.setColor(pFiler->rdUInt32());
  m_frameText = pFiler->rdBool();
  m_block = pFiler->rdHardPointerId();
  m_blockScale.sx = pFiler->rdDouble();
  m_blockScale.sy = pFiler->rdDouble();
  m_blockScale.sz = pFiler->rdDouble();
  m_blockPosition = pFiler->rdPoint3d();
  m_blockRotation = pFiler->rdDouble();
  const OdUInt32 nAtt = pFiler->rdUInt32();
  if (nAtt > kMaxFiledAttributes) return eInvalidInput;
  // Attributes and lines are gathered in local lists and replace the members at the end, so a
  // refused count leaves the old lists in place.
  std::vector<AttributeValue> attributes;
  for (OdUInt32 i = 0; i < nAtt; ++i) {
    AttributeValue a;
    a.definition = pFiler->rdHardPointerId();
    a.text = pFiler->rdString();
    attributes.push_back(a);
  }
  m_text = pFiler->rdString();
  m_textLocation = pFiler->rdPoint3d();
  m_textAttachment = pFiler->rdInt16();
  // mtext() casts this number to an attachment point without a check of its own.
  if (m_textAttachment < OdDbMText::kTopLeft || m_textAttachment > OdDbMText::kBottomRight)
    m_textAttachment = OdDbMText::kTopLeft;
  m_textWidth = pFiler->rdDouble();
  m_planeOrigin = pFiler->rdPoint3d();
  m_normal = odents::safeNormal(pFiler->rdVector3d());
  m_nextIndex = pFiler->rdInt32();
  const OdUInt32 nLines = pFiler->rdUInt32();
  if (nLines > kMaxFiledLines) return eInvalidInput;
  std::vector<LeaderLine> lines;
  for (OdUInt32 i = 0; i < nLines; ++i) {
    LeaderLine l;
    l.index = pFiler->rdInt32();
    const OdUInt32 nv = pFiler->rdUInt32();
    // A line without vertices is refused because front() and back() are called on it unchecked.
    if (nv == 0 || nv > kMaxFiledVertices) return eInvalidInput;
    for (OdUInt32 k = 0; k < nv; ++k) l.vertices.push_back(pFiler->rdPoint3d());
    // Keeps addLeaderLine from giving out an index that is in use: a filed counter of 3 with a
    // line numbered 7 becomes 8.
    m_nextIndex = std::max(m_nextIndex, l.index + 1);
    lines.push_back(std::move(l));
  }
  m_attributes = std::move(attributes);
  m_lines = std::move(lines);
  return eOk;
}

// Mirrors dwgInFields value by value, with a count ahead of each list. It writes the members and
// not the getters' results, so values that come from the style are not fixed into the leader.
void OdDbMLeader::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kMLeaderFilingVersion);
  pFiler->wrHardPointerId(m_style);
  pFiler->wrUInt32(m_overrides);
  pFiler->wrInt16(m_contentType);
  pFiler->wrHardPointerId(m_arrow);
  pFiler->wrDouble(m_arrowSize);
  pFiler->wrBool(m_dogleg);
  pFiler->wrDouble(m_doglegLength);
  pFiler->wrBool(m_landing);
  pFiler->wrDouble(m_landingGap);
  pFiler->wrUInt32(m_lineColor.color());
  pFiler->wrHardPointerId(m_textStyle);
  pFiler->wrDouble(m_textHeight);
  pFiler->wrUInt32(m_textColor.color());
  pFiler->wrBool(m_frameText);
  pFiler->wrHardPointerId(m_block);
  pFiler->wrDouble(m_blockScale.sx);
  pFiler->wrDouble(m_blockScale.sy);
  pFiler->wrDouble(m_blockScale.sz);
  pFiler->wrPoint3d(m_blockPosition);
  pFiler->wrDouble(m_blockRotation);
  pFiler->wrUInt32(static_cast<OdUInt32>(m_attributes.size()));
  for (const AttributeValue& a : m_attributes) {
    pFiler->wrHardPointerId(a.definition);
    pFiler->wrString(a.text);
  }
  pFiler->wrString(m_text);
  pFiler->wrPoint3d(m_textLocation);
  pFiler->wrInt16(m_textAttachment);
  pFiler->wrDouble(m_textWidth);
  pFiler->wrPoint3d(m_planeOrigin);
  pFiler->wrVector3d(m_normal);
  // Filed although the lines carry their indices: without it the number of a removed last line
  // would be given out again after loading.
  pFiler->wrInt32(m_nextIndex);
  pFiler->wrUInt32(static_cast<OdUInt32>(m_lines.size()));
  for (const LeaderLine& l : m_lines) {
    pFiler->wrInt32(l.index);
    pFiler->wrUInt32(static_cast<OdUInt32>(l.vertices.size()));
    for (const OdGePoint3d& v : l.vertices) pFiler->wrPoint3d(v);
  }
}
