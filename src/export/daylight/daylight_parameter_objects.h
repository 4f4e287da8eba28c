#pragma once
// The daylight parameters of a roof opening, kept as dictionary data in its extension dictionary
// under the class's DXF name: the utilisation-factor input common to skylights, dormers and
// saw-tooth roofs (kind 31), the skylight's geometry (kind 32) and the dormer's or saw-tooth
// roof's (kind 33). Each holds four doubles that the host reads and writes as a record of its
// kind; the engine reads some of them for the utilisation factor and keeps the rest as given.

#include <array>
#include <cstdint>

#include "elements/vh_dic_entity_data.h"
#include "od/base/OdTypes.h"
#include "od/db/OdDbObject.h"

class VhDaylightParameterObj : public OdDbObject, public VhDicEntityData {
public:
  static constexpr OdInt16 kFilingVersion = 1;
  static constexpr std::size_t kPayloadBytes = 32;

  // The four values, P1 to P4.
  std::array<double, 4> values() const;
  void setValues(const std::array<double, 4>& values);

  // A new record of the object's kind (calloc, handles 0) with the four values as its 32-byte
  // payload; null when it cannot be made.
  vhEntityData* getDicEntityData() const override;
  // A record of the object's kind: its payload's values, or zeros without one; another kind
  // changes nothing.
  void setDicEntityData(const vhEntityData& record) override;

  // A version above 1 is refused (result 1); below 1 nothing is read.
  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

  virtual std::uint8_t kind() const = 0;

private:
  std::array<double, 4> values_{};
};

class VhCAMFattoreKUtilianzaDicObj : public VhDaylightParameterObj {
public:
  ODRX_DECLARE_MEMBERS(VhCAMFattoreKUtilianzaDicObj);
  static constexpr std::uint8_t kKind = 31;
  std::uint8_t kind() const override { return kKind; }
};

class VhCAMGeometriaUtilianzaSkylightDicObj : public VhDaylightParameterObj {
public:
  ODRX_DECLARE_MEMBERS(VhCAMGeometriaUtilianzaSkylightDicObj);
  static constexpr std::uint8_t kKind = 32;
  std::uint8_t kind() const override { return kKind; }
};

class VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj : public VhDaylightParameterObj {
public:
  ODRX_DECLARE_MEMBERS(VhCAMGeometriaUtilianzaDormerSawToothRoofDicObj);
  static constexpr std::uint8_t kKind = 33;
  std::uint8_t kind() const override { return kKind; }
};

// A new object of the kind (31, 32 or 33) through its registered class, not yet in a database;
// null for another kind. An unregistered class raises eNotRegistered.
OdDbObjectPtr createDaylightDicEntityData(std::uint8_t kind);
// The entity's object of the kind, opened for read; null when the entity has no extension
// dictionary, no such entry or the class is not registered.
OdSmartPtr<VhDaylightParameterObj> findDaylightParameters(const OdDbObjectId& entityId, std::uint8_t kind);

// Binds the three classes' rows of the class table.
void registerDaylightClasses();
