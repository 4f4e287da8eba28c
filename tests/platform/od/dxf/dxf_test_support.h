#pragma once
// Shared pieces of the DXF tests: a temporary folder per test and the third-party check of a
// written file (ezdxf through /usr/bin/python3), answered as one fact per line.

#include <string>
#include <vector>

#include "od/db/OdDbDatabase.h"

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string path(const std::string& name) const { return m_path + "/" + name; }

private:
  std::string m_path;
};

// Runs a Python script of this folder with the arguments; its standard output by lines and its
// exit status.
struct ScriptResult {
  int status = -1;
  std::vector<std::string> lines;
  bool has(const std::string& line) const;
  std::string joined() const;
};
ScriptResult runPythonScript(const std::string& script, const std::vector<std::string>& args);

// The layer named in the database (created when missing) with a true colour.
OdDbObjectId addLayer(OdDbDatabase* db, const OdString& name, OdUInt8 r, OdUInt8 g, OdUInt8 b);

// A storey-like drawing: a wall outline with an arc on layer "Walls" (RGB 200, 10, 30), 0.2
// wide and widening to 0.4 along its first side, layer
// "Texts" (RGB 0, 128, 255), a line starting at (0.1 + 0.2, 1/3, -2.5e-7), a circle, an arc
// with a downward normal, a top-aligned text "Wand ä €", the legend block "VhThermStrLegend"
// (swatch, label, attribute definition STOREY) referenced once with the value "Ground floor",
// a SOLID hatch over the outline, an ANSI31 hatch with a hole, and a bottom-left attached
// multiline text of 300 "x", a paragraph break and "zweite Zeile ü", and an image of
// "ground-floor.png" (640 x 320 pixels, not on disk) in "ACAD_IMAGE_DICT" clipped by a
// triangle, shown transparent at brightness 70, a polyface mesh of four vertices and two faces,
// and in paper space a viewport 200 x 120 about (150, 100), number 2.
OdDbDatabasePtr plainDrawing();
