#pragma once
// VhSelectableObj: the common base of the building elements drawn in a storey. It keeps the
// storey link, a name, an attached label and the selected flag; declares the element operations
// the rest of the engine calls without knowing the concrete class, in a fixed order; and routes
// the platform's drawing to the element's transient, plan and 3D drawings.

#include <iosfwd>

#include "elements/vh_osnap_entity.h"
#include "elements/vh_settable_entity.h"
#include "engine/xml_text.h"
#include "od/db/OdDbEntity.h"
#include "od/ed/OdDbGripData.h"
#include "od/ge/OdGeLineSeg3d.h"
#include "od/ge/OdGeLinearEnt3d.h"

class OdGiContextForDbDatabase;
class OdGiTextStyle;
class VhEntityDataList;

class VhSelectableObj : public OdDbEntity, public VhOsnapEntity, public VhSettableEntity {
public:
  ODRX_DECLARE_MEMBERS(VhSelectableObj);

  static constexpr OdInt16 kFilingVersion = 3;
  static constexpr int kBaseSelectionPriority = 99;

  VhSelectableObj();
  ~VhSelectableObj() override;

  // --- the element operations, in their fixed order
  virtual int selectionPriority() const;
  virtual bool isOnCurrentLevel() const;
  // The entity colour, or its layer's colour when it is ByLayer (or ACI 256).
  virtual OdCmEntityColor effectiveColor() const;
  // Needs notify access only.
  virtual void setSelected(bool selected);
  virtual int structureKind() const;
  // Appends the element's host records to the list; the base appends none.
  virtual void getEntityData(VhEntityDataList& list) const;
  virtual OdResult locationSegment3d(OdGeLineSeg3d& segment) const;
  virtual OdResult locationPoint3d(OdGePoint3d& point) const;
  virtual OdResult outwardNormal(OdGeVector3d& normal) const;
  // Throw eNotImplementedYet on classes without structures.
  virtual void changeStructure(int kind, int number, int part);
  virtual void setStructureNumber(int number);
  virtual bool writePlainEntities(OdDbDatabase* target, int displayMode) const;
  virtual int applyGripAction(const OdDbGripData& grip);
  virtual OdResult intersectWithLine(const OdGePoint3d& reference, const OdGeLinearEnt3d* line,
                                     OdGePoint3d& intersection) const;
  virtual bool worldDrawTransient(OdGiWorldDraw* pWd) const;
  virtual void drawNormal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const;
  virtual void drawThermal(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx, const OdGiTextStyle& style) const;
  virtual void writeXml(std::ostream& out) const;

  // --- the mixins
  int snapFilterBit() const override { return 0; }
  void setFromHostRecord(const vhEntityData* record) override;

  OdString getName() const;
  void setName(const OdString& name);
  bool isSelected() const;
  OdDbObjectId levelId() const;
  void setLevelId(const OdDbObjectId& id);
  // Label states: none, attached, erased by the user (the legend updates then leave the element
  // without one until they are forced).
  static constexpr OdUInt8 kNoLabel = 0;
  static constexpr OdUInt8 kLabelAttached = 1;
  static constexpr OdUInt8 kLabelErasedByUser = 2;
  bool hasLabel() const;
  OdUInt8 labelState() const;
  OdDbObjectId labelId() const;
  // Attaches a label entity (the legends do).
  void setLabel(const OdDbObjectId& id);
  // The label erased by hand: state 2, no label id.
  void labelErasedByUser();
  // The storey entity, null without storey; an object of another class throws.
  OdDbEntityPtr openLevel() const;
  // Erases the attached label and forgets it.
  void eraseLabel();

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;
  void copyFrom(const OdRxObject* pSource) override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;
  OdResult subErase(bool erasing) override;
  OdResult subGetGripPoints(OdDbGripDataPtrArray& grips, double curViewUnitSize, int gripSize,
                            const OdGeVector3d& curViewDir, int bitFlags) const override;
  OdResult subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags) override;

private:
  bool selected_ = false;
  OdDbObjectId levelId_;
  OdString name_;
  OdUInt8 labelState_ = kNoLabel;
  OdDbObjectId labelId_;
};
using VhSelectableObjPtr = OdSmartPtr<VhSelectableObj>;

// The storey's draw-opaque byte (1 without a storey) and alpha (255 without one).
OdUInt8 entityLevelOpaque(const VhSelectableObj* element);
OdUInt8 entityLevelAlpha(const VhSelectableObj* element);

class VhElementHost;
// The building document of the element's database; null outside one.
VhElementHost* getEntityDocument(const OdDbEntity* element);

