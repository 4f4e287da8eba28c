/*
 * Implements a multiline text entity whose string carries inline formatting codes. Drawing,
 * extents and the size queries share one chain: plainText strips the codes and layout splits the
 * rest into measured lines. For drawing and extents, topLeft and frame then place that block in
 * the plane of the text. The layout is not cached, so each such call measures the text again with
 * the current style, height and width. Setters that return a result reject bad values before they
 * ask for write access, which leaves the entity as it was.
 */
#include "od/ents/OdDbMText.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "od/ents/OdDbEntsGeom.h"
#include "od/gi/OdGiFontEngine.h"
#include "od/gi/OdGiTextStyle.h"
#include "od/gi/OdGiWorldDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DXF_DEFINE_MEMBERS(OdDbMText, OdDbEntity, OdDbMText::pseudoConstructor, OdDb::kDHL_CURRENT, 0, 0, "MTEXT",
                        "VhCad Platform Classes");
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(OdDbMText);

namespace {
// Written ahead of this class's fields and compared on reading. Raise it when the fields or their
// order change, so that code knowing only the older layout answers eMakeMeProxy instead of
// misreading the stream.
constexpr OdInt16 kMTextFilingVersion = 1;
// Baseline to baseline at line spacing factor 1, in text heights.
constexpr double kLineSpacing = 5.0 / 3.0;

bool positiveFinite(double v) { return v > 0.0 && std::isfinite(v); }

// The contents without inline codes; paragraphs end in '\n'.
std::u16string plainText(const std::u16string& s) {
  // For example "{\H2;Big}\Pend" becomes "Big", a line break and "end": the braces go, \H runs up
  // to its semicolon and \P turns into the break.
  std::u16string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c == u'{' || c == u'}') continue;
    if (c != u'\\' || i + 1 >= s.size()) {
      out += c;
      continue;
    }
    const char16_t code = s[++i];
    switch (code) {
      case u'P': out += u'\n'; break;
      case u'~': out += u' '; break;
      // An escaped brace or backslash is literal text. It is consumed together with its backslash,
      // so the brace test at the top of the loop does not drop it.
      case u'\\': case u'{': case u'}': out += code; break;
      case u'S': {
        // Stacked text "\Sa^b;" reads as a/b.
        for (++i; i < s.size() && s[i] != u';'; ++i) out += (s[i] == u'^' || s[i] == u'#') ? u'/' : s[i];
        break;
      }
      // These switches take no argument; the default branch would swallow the text after them up
      // to the next semicolon.
      case u'L': case u'l': case u'O': case u'o': case u'K': case u'k': case u'N': break;
      default:
        // Codes with an argument run to the next ';' (font, height, colour, tracking, ...).
        while (i < s.size() && s[i] != u';') ++i;
        break;
    }
  }
  return out;
}
}  // namespace

OdGePoint3d OdDbMText::location() const {
  assertReadEnabled();
  return m_location;
}
void OdDbMText::setLocation(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_location = point;
}
OdString OdDbMText::contents() const {
  assertReadEnabled();
  return m_contents;
}
void OdDbMText::setContents(const OdString& text) {
  assertWriteEnabled();
  m_contents = text;
}
OdString OdDbMText::text() const {
  assertReadEnabled();
  return OdString(plainText(m_contents.c_str()).c_str());
}
OdDbMText::AttachmentPoint OdDbMText::attachment() const {
  assertReadEnabled();
  return static_cast<AttachmentPoint>(m_attachment);
}
OdResult OdDbMText::setAttachment(AttachmentPoint attachment) {
  if (attachment < kTopLeft || attachment > kBottomRight) return eInvalidInput;
  assertWriteEnabled();
  m_attachment = static_cast<OdInt16>(attachment);
  return eOk;
}
double OdDbMText::textHeight() const {
  assertReadEnabled();
  return m_height;
}
OdResult OdDbMText::setTextHeight(double height) {
  if (!positiveFinite(height)) return eInvalidInput;
  assertWriteEnabled();
  m_height = height;
  return eOk;
}
double OdDbMText::width() const {
  assertReadEnabled();
  return m_width;
}
OdResult OdDbMText::setWidth(double width) {
  // The negated comparison refuses NaN as well; zero is valid and turns wrapping off.
  if (!(width >= 0.0) || !std::isfinite(width)) return eInvalidInput;
  assertWriteEnabled();
  m_width = width;
  return eOk;
}
double OdDbMText::rotation() const {
  assertReadEnabled();
  return m_rotation;
}
void OdDbMText::setRotation(double angle) {
  assertWriteEnabled();
  m_rotation = odents::normalizeAngle(angle);
}
OdGeVector3d OdDbMText::direction() const {
  assertReadEnabled();
  OdGeVector3d x, y;
  frame(x, y);
  return x;
}
void OdDbMText::setDirection(const OdGeVector3d& direction) {
  assertWriteEnabled();
  // Drops the part of the direction along the normal, so that the angle is measured within the
  // text's plane. A direction parallel to the normal leaves nothing to measure, and the rotation
  // then stays as it is.
  OdGeVector3d d = direction - m_normal * direction.dotProduct(m_normal);
  if (d.length() < odents::kDegenerateLength) return;
  m_rotation = odents::angleInOcs(d, m_normal);
}
OdGeVector3d OdDbMText::normal() const {
  assertReadEnabled();
  return m_normal;
}
void OdDbMText::setNormal(const OdGeVector3d& normal) {
  assertWriteEnabled();
  // The stored rotation is kept, but it counts from axes derived from the normal, so the text's
  // direction in the world can change here.
  m_normal = odents::safeNormal(normal);
}
OdDbObjectId OdDbMText::textStyle() const {
  assertReadEnabled();
  return m_style;
}
void OdDbMText::setTextStyle(const OdDbObjectId& styleId) {
  assertWriteEnabled();
  m_style = styleId;
}
double OdDbMText::lineSpacingFactor() const {
  assertReadEnabled();
  return m_spacing;
}
OdResult OdDbMText::setLineSpacingFactor(double factor) {
  if (!positiveFinite(factor)) return eInvalidInput;
  assertWriteEnabled();
  m_spacing = factor;
  return eOk;
}

