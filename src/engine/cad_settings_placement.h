#pragma once
// Where a drawing keeps its VhCadSettings: in the engine dictionary "VRNHLT" of the named-objects
// dictionary, under "CADENGINESETTINGS".

#include "od/db/OdDbObjectId.h"

class OdDbDatabase;

inline constexpr char16_t kVhEngineDictionaryName[] = u"VRNHLT";
inline constexpr char16_t kVhCadSettingsKey[] = u"CADENGINESETTINGS";

// The settings object of the drawing, made with its defaults (and the dictionary with it) when
// missing or erased. A proxy under the key (its class was not there when the drawing was read)
// raises the translated "strVhCadErrLoadProxyEntity".
OdDbObjectId ensureCadSettings(OdDbDatabase* pDb);
// The settings object's id, or null when the drawing has none; creates nothing.
OdDbObjectId findCadSettings(OdDbDatabase* pDb);
