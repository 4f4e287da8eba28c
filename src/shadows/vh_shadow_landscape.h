#pragma once
// VhShadowLandscape: a storey's distant horizon, kept in the level's extension dictionary under
// its DXF name: eight elevation angles (degrees), one per compass octant clockwise from north
// (0 north, 2 east, 4 south, 6 west). The host reads and writes it as a kind-21 record of the
// eight doubles.

#include <array>

#include "elements/vh_dic_entity_data.h"
#include "od/base/OdTypes.h"
#include "od/db/OdDbObject.h"

class VhShadowLandscape : public OdDbObject, public VhDicEntityData {
public:
  ODRX_DECLARE_MEMBERS(VhShadowLandscape);

  static constexpr OdInt16 kFilingVersion = 1;
  static constexpr std::uint8_t kKind = 21;
  static constexpr std::size_t kOctants = 8;

  VhShadowLandscape() = default;

  std::array<double, kOctants> angles() const;
  void setAngles(const std::array<double, kOctants>& angles);

  // A new kind-21 record (calloc) with the angles and handles 0; null when it cannot be made.
  vhEntityData* getDicEntityData() const override;
  // The angles of a kind-21 record with its payload; any other record changes nothing.
  void setDicEntityData(const vhEntityData& record) override;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

private:
  std::array<double, kOctants> angles_{};
};

using VhShadowLandscapePtr = OdSmartPtr<VhShadowLandscape>;
