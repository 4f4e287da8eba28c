#pragma once
// Text from real font outlines (FreeType): each character's outline filled as triangles, its
// advance and its inked box. Text units put the baseline at y 0 and the cap height at y 1, so a
// style's text size scales them straight into drawing units. Fonts that cannot be found or read
// fall back to DejaVu Sans. Thread-safe; glyphs are cached per font.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "od/base/OdString.h"
#include "od/ge/OdGeMatrix3d.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

class OdGiTextStyle;

// A line of text laid out in text units, before the style's width factor and slant.
struct OdGiTextRun {
  std::vector<OdGePoint2d> triangles;  // three points per triangle
  bool hasInk = false;                 // false for empty or blank text
  OdGePoint2d inkMin, inkMax;          // the box of the outlines drawn
  double advance = 0.0;                // pen position after the last character
};

class OdGiFontEngine {
public:
  static OdGiFontEngine& instance();

  // The font file text in this style is drawn from.
  std::string fontFileFor(const OdGiTextStyle& style) const;
  // Lays out one line; false only when no font at all can be loaded.
  bool layout(const OdGiTextStyle& style, const OdString& text, OdGiTextRun& run);
  // The same without the triangles: the ink's box and the advance alone, for a measure.
  bool measure(const OdGiTextStyle& style, const OdString& text, OdGiTextRun& run);

  ~OdGiFontEngine();
  OdGiFontEngine(const OdGiFontEngine&) = delete;
  OdGiFontEngine& operator=(const OdGiFontEngine&) = delete;

private:
  struct Glyph {
    std::vector<OdGePoint2d> triangles;
    bool hasInk = false;
    OdGePoint2d inkMin, inkMax;
    double advance = 0.0;
  };
  struct Face;

  OdGiFontEngine();
  Face* faceFor(const std::string& path);
  const Glyph& glyphFor(Face& face, char32_t code);
  bool lay(const OdGiTextStyle& style, const OdString& text, OdGiTextRun& run, bool triangles);

  mutable std::mutex m_lock;
  void* m_library = nullptr;  // FT_Library
  std::map<std::string, std::unique_ptr<Face>> m_faces;
  // Font file names looked up among the installed fonts, with what the walk found (empty: none):
  // each name is looked up once, not at every text drawn.
  mutable std::mutex m_installedLock;
  mutable std::map<std::string, std::string> m_installed;
};

// Text units to world coordinates for text at position along direction on the plane of normal,
// with the style's size, width factor and slant.
OdGeMatrix3d odgiTextToWorld(const OdGePoint3d& position, const OdGeVector3d& normal, const OdGeVector3d& direction,
                             double height, double widthFactor, double oblique);
