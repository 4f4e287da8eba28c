#pragma once
// What the region geometry asks of the objects that own its edges. The planar layer sits below
// the building elements and the level model, so it cannot open a wall itself: the element layer
// installs one implementation for the process (as the wall graph's centre-line function is
// installed), and the regions, the net and gross outlines and the guest test ask it.
//
// Every query that takes an owner id raises the platform's not-that-kind-of-class error when the
// id names something that is not a wall; with nothing installed, no id names a wall.

#include <memory>
#include <optional>
#include <vector>

#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGeVector2d.h"

// One wall as the region geometry sees it.
struct PlanarWallData {
  double width = 0.0;  // the wall's thickness, m
  // Unit vector perpendicular to the wall's location line, toward its side point.
  OdGeVector2d perpDir{0.0, 1.0};
  double widthShareCounted = 0.0;    // counted width share with the count flag set, m
  double widthShareUncounted = 0.0;  // ... with it clear
  // Type of the wall's opaque structure in the catalogue; empty for a negative structure number
  // or a structure the catalogue does not hold.
  std::optional<int> structureType;
  OdDbObjectId levelId;  // the wall's level (null when it has none)

  double widthShare(bool countFlag) const { return countFlag ? widthShareCounted : widthShareUncounted; }
};

// One element hosted by a wall.
struct PlanarGuestData {
  OdDbObjectId id;
  int structureNumber = -1;
  OdGePoint2d position;  // its position on the host wall
};

class WallOwnerServices {
public:
  virtual ~WallOwnerServices() = default;

  // Raises the not-that-kind-of-class error when id does not name a wall.
  virtual PlanarWallData wall(const OdDbObjectId& id) const = 0;
  // Whether the level has a manager (a level model) that knows its walls' junctions.
  virtual bool hasLevelManager(const OdDbObjectId& levelId) const = 0;
  // In the level's wall-junction list, the first point where wallId meets otherWallId; false
  // without a manager or without such a junction.
  virtual bool firstJunction(const OdDbObjectId& levelId, const OdDbObjectId& wallId,
                             const OdDbObjectId& otherWallId, OdGePoint2d& point) const = 0;
  // The guests the level's manager lists for the wall (not those of other levels); empty without a
  // manager. Raises the not-that-kind-of-class error for a listed id that is not a guest.
  virtual std::vector<PlanarGuestData> wallGuests(const OdDbObjectId& wallId) const = 0;
};

// Installs the process's implementation (null: none) and answers the one it replaces. Install it
// before any region is built; the regions read it from several threads.
std::shared_ptr<const WallOwnerServices> installWallOwnerServices(std::shared_ptr<const WallOwnerServices> services);
std::shared_ptr<const WallOwnerServices> wallOwnerServices();

// The owner's wall data: raises the not-that-kind-of-class error when it is not a wall (also
// when no implementation is installed).
PlanarWallData openWallOwner(const OdDbObjectId& id);
// The installed implementation's answers; false or empty with nothing installed.
bool levelHasManager(const OdDbObjectId& levelId);
bool firstWallJunction(const OdDbObjectId& levelId, const OdDbObjectId& wallId, const OdDbObjectId& otherWallId,
                       OdGePoint2d& point);
std::vector<PlanarGuestData> wallGuestsOf(const OdDbObjectId& wallId);
