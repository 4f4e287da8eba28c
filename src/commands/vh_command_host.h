#pragma once
// VhCommandHost: what the entity command needs of the building document that runs it, beyond its
// storeys (VhLevelsHost): the host's document callbacks, the redraw of every view, the
// document as reactor of its database, its drawing aids and its folder. The commands sit below
// the document, so they see it only through this; the building document implements it and
// commandHostOf finds it from a database.

#include "od/base/OdCmEntityColor.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeVector2d.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_entity_data.h"

class OdDbDatabase;
class OdDbEntity;
class VhEditAids;

class VhCommandHost {
public:
  virtual const DocumentCallbacks& commandCallbacks() const = 0;
  // Updates every view's device and asks the host to redraw it.
  virtual void redrawAllViews() = 0;
  // Takes the document off its database's reactors (attach false) or puts it back, marking the
  // drawing modified when asked.
  virtual void setDatabaseReactor(bool attach, bool markModified) = 0;
  virtual VhEditAids& commandEditAids() = 0;
  virtual OdString commandFolder() const = 0;
  // True once the host destroyed the document (or stopped the engine) while the command runs:
  // the command only unwinds from then on.
  virtual bool commandHostClosed() const = 0;
  // Writes into a room's (kind 8) or room group's (kind 9) record the chains the host's record of
  // it carries: the room's floor and ceiling parts, the group's member rooms. Nothing for other
  // kinds.
  virtual void attachRecordChains(vhEntityData& record, const OdDbEntity& entity) = 0;

  // --- backgrounds, project north and measuring
  // Erases the geographic map every storey keeps.
  virtual void deleteAllGeoMaps() {}
  // The project north as a unit plan direction (+Y when the drawing keeps none).
  virtual OdGeVector2d commandNorthDirection() const { return OdGeVector2d(0.0, 1.0); }
  // Stores the project north (radians from +Y, counter-clockwise) and updates the views.
  virtual void setCommandAzimuth(double radians) { (void)radians; }
  // The colour of the active plan view's north arrow; false without an active view.
  virtual bool activeNorthArrowColour(OdCmEntityColor& colour) const {
    (void)colour;
    return false;
  }
  // The roof slope width method the clear heights are measured with.
  virtual int commandRoofSlopeWidthMethod() const { return 1; }
  // The document's stored default record of the kind (the daylight records 31 to 33) applied to
  // a new element; false without one.
  virtual bool applyCommandDefaultData(const OdDbObjectId& id, std::uint8_t kind) {
    (void)id;
    (void)kind;
    return false;
  }

protected:
  ~VhCommandHost() = default;
};

// Null for a database of no building document.
VhCommandHost* commandHostOf(const OdDbDatabase* pDb);
