#pragma once
// The STL export module, loaded by name ("TD_STLExport") through the dynamic linker. What it
// offers is this interface; callers reach it by casting the loaded module. Every member is pure
// or inline, so code that only calls the module needs no link dependency on the layer.

#include "od/base/OdResult.h"
#include "od/rx/OdRxModule.h"

class OdDbDatabase;
class OdDbBlockTableRecord;
class OdStreamBuf;

// The name the module is registered under.
inline constexpr char16_t kOdStlExportModuleName[] = u"TD_STLExport";

class OdStlExportModule : public OdRxModule {
public:
  // Writes the triangles of every visible entity of pBlock (a block of pDb) to pOut: shells,
  // meshes, filled polygons, filled circles and arcs sampled at deviation (largest chord
  // distance, drawing units; not positive or not finite takes the platform's default), nested
  // block references under their transforms; an entity whose world drawing leaves the rest to
  // the views is drawn for a viewport of the export's own (OdStlTriangleCollector). Lines,
  // outlines and text are no surfaces and are left out.
  //   asciiOutput: true writes the text form of STL, false the binary form (80-byte header,
  //     triangle count, per triangle normal, three vertices and a zero attribute word).
  //   writeNormals: true writes each triangle's unit normal, taken from its vertex order
  //     (counter-clockwise seen from outside); false writes zero normals, which readers then
  //     compute from the same order.
  // Triangles without area are dropped. A stream made by the database's system services for a
  // new file is committed once everything is written, so a failed export leaves no file.
  // eNoDatabase without a database, eInvalidInput without a block or a stream, or for a
  // coordinate that single precision cannot hold; a failing stream throws its OdError.
  virtual OdResult exportStl(OdDbDatabase* pDb, const OdDbBlockTableRecord* pBlock, OdStreamBuf* pOut,
                             bool asciiOutput, double deviation, bool writeNormals) = 0;
};

// Registers the module with the dynamic linker. Runs by itself when the layer is linked whole
// (the engine library); this is for programs that link the layer on their own. Idempotent.
void odStlExportInitialize();
