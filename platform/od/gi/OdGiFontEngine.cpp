/*
 * Turns a line of text into flat triangles, or only into its extents, from FreeType outlines.
 * layout and measure both go through lay, which picks a font file, opens or reuses its face,
 * fetches cached glyphs and sums them along a pen. Glyphs are stored in cap heights, so one copy
 * serves different text sizes, and odgiTextToWorld supplies size, width and slant. faceFor and
 * glyphFor change shared caches and rely on the lock lay holds; the table of installed fonts has
 * its own.
 */
#include "od/gi/OdGiFontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "od/gi/OdGiTessellator.h"
#include "od/gi/OdGiTextStyle.h"

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype";
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kDefaultItalic = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
constexpr const char* kDefaultBoldItalic = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
// Straight pieces per quadratic or cubic segment of an outline: smooth at any text size on
// screen, cheap because glyphs are cached.
constexpr int kCurveSteps = 6;

// Collects a glyph's contours in font units as FreeType walks the outline. point needs an open
// loop, which moveTo provides at the start of a contour; pen is the end of the last segment, from
// which the next curve starts.
struct OutlineSink {
  std::vector<std::vector<OdGePoint3d>> loops;
  OdGePoint3d pen;
  void point(double x, double y) { loops.back().emplace_back(x, y, 0.0); }
};

int moveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->loops.emplace_back();
  s->point(to->x, to->y);
  s->pen = OdGePoint3d(to->x, to->y, 0.0);
  return 0;
}
int lineTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  s->point(to->x, to->y);
  s->pen = OdGePoint3d(to->x, to->y, 0.0);
  return 0;
}
int conicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  const OdGePoint3d p0 = s->pen;
  for (int i = 1; i <= kCurveSteps; ++i) {
    // Step 0 is skipped because the pen's point is already in the loop; step 3 of 6 has t = 0.5
    // and weights 0.25, 0.5 and 0.25, and step 6 lands on the end point.
    const double t = double(i) / kCurveSteps, u = 1.0 - t;
    s->point(u * u * p0.x + 2 * u * t * c->x + t * t * to->x, u * u * p0.y + 2 * u * t * c->y + t * t * to->y);
  }
  s->pen = OdGePoint3d(to->x, to->y, 0.0);
  return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* s = static_cast<OutlineSink*>(user);
  const OdGePoint3d p0 = s->pen;
  for (int i = 1; i <= kCurveSteps; ++i) {
    const double t = double(i) / kCurveSteps, u = 1.0 - t;
    // Cubic weights, which sum to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    s->point(a * p0.x + b * c1->x + c * c2->x + d * to->x, a * p0.y + b * c1->y + c * c2->y + d * to->y);
  }
  s->pen = OdGePoint3d(to->x, to->y, 0.0);
  return 0;
}

bool isReadableFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// A font named by file name only: looked up among the installed TrueType fonts.
std::string findInstalledFont(const std::string& name) {
  std::error_code ec;
  // A directory in the name is dropped and case is ignored, so /x/Arial.TTF matches an installed
  // arial.ttf.
  std::string wanted = std::filesystem::path(name).filename().string();
  for (char& ch : wanted) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (wanted.empty()) return {};
  // The error code ends the walk quietly, so a missing font directory gives an empty result rather
  // than an exception.
  for (std::filesystem::recursive_directory_iterator it(kFontDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string f = it->path().filename().string();
    for (char& ch : f) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (f == wanted && isReadableFile(it->path())) return it->path().string();
  }
  return {};
}

}  // namespace

struct OdGiFontEngine::Face {
  FT_Face face = nullptr;
  double capHeight = 1.0;  // font units
  std::map<char32_t, Glyph> glyphs;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

OdGiFontEngine& OdGiFontEngine::instance() {
  static OdGiFontEngine engine;
  return engine;
}

OdGiFontEngine::OdGiFontEngine() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) == 0) m_library = lib;
}

