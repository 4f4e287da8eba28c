#pragma once
// ShellData: collects one shell face by face (vertex list, face list and the optional per-edge,
// per-face and per-vertex data) and hands it to the platform's shell primitive in one call.
// The arrays are copy-on-write: copies share them until written.

#include "od/base/OdArray.h"
#include "od/base/OdCmEntityColor.h"
#include "od/base/OdCmTransparency.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"
#include "od/gi/OdGiMapper.h"
#include "od/gi/OdGiTypes.h"

class OdDbStub;
class OdGiGeometry;

class ShellData {
public:
  ShellData() = default;

  // Opens a face (count entry +1) or a hole of the face before it (-1).
  void beginFace(bool hole);
  // n is a 1-based vertex number; its sign is the visibility of the edge that starts there.
  void addFaceVertex(OdInt32 n);
  // Sets the open face's count entry to its number of indices; nothing without an open face.
  void endFace();
  // One shell call; empty arrays go as null pointers, vertex data only when it holds something.
  void draw(OdGiGeometry& geometry) const;
  // Empties every array and closes the open face; arrays not shared keep their memory, so that a
  // shell filled again and again is not allocated (and its pages not faulted in) each time.
  void clear();

  OdInt32 faceStart = -1;
  OdArray<OdGePoint3d> vertices;
  OdArray<OdInt32> faceList;
  OdArray<OdUInt16> edgeColors;
  OdArray<OdCmEntityColor> edgeTrueColors;
  OdArray<OdDbStub*> edgeLayers;
  OdArray<OdDbStub*> edgeLinetypes;
  OdArray<OdGsMarker> edgeSelectionMarkers;
  OdArray<OdUInt8> edgeVisibilities;
  OdArray<OdUInt16> faceColors;
  OdArray<OdCmEntityColor> faceTrueColors;
  OdArray<OdDbStub*> faceLayers;
  OdArray<OdGeVector3d> faceNormals;
  OdArray<OdGsMarker> faceSelectionMarkers;
  OdArray<OdUInt8> faceVisibilities;
  OdArray<OdDbStub*> faceMaterials;
  OdArray<OdGiMapper> faceMappers;
  OdArray<OdCmTransparency> faceTransparencies;
  OdArray<OdGePoint3d> vertexMappingCoords;
  OdArray<OdGeVector3d> vertexNormals;
};
