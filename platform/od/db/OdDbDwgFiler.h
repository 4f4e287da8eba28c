#pragma once
// OdDbDwgFiler: the stream an object files its fields through, in order. The same fields go
// to the drawing file, to undo snapshots and to copies; filerType() says which. Readers of a
// damaged stream throw OdError (eEndOfFile, eInvalidInput) rather than hand back garbage.

#include <cstddef>

#include "od/base/OdResult.h"
#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/db/OdDb.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint2d.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector2d.h"
#include "od/ge/OdGeVector3d.h"

namespace OdDb {
enum FilerType {
  kFileFiler = 0,
  kCopyFiler = 1,
  kUndoFiler = 2,
  kBagFiler = 3,
  kIdXlateFiler = 4,
  kPageFiler = 5,
  kDeepCloneFiler = 6,
  kIdFiler = 7,
  kPurgeFiler = 8,
  kWblockCloneFiler = 9
};
}  // namespace OdDb

class OdDbDatabase;

class OdDbDwgFiler {
public:
  // The four kinds of reference an object may file. Ownership ids make the referenced object
  // travel with its owner when cloned; hard ids keep the referenced object from being purged.
  enum IdKind : OdUInt8 { kSoftPointer = 0, kHardPointer = 1, kSoftOwnership = 2, kHardOwnership = 3 };

  virtual ~OdDbDwgFiler() = default;

  virtual OdDb::FilerType filerType() const = 0;
  virtual OdDbDatabase* database() const = 0;
  virtual OdDb::DwgVersion dwgVersion() const { return OdDb::kDHL_CURRENT; }
  virtual OdResult filerStatus() const { return eOk; }
  // Bytes a reader still has before its end, for checking a count read from the stream against
  // what can follow it; the largest value when the filer cannot tell.
  virtual std::size_t bytesLeft() const { return static_cast<std::size_t>(-1); }

  virtual bool rdBool() = 0;
  virtual OdInt8 rdInt8() = 0;
  virtual OdUInt8 rdUInt8() = 0;
  virtual OdInt16 rdInt16() = 0;
  virtual OdUInt16 rdUInt16() { return static_cast<OdUInt16>(rdInt16()); }
  virtual OdInt32 rdInt32() = 0;
  virtual OdUInt32 rdUInt32() { return static_cast<OdUInt32>(rdInt32()); }
  virtual OdInt64 rdInt64() = 0;
  virtual OdUInt64 rdUInt64() { return static_cast<OdUInt64>(rdInt64()); }
  virtual double rdDouble() = 0;
  virtual OdString rdString() = 0;
  virtual void rdBytes(void* buffer, OdUInt32 numBytes) = 0;
  virtual OdGePoint2d rdPoint2d() = 0;
  virtual OdGePoint3d rdPoint3d() = 0;
  virtual OdGeVector2d rdVector2d() = 0;
  virtual OdGeVector3d rdVector3d() = 0;
  virtual OdDbObjectId rdSoftOwnershipId() = 0;
  virtual OdDbObjectId rdHardOwnershipId() = 0;
  virtual OdDbObjectId rdSoftPointerId() = 0;
  virtual OdDbObjectId rdHardPointerId() = 0;

  virtual void wrBool(bool value) = 0;
  virtual void wrInt8(OdInt8 value) = 0;
  virtual void wrUInt8(OdUInt8 value) = 0;
  virtual void wrInt16(OdInt16 value) = 0;
  virtual void wrUInt16(OdUInt16 value) { wrInt16(static_cast<OdInt16>(value)); }
  virtual void wrInt32(OdInt32 value) = 0;
  virtual void wrUInt32(OdUInt32 value) { wrInt32(static_cast<OdInt32>(value)); }
  virtual void wrInt64(OdInt64 value) = 0;
  virtual void wrUInt64(OdUInt64 value) { wrInt64(static_cast<OdInt64>(value)); }
  virtual void wrDouble(double value) = 0;
  virtual void wrString(const OdString& value) = 0;
  virtual void wrBytes(const void* buffer, OdUInt32 numBytes) = 0;
  virtual void wrPoint2d(const OdGePoint2d& value) = 0;
  virtual void wrPoint3d(const OdGePoint3d& value) = 0;
  virtual void wrVector2d(const OdGeVector2d& value) = 0;
  virtual void wrVector3d(const OdGeVector3d& value) = 0;
  virtual void wrSoftOwnershipId(const OdDbObjectId& id) = 0;
  virtual void wrHardOwnershipId(const OdDbObjectId& id) = 0;
  virtual void wrSoftPointerId(const OdDbObjectId& id) = 0;
  virtual void wrHardPointerId(const OdDbObjectId& id) = 0;
};
