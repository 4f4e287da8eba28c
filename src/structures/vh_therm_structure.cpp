/*
 * Builds a catalogue structure from the values given; fields without a constructor argument keep
 * their defaults, and "-" stands for the letters unless a derived structure overrides them.
 */
#include "structures/vh_therm_structure.h"

VhThermStructure::VhThermStructure(int number_, int displayCode_, const OdString& description_, int colour_,
                                   int type_, int kind_, double transmittance_)
    : number(number_),
      displayCode(displayCode_),
      description(description_),
      colour(colour_),
      kind(kind_),
      type(type_),
      transmittance(transmittance_) {}

VhThermStructure::~VhThermStructure() = default;

OdString VhThermStructure::codeLetters() const { return OdString(u"-"); }