void OdDbMText::frame(OdGeVector3d& x, OdGeVector3d& y) const {
  // The rotation counts from the x axis that ocsToWorld derives from the normal. Building y from
  // the normal and x keeps the three right-handed, with y pointing up the text.
  const OdGeMatrix3d ocs = odents::ocsToWorld(m_normal);
  x = ocs.transformVector(OdGeVector3d(std::cos(m_rotation), std::sin(m_rotation), 0.0));
  y = m_normal.crossProduct(x).normal();
}

std::vector<OdDbMText::Line> OdDbMText::layout() const {
  OdGiTextStyle style;
  giFromDbTextStyle(m_style, style);
  OdGiFontEngine& fonts = OdGiFontEngine::instance();
  const auto measure = [&](const std::u16string& s) {
    OdGiTextRun run;
    if (s.empty() || !fonts.measure(style, OdString(s.c_str()), run)) return 0.0;
    // Scaling the advance by the text height and the style's horizontal factor makes it comparable
    // with m_width.
    return run.advance * m_height * style.xScale();
  };
  std::vector<Line> lines;
  const std::u16string all = plainText(m_contents.c_str());
  std::size_t from = 0;
  // Each pass takes one paragraph and adds at least one line, so empty contents still give one
  // empty line and two breaks in a row leave a blank one.
  while (true) {
    const std::size_t brk = all.find(u'\n', from);
    const std::u16string para = all.substr(from, brk == std::u16string::npos ? std::u16string::npos : brk - from);
    if (m_width <= 0.0) {
      lines.push_back({OdString(para.c_str()), measure(para)});
    } else {
      // Greedy wrapping at spaces; a word wider than the column stands on its own line.
      std::u16string current;
      std::size_t at = 0;
      while (at <= para.size()) {
        std::size_t sp = para.find(u' ', at);
        if (sp == std::u16string::npos) sp = para.size();
        const std::u16string word = para.substr(at, sp - at);
        const std::u16string candidate = current.empty() ? word : current + u' ' + word;
        // In a column of 10, with words measuring 6, 3 and 4 and spaces of 1, the first two words
        // fill exactly 10 and stay together because the test is strict; the third opens a new
        // line.
        if (!current.empty() && measure(candidate) > m_width) {
          lines.push_back({OdString(current.c_str()), measure(current)});
          current = word;
        } else {
          current = candidate;
        }
        at = sp + 1;
      }
      lines.push_back({OdString(current.c_str()), measure(current)});
    }
    if (brk == std::u16string::npos) break;
    from = brk + 1;
  }
  return lines;
}

double OdDbMText::actualWidth() const {
  assertReadEnabled();
  double w = 0.0;
  for (const Line& l : layout()) w = std::max(w, l.width);
  return w;
}

double OdDbMText::actualHeight() const {
  assertReadEnabled();
  // Three lines of height 2 at factor 1 give 2 + 2 * 2 * 5/3, about 8.67. subWorldDraw and
  // subGetGeomExtents repeat this formula and must change with it.
  const std::size_t n = layout().size();
  return m_height + (n > 1 ? double(n - 1) * m_height * kLineSpacing * m_spacing : 0.0);
}

OdGePoint3d OdDbMText::topLeft(double w, double h) const {
  OdGeVector3d x, y;
  frame(x, y);
  // Splits the number 1 to 9 into a column (left, centre, right) and a row (top, middle, bottom).
  // For 6, middle right, the column is 2 and the row 1, so the corner lies a full box width left
  // of the location and half the height above it.
  const int col = (m_attachment - 1) % 3, row = (m_attachment - 1) / 3;
  const double boxW = m_width > 0.0 ? m_width : w;
  return m_location - x * (boxW * 0.5 * col) + y * (h * 0.5 * row);
}

