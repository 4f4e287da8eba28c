#pragma once
// VhThermStructure: one structure of the host's thermal catalogue as the elements see it. An
// element keeps only (number, kind) and finds the record again through the document's
// catalogue, which owns it; VhStrOpaque and VhStrTrasp add the data of opaque and transparent
// structures.

#include <optional>
#include <unordered_set>

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/db/OdDbObjectId.h"

class VhThermStructure {
public:
  VhThermStructure(int number, int displayCode, const OdString& description, int colour, int type, int kind,
                   double transmittance);
  virtual ~VhThermStructure();
  VhThermStructure(const VhThermStructure&) = delete;
  VhThermStructure& operator=(const VhThermStructure&) = delete;

  // The letters shown after the code in legends: "-" for structures without an AC role.
  virtual OdString codeLetters() const;

  int number;                 // with the kind, the catalogue key
  int displayCode;            // the code shown to the user
  OdString description;       // the host's code text
  int colour;                 // colour word, red in the low byte
  int secondColour = 0;
  int kind;                   // 1 wall ... 10 slit
  int type;                   // 1 to 9
  double transmittance;       // W/m²K
  int zoneLinkMode = 0;       // 2: a door structure linked to zones
  OdUInt8 useSecondColour = 0;
  // Structures the legends leave out unless a label kind or table asks for them too. No host
  // record carries it yet: every loaded structure has 0.
  OdUInt8 exclusionFlag = 0;
  std::unordered_set<OdDbObjectId> linkedZones;
  // The share of light the surface reflects, for the rooms' daylight. The host's record has no
  // named place for it yet: until it has, it stays unset and the surface takes its default.
  std::optional<double> daylightReflectance;
};
