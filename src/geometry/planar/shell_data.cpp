/*
 * Builds a shell's face list, in which each face is a signed vertex count followed by its indices,
 * and passes it on with whatever attributes were filled. For each face the order is beginFace,
 * addFaceVertex per corner, endFace; the caller appends the points to vertices itself. draw()
 * leaves the contents unchanged, so a shell can be drawn again, and clear() readies it for
 * refilling.
 */
#include "geometry/planar/shell_data.h"

#include <cstdlib>

#include "od/gi/OdGiEdgeData.h"
#include "od/gi/OdGiFaceData.h"
#include "od/gi/OdGiGeometry.h"
#include "od/gi/OdGiVertexData.h"

namespace {

template <class T>
const T* orNull(const OdArray<T>& a) {
  return a.isEmpty() ? nullptr : a.data();
}

// The drawing records take mutable stub arrays by the SDK's signature; the device only reads them.
OdDbStub** stubsOrNull(const OdArray<OdDbStub*>& a) {
  return a.isEmpty() ? nullptr : const_cast<OdDbStub**>(a.data());
}

}  // namespace

void ShellData::clear() {
  faceStart = -1;
  vertices.clear();
  faceList.clear();
  edgeColors.clear();
  edgeTrueColors.clear();
  edgeLayers.clear();
  edgeLinetypes.clear();
  edgeSelectionMarkers.clear();
  edgeVisibilities.clear();
  faceColors.clear();
  faceTrueColors.clear();
  faceLayers.clear();
  faceNormals.clear();
  faceSelectionMarkers.clear();
  faceVisibilities.clear();
  faceMaterials.clear();
  faceMappers.clear();
  faceTransparencies.clear();
  vertexMappingCoords.clear();
  vertexNormals.clear();
}

void ShellData::beginFace(bool hole) {
  // An index, not a pointer, marks the count entry, because later appends may move the array.
  faceStart = static_cast<OdInt32>(faceList.size());
  faceList.append(hole ? -1 : 1);
}

// n must not be 0, which would store index -1. For example, -5 stores index 4 and visibility 0.
void ShellData::addFaceVertex(OdInt32 n) {
  faceList.append(std::abs(n) - 1);
  edgeVisibilities.append(n > 0 ? 1 : 0);
}

void ShellData::endFace() {
  if (faceStart < 0) return;
  const auto start = static_cast<OdArray<OdInt32>::size_type>(faceStart);
  const OdInt32 count = static_cast<OdInt32>(faceList.size()) - faceStart - 1;
  // The entry holds only the sign until now: a triangle's list 1,0,1,2 becomes 3,0,1,2, and as a
  // hole its count becomes -3.
  faceList[start] = faceList[start] * count;  // an index past the end throws the invalid-index error
  faceStart = -1;
}

// Array lengths are not checked here, so each attribute array in use needs one entry per edge,
// face or vertex, in the order they were added.
void ShellData::draw(OdGiGeometry& geometry) const {
  OdGiEdgeData edges;
  edges.setColors(orNull(edgeColors));
  edges.setTrueColors(orNull(edgeTrueColors));
  edges.setLayers(stubsOrNull(edgeLayers));
  edges.setLinetypes(stubsOrNull(edgeLinetypes));
  edges.setSelectionMarkers(orNull(edgeSelectionMarkers));
  edges.setVisibility(orNull(edgeVisibilities));

  OdGiFaceData faces;
  faces.setColors(orNull(faceColors));
  faces.setTrueColors(orNull(faceTrueColors));
  faces.setLayers(stubsOrNull(faceLayers));
  faces.setNormals(orNull(faceNormals));
  faces.setSelectionMarkers(orNull(faceSelectionMarkers));
  faces.setVisibility(orNull(faceVisibilities));
  faces.setMaterials(stubsOrNull(faceMaterials));
  faces.setMappers(orNull(faceMappers));
  faces.setTransparency(orNull(faceTransparencies));

  OdGiVertexData vertexData;
  const bool hasVertexData = !vertexMappingCoords.isEmpty() || !vertexNormals.isEmpty();
  if (hasVertexData) {
    vertexData.setMappingCoords(orNull(vertexMappingCoords));
    vertexData.setNormals(orNull(vertexNormals));
  }
  geometry.shell(static_cast<OdInt32>(vertices.size()), orNull(vertices), static_cast<OdInt32>(faceList.size()),
                 orNull(faceList), &edges, &faces, hasVertexData ? &vertexData : nullptr);
}
