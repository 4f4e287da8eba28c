#pragma once
// What an obstruction asks of its storey's level model: the 3D shell of its faces and, for an
// advanced obstruction, its outline trimmed against what it meets. The level
// model implements it on the storey's content; the obstruction finds it through its database's
// level host, so elements need not link the level model.

#include "geometry/planar/shell_data.h"
#include "od/base/OdArray.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint2d.h"

class OdDbDatabase;
class VhAdvancedObstructionObj;

class VhObstructionShells {
public:
  // The base elevation the shell is built on: the storey's own elevation field (the extents) or
  // its absolute elevation (the 3D drawing, which differs on a linked storey).
  enum ShellMode : OdUInt8 { kOwnElevation = 0, kAbsoluteElevation = 1 };

  virtual ~VhObstructionShells() = default;
  // One face per face polygon of the obstruction; empty when the id is no obstruction of the
  // storey.
  virtual ShellData obstructionShell(const OdDbObjectId& obstructionId, OdUInt8 mode) = 0;
  // Four points: the obstruction's placement rectangle trimmed against what it meets.
  virtual OdArray<OdGePoint2d> advancedObstructionOutline(const VhAdvancedObstructionObj& obstruction) = 0;
};

// The storey's shell builder through the database's level host; null without one.
VhObstructionShells* obstructionShellsOf(const OdDbDatabase* pDb, const OdDbObjectId& levelId);