OdResult OdDbMText::dwgInFields(OdDbDwgFiler* pFiler) {
  const OdResult r = OdDbEntity::dwgInFields(pFiler);
  if (r != eOk) return r;
  if (pFiler->rdInt16() > kMTextFilingVersion) return eMakeMeProxy;
  m_location = pFiler->rdPoint3d();
  m_contents = pFiler->rdString();
  m_attachment = pFiler->rdInt16();
  m_height = pFiler->rdDouble();
  m_width = pFiler->rdDouble();
  m_rotation = pFiler->rdDouble();
  m_spacing = pFiler->rdDouble();
  m_normal = pFiler->rdVector3d();
  m_style = pFiler->rdHardPointerId();
  // The column and row of the box are computed from this number, so a value outside the range
  // falls back to the top left.
  if (m_attachment < kTopLeft || m_attachment > kBottomRight) m_attachment = kTopLeft;
  return eOk;
}

void OdDbMText::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(kMTextFilingVersion);
  pFiler->wrPoint3d(m_location);
  pFiler->wrString(m_contents);
  pFiler->wrInt16(m_attachment);
  pFiler->wrDouble(m_height);
  pFiler->wrDouble(m_width);
  pFiler->wrDouble(m_rotation);
  pFiler->wrDouble(m_spacing);
  pFiler->wrVector3d(m_normal);
  pFiler->wrHardPointerId(m_style);
}

bool OdDbMText::subWorldDraw(OdGiWorldDraw* pWd) const {
  const std::vector<Line> lines = layout();
  double w = 0.0;
  for (const Line& l : lines) w = std::max(w, l.width);
  const double h = m_height + (lines.size() > 1 ? double(lines.size() - 1) * m_height * kLineSpacing * m_spacing : 0.0);
  OdGeVector3d x, y;
  frame(x, y);
  OdGiTextStyle style;
  giFromDbTextStyle(m_style, style);
  style.setTextSize(m_height);
  const int col = (m_attachment - 1) % 3;
  const double boxW = m_width > 0.0 ? m_width : w;
  // Text is placed by its baseline, and the first one lies one text height below the top of the
  // box.
  OdGePoint3d base = topLeft(w, h) - y * m_height;
  for (const Line& l : lines) {
    // Lines align in the column as the attachment's column says.
    const OdGePoint3d at = base + x * ((boxW - l.width) * 0.5 * col);
    pWd->geometry().text(at, m_normal, x, l.text.c_str(), -1, false, &style);
    base -= y * (m_height * kLineSpacing * m_spacing);
  }
  return true;
}

OdResult OdDbMText::subTransformBy(const OdGeMatrix3d& xform) {
  OdGeVector3d x, y;
  frame(x, y);
  const OdGeVector3d xi = xform.transformVector(x), yi = xform.transformVector(y);
  const OdGeVector3d n = xi.crossProduct(yi);
  const double xl = xi.length(), nl = n.length();
  if (xl < odents::kDegenerateLength || nl < odents::kDegenerateLength * xl) return eDegenerateGeometry;
  // The area spanned by the two image axes divided by the length of the x image is the height
  // measured square to the text. Scaling x by 2 and y by 3 gives 6 / 2 = 3; a pure shear along x
  // gives 1 and leaves the height alone.
  const double upScale = nl / xl;
  assertWriteEnabled();
  m_location = xform.transformPoint(m_location);
  m_normal = n / nl;
  m_rotation = odents::angleInOcs(xi, m_normal);
  m_height *= upScale;
  m_width *= xl;
  return eOk;
}

OdResult OdDbMText::subGetGeomExtents(OdGeExtents3d& extents) const {
  const std::vector<Line> lines = layout();
  double w = 0.0;
  for (const Line& l : lines) w = std::max(w, l.width);
  const double h = m_height + (lines.size() > 1 ? double(lines.size() - 1) * m_height * kLineSpacing * m_spacing : 0.0);
  OdGeVector3d x, y;
  frame(x, y);
  const OdGePoint3d tl = topLeft(w, h);
  const double boxW = m_width > 0.0 ? m_width : w;
  extents = OdGeExtents3d();
  extents.addPoint(tl);
  extents.addPoint(tl + x * boxW);
  extents.addPoint(tl - y * h);
  extents.addPoint(tl + x * boxW - y * h);
  return eOk;
}

OdResult OdDbMText::subGetGripPoints(OdGePoint3dArray& gripPoints) const {
  gripPoints.append(m_location);
  return eOk;
}

OdResult OdDbMText::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset) {
  for (int i : indices) {
    if (i != 0) return eInvalidIndex;
  }
  assertWriteEnabled();
  // The offset is added once, even when index 0 appears several times.
  if (!indices.isEmpty()) m_location += offset;
  return eOk;
}

OdResult OdDbMText::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                      const OdGeMatrix3d&, OdGePoint3dArray& snapPoints, OdIntArray&) const {
  if (mode == OdDb::kOsModeIns || mode == OdDb::kOsModeNode) snapPoints.append(m_location);
  return eOk;
}
