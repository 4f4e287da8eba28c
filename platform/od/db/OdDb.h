#pragma once
// Enumerations of the drawing database: open modes, save types and versions, the duplicate rule
// of cloning, visibility, lineweights, units and the multi-threaded modes.

#include "od/base/OdTypes.h"

namespace OdDb {

// How an object is opened. Read opens may be many at once; a write open makes the object
// writable; a notify open lets a reactor flag an object without making it writable.
enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };

enum SaveType { kDwg = 0, kDxf = 1, kDxb = 2 };

// Filing versions. The engine saves with version 33 (kDHL_CURRENT); 29 is the 2010 format that
// DXF exports name.
enum DwgVersion { kDHL_1024 = 29, kDHL_1027 = 31, kDHL_1032 = 33, kDHL_CURRENT = kDHL_1032 };
enum MaintReleaseVer { kMReleaseCurrent = 0 };

// What a clone into another database does with a record whose name already exists there.
enum DuplicateRecordCloning {
  kDrcNotApplicable = 0,
  kDrcIgnore = 1,        // keep the destination's record and map the source onto it
  kDrcReplace = 2,       // overwrite the destination's record with the source's contents
  kDrcXrefMangleName = 3,
  kDrcMangleName = 4,
  kDrcUnmangleName = 5
};

enum DeepCloneType { kDcCopy = 0, kDcExplode = 1, kDcBlock = 2, kDcXrefBind = 3, kDcSymTableMerge = 4,
                     kDcInsert = 6, kDcWblock = 7, kDcObjects = 8, kDcXrefInsert = 9,
                     kDcInsertCopy = 10, kDcWblkObjects = 11 };

// The state of an external-reference block: resolved (its drawing loaded into it), unloaded by
// request, or its file not found; blocks without a path are no external references.
enum XrefStatus {
  kXrfNotAnXref = 0,
  kXrfResolved = 1,
  kXrfUnloaded = 2,
  kXrfUnreferenced = 3,
  kXrfFileNotFound = 4,
  kXrfUnresolved = 5
};

enum Visibility { kVisible = 0, kInvisible = 1 };

// Lineweights in hundredths of a millimetre; the negative values are the by-rules.
enum LineWeight {
  kLnWt000 = 0, kLnWt005 = 5, kLnWt009 = 9, kLnWt013 = 13, kLnWt015 = 15, kLnWt018 = 18,
  kLnWt020 = 20, kLnWt025 = 25, kLnWt030 = 30, kLnWt035 = 35, kLnWt040 = 40, kLnWt050 = 50,
  kLnWt053 = 53, kLnWt060 = 60, kLnWt070 = 70, kLnWt080 = 80, kLnWt090 = 90, kLnWt100 = 100,
  kLnWt106 = 106, kLnWt120 = 120, kLnWt140 = 140, kLnWt158 = 158, kLnWt200 = 200,
  kLnWt211 = 211, kLnWtByLayer = -1, kLnWtByBlock = -2, kLnWtByLwDefault = -3
};

// The filed value is one of the lineweights above.
inline bool isValidLineWeight(int v) {
  switch (v) {
    case 0: case 5: case 9: case 13: case 15: case 18: case 20: case 25: case 30: case 35: case 40: case 50:
    case 53: case 60: case 70: case 80: case 90: case 100: case 106: case 120: case 140: case 158: case 200:
    case 211: case -1: case -2: case -3:
      return true;
    default:
      return false;
  }
}

enum MeasurementValue { kEnglish = 0, kMetric = 1 };

// How a viewport draws its contents; the numbers match the graphics system's render modes, so a
// view and a viewport record exchange them by value.
enum RenderMode {
  k2DOptimized = 0, kWireframe = 1, kHiddenLine = 2, kFlatShaded = 3, kGouraudShaded = 4,
  kFlatShadedWithWireframe = 5, kGouraudShadedWithWireframe = 6
};

enum UnitsValue {
  kUnitsUndefined = 0, kUnitsInches = 1, kUnitsFeet = 2, kUnitsMiles = 3, kUnitsMillimeters = 4,
  kUnitsCentimeters = 5, kUnitsMeters = 6, kUnitsKilometers = 7, kUnitsDecimeters = 14
};

// Object snap modes as the snap manager asks for them.
enum OsnapMode {
  kOsModeEnd = 1, kOsModeMid = 2, kOsModeCen = 3, kOsModeNode = 4, kOsModeQuad = 5,
  kOsModeIns = 7, kOsModePerp = 8, kOsModeTan = 9, kOsModeNear = 10, kOsModeApint = 11,
  kOsModePar = 12, kOsModeStart = 13
};

// The database's threading modes: 0 single-threaded; 2 lets worker threads open objects for
// read at the same time while the writers keep to their own locks.
enum MultiThreadedMode { kSTMode = 0, kMTRendering = 1, kMTLoading = 2 };

}  // namespace OdDb

// Access, share and creation modes of files created through the system services.
namespace Oda {
enum FileAccessMode : OdUInt32 { kFileRead = 0x80000000u, kFileWrite = 0x40000000u };
enum FileShareMode : OdUInt32 {
  kShareDenyReadWrite = 0x10, kShareDenyWrite = 0x20, kShareDenyRead = 0x30, kShareDenyNo = 0x40
};
enum FileCreationDisposition : OdUInt32 {
  kCreateNew = 1, kCreateAlways = 2, kOpenExisting = 3, kOpenAlways = 4, kTruncateExisting = 5
};
}  // namespace Oda
