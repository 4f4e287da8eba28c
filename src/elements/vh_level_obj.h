#pragma once
// VhLevelObj: one storey of the building, a model-space entity with the level's name, elevation
// and height, the floor and ceiling build-ups its rooms take by default, the default thermal
// bridges of its wall junctions and the links to the level below (previous) and above (next).
// The level's model (walls, rooms, roofs) is kept by its level manager, found through the
// database's level host: the level draws its viewport through it and takes its extents from it.

#include <array>

#include "elements/vh_settable_entity.h"
#include "od/base/OdString.h"
#include "od/db/OdDbEntity.h"
#include "od/db/OdDbObjectId.h"
#include "vhcad/vh_entity_records.h"

class VhLevelContent;
class VhLevelObj;
using VhLevelObjPtr = OdSmartPtr<VhLevelObj>;

class VhLevelObj : public OdDbEntity, public VhSettableEntity {
public:
  ODRX_DECLARE_MEMBERS(VhLevelObj);

  static constexpr OdInt16 kFilingVersion = 5;
  static constexpr double kDefaultHeight = 2.7;            // metres
  static constexpr double kDefaultSlabThickness = 0.4;     // metres, floor and ceiling
  static constexpr OdUInt8 kDefaultAlpha = 5;
  // How the plan view shows the level.
  static constexpr OdInt32 kNotShown = 0;
  static constexpr OdInt32 kCurrent = 1;
  static constexpr OdInt32 kShownBelowCurrent = 2;  // the current level is its next level
  static constexpr OdInt32 kShownAboveCurrent = 3;  // the current level is its previous level

  VhLevelObj();

  // The level of an id: null for a null id or an object that does not open; an object of
  // another class throws not-that-kind-of-class.
  static VhLevelObjPtr openLevel(const OdDbObjectId& id, OdDb::OpenMode mode);

  // --- members (getters need the level open for read, setters for write)
  const OdString& name() const;
  void setName(const OdString& name);
  double elevation() const;
  void setElevation(double elevation);
  double storeyHeight() const;  // the height proper, without the ceiling
  void setHeight(double height);
  // The shown and exported height: the storey height plus the ceiling thickness.
  double getHeight() const;
  double floorThickness() const;
  void setStructureThickness(double thickness);
  double ceilingThickness() const;
  void setSlabThickness(double thickness);
  double baseOffset() const;
  void setBaseOffset(double offset);
  OdInt32 floorStructure() const;
  void setFloorStructure(OdInt32 number);
  OdInt32 ceilingStructure() const;
  void setCeilingStructure(OdInt32 number);
  OdInt32 ceilingShadowStructure() const;
  void setCeilingShadowStructure(OdInt32 number);
  OdInt32 floorStructure2() const;
  void setFloorStructure2(OdInt32 number);
  OdInt32 ceilingStructure2() const;
  void setCeilingStructure2(OdInt32 number);
  double ceilingValue2() const;
  OdInt32 junctionBridge(int junction) const;  // junction 0 to 3
  void setJunctionBridge(int junction, OdInt32 number);  // junction 0 to 3
  void setStructureCode(OdInt32 number);       // the third junction's bridge
  OdString getCode() const;
  void setCode(const OdString& code);
  OdString getFloorStructureName() const;
  void setFloorStructureName(const OdString& text);
  OdString getCeilingStructureName() const;
  void setCeilingStructureName(const OdString& text);
  OdDbObjectId prevLevelId() const;
  OdDbObjectId nextLevelId() const;
  // A level is never its own neighbour: its own id is refused with eInvalidInput.
  void setPrevLevel(const OdDbObjectId& id);
  void setNextLevel(const OdDbObjectId& id);
  OdInt32 showingMode() const;
  void setShowingMode(OdInt32 mode);
  OdUInt8 opaque() const;
  OdUInt8 alpha() const;
  OdUInt8 showNetworkNodes() const;
  OdUInt8 showOverlay() const;

  // Applies a level record (the texts, neighbour handles and nested chain are not taken); the
  // neighbours' showing modes follow bytes 753 and 754. A null record does nothing.
  void setData(const vhLevelData* data);
  void setFromHostRecord(const vhEntityData* record) override;

  // The elevation the storey really starts at: stacked on the levels below through the chain
  // (their heights and ceilings), or the own elevation for the lowest; plus the base offset. A
  // chain that comes back to a level it has passed is cut there.
  double getAbsoluteElevation() const;
  // The elevation the plan view draws the level at; flag true for the current level.
  double getShowingElevation(double offset, bool& isCurrent) const;

  void setBackgroundVisible(bool visible) const;
  bool isLevelBackgroundVisible() const;
  bool isLevelManagedEntityVisible() const;
  // True when the drawing keeps one of the thermal view modes 5 to 8 for the viewport.
  bool isThermalViewport(const OdDbObjectId& viewportId) const;

  // The level's fragment of the drawing log, appended to out.
  void writeXml(OdString& out) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  OdResult subGetGeomExtents(OdGeExtents3d& extents) const override;

private:
  VhLevelContent* content() const;
  void refuseSelfLink(const OdDbObjectId& id) const;

  OdUInt8 showNetworkNodes_ = 0;
  OdUInt8 showOverlay_ = 0;
  OdString name_;
  double elevation_ = 0.0;
  double height_ = kDefaultHeight;
  double floorThickness_ = kDefaultSlabThickness;
  double ceilingThickness_ = kDefaultSlabThickness;
  OdInt32 floorStructure_ = 0;
  OdInt32 ceilingStructure_ = 0;
  OdInt32 ceilingShadowStructure_ = 0;
  OdString code_ = OdString(u"-");
  OdString floorStructureName_ = OdString(u"-");
  OdString ceilingStructureName_ = OdString(u"-");
  OdInt32 floorStructure2_ = 0;
  OdInt32 ceilingStructure2_ = 0;
  double ceilingValue2_ = 0.0;
  std::array<OdInt32, 4> junctionBridge_{};
  OdDbObjectId prevLevelId_;
  OdDbObjectId nextLevelId_;
  OdInt32 showingMode_ = kNotShown;
  OdUInt8 opaque_ = 1;
  OdUInt8 alpha_ = kDefaultAlpha;
  double baseOffset_ = 0.0;
};

// Fills a zeroed level record from the level (nothing for a null pointer or another class);
// takes over the caller's reference and releases it.
void fillLevelDataRecord(vhLevelData* data, OdDbObjectPtr level);

// A new level (in no block yet) with the database's defaults and the record applied; its
// previous and next level from the record's handles (handles the database does not know give
// null). Refuses a null record (strVhCadErrNoParameters) and non-finite elevations, heights
// and thicknesses (eInvalidInput).
VhLevelObjPtr createLevelFromRecord(OdDbDatabase* pDb, const vhLevelData* data);