OdGiFontEngine::~OdGiFontEngine() {
  // Faces must go before the library: FT_Done_FreeType also releases its faces, and a Face
  // destroyed afterwards would release one twice.
  m_faces.clear();
  if (m_library != nullptr) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

std::string OdGiFontEngine::fontFileFor(const OdGiTextStyle& style) const {
  const std::string file = style.fileName().toUtf8();
  if (!file.empty()) {
    if (isReadableFile(file)) return file;
    std::string found;
    {
      std::lock_guard<std::mutex> guard(m_installedLock);
      auto known = m_installed.find(file);
      // A failed search is stored too, as an empty string, so the directory tree isn't walked
      // again for that name.
      if (known == m_installed.end()) known = m_installed.emplace(file, findInstalledFont(file)).first;
      found = known->second;
    }
    if (!found.empty()) return found;
  }
  if (style.isBold() && style.isItalic()) return kDefaultBoldItalic;
  if (style.isBold()) return kDefaultBold;
  if (style.isItalic()) return kDefaultItalic;
  return kDefaultFont;
}

OdGiFontEngine::Face* OdGiFontEngine::faceFor(const std::string& path) {
  auto it = m_faces.find(path);
  if (it != m_faces.end()) return it->second.get();
  if (m_library == nullptr) return nullptr;
  auto face = std::make_unique<Face>();
  if (FT_New_Face(static_cast<FT_Library>(m_library), path.c_str(), 0, &face->face) != 0) {
    face->face = nullptr;
    // A file FreeType can't open is replaced by the default font; the test on the path ends the
    // recursion when the default itself fails.
    if (path != kDefaultFont) return faceFor(kDefaultFont);
    return nullptr;
  }
  // Cap height from the outline of "H"; the em square stands in when the font has none.
  face->capHeight = face->face->units_per_EM * 0.7;
  if (FT_Load_Char(face->face, U'H', FT_LOAD_NO_SCALE) == 0) {
    FT_BBox box;
    FT_Outline_Get_CBox(&face->face->glyph->outline, &box);
    if (box.yMax > 0) face->capHeight = static_cast<double>(box.yMax);
  }
  Face* raw = face.get();
  m_faces.emplace(path, std::move(face));
  return raw;
}

// A character that fails to load is cached as a default-made glyph, so it isn't tried again. The
// returned reference stays valid as more glyphs are added, since map insertion doesn't move
// elements; lay depends on that.
const OdGiFontEngine::Glyph& OdGiFontEngine::glyphFor(Face& face, char32_t code) {
  auto it = face.glyphs.find(code);
  if (it != face.glyphs.end()) return it->second;
  Glyph g;
  if (FT_Load_Char(face.face, code, FT_LOAD_NO_SCALE) == 0) {
    FT_GlyphSlot slot = face.face->glyph;
    // With a cap height of 1500 units, an advance of 1200 becomes 0.8.
    const double k = 1.0 / face.capHeight;
    g.advance = slot->advance.x * k;
    OutlineSink sink;
    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && FT_Outline_Decompose(&slot->outline, &funcs, &sink) == 0) {
      for (auto& loop : sink.loops)
        for (auto& p : loop) p = OdGePoint3d(p.x * k, p.y * k, 0.0);
      std::vector<OdGePoint3d> tris;
      if (odgiTriangulateLoops(sink.loops, OdGeVector3d::kZAxis, OdGiWindingRule::kNonZero, tris)) {
        for (const auto& p : tris) {
          const OdGePoint2d q(p.x, p.y);
          if (!g.hasInk) {
            g.inkMin = g.inkMax = q;
            g.hasInk = true;
          }
          g.inkMin.x = std::min(g.inkMin.x, q.x);
          g.inkMin.y = std::min(g.inkMin.y, q.y);
          g.inkMax.x = std::max(g.inkMax.x, q.x);
          g.inkMax.y = std::max(g.inkMax.y, q.y);
          g.triangles.push_back(q);
        }
      }
    }
  }
  return face.glyphs.emplace(code, std::move(g)).first->second;
}

bool OdGiFontEngine::layout(const OdGiTextStyle& style, const OdString& text, OdGiTextRun& run) {
  return lay(style, text, run, true);
}

bool OdGiFontEngine::measure(const OdGiTextStyle& style, const OdString& text, OdGiTextRun& run) {
  return lay(style, text, run, false);
}

bool OdGiFontEngine::lay(const OdGiTextStyle& style, const OdString& text, OdGiTextRun& run, bool triangles) {
  run = OdGiTextRun();
  std::lock_guard<std::mutex> guard(m_lock);
  Face* face = faceFor(fontFileFor(style));
  if (face == nullptr) return false;
  const std::u16string utf16(text.c_str(), text.getLength());
  const double tracking = style.trackingPercent() > 0.0 ? style.trackingPercent() : 1.0;
  // The glyphs first, so that the run's triangles are made at their size at once.
  std::vector<const Glyph*> glyphs;
  glyphs.reserve(utf16.size());
  std::size_t points = 0;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t code = utf16[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000) {
      // Joins a surrogate pair: D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex. An unpaired
      // surrogate is looked up as it is.
      code = 0x10000 + ((code - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    glyphs.push_back(&glyphFor(*face, code));
    points += glyphs.back()->triangles.size();
  }
  if (triangles) run.triangles.reserve(points);
  double pen = 0.0;
  for (const Glyph* glyph : glyphs) {
    const Glyph& g = *glyph;
    if (triangles)
      for (const auto& p : g.triangles) run.triangles.emplace_back(p.x + pen, p.y);
    if (g.hasInk) {
      const OdGePoint2d lo(g.inkMin.x + pen, g.inkMin.y), hi(g.inkMax.x + pen, g.inkMax.y);
      if (!run.hasInk) {
        run.inkMin = lo;
        run.inkMax = hi;
        run.hasInk = true;
      }
      run.inkMin.x = std::min(run.inkMin.x, lo.x);
      run.inkMin.y = std::min(run.inkMin.y, lo.y);
      run.inkMax.x = std::max(run.inkMax.x, hi.x);
      run.inkMax.y = std::max(run.inkMax.y, hi.y);
    }
    // Two glyphs of advance 0.8 with tracking 1.5 start at 0 and 1.2 and leave the pen at 2.4, so
    // the spacing after the last one counts in the run's advance but not in its ink.
    pen += g.advance * tracking;
  }
  run.advance = pen;
  return true;
}

OdGeMatrix3d odgiTextToWorld(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                             double height, double widthFactor, double oblique) {
  const OdGeVector3d n = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  // Only the part of the direction in the text plane counts: normal (0,0,1) with direction (3,0,4)
  // gives x = (1,0,0). A direction along the normal leaves nothing, so a perpendicular is taken
  // instead.
  OdGeVector3d x = direction - n * direction.dotProduct(n);
  if (x.isZeroLength()) x = n.perpVector();
  x.normalize();
  const OdGeVector3d y = n.crossProduct(x);
  OdGeMatrix3d m;
  // Height 2.5 and width factor 0.8 give an x column of length 2. The slant, in radians, scales
  // with height and not with width: at 45 degrees a point one cap height up shifts 2.5 along x.
  const OdGeVector3d cx = x * (height * widthFactor);
  const OdGeVector3d cy = y * height + x * (height * std::tan(oblique));
  for (int r = 0; r < 3; ++r) {
    m[r][0] = cx[r];
    m[r][1] = cy[r];
    m[r][2] = n[r];
    m[r][3] = position[static_cast<unsigned>(r)];
  }
  return m;
}
