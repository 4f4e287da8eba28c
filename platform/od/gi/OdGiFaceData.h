/*
 * Passes per-face arrays from the caller of a shell or mesh to the code that draws it. Setters
 * keep the address they are given and getters return that same address; nothing is copied, counted
 * or released. As no length is kept, an array has to cover the face count of the shell or mesh it
 * goes with.
 */
#pragma once
// Optional per-face attributes of a shell or mesh, one entry per face, as arrays the caller keeps
// alive for the duration of the drawing call. A null array means the attribute is not given.

#include "od/base/OdCmEntityColor.h"
#include "od/gi/OdGiTypes.h"

struct OdDbStub;
class OdGeVector3d;
class OdGiMapper;
class OdCmTransparency;

class OdGiFaceData {
public:
  void setColors(const OdUInt16* colors) { m_colors = colors; }
  // Indexed and true colours are stored apart, and setting one doesn't clear the other.
  void setTrueColors(const OdCmEntityColor* colors) { m_trueColors = colors; }
  void setLayers(OdDbStub** layers) { m_layers = layers; }
  void setNormals(const OdGeVector3d* normals) { m_normals = normals; }
  void setSelectionMarkers(const OdGsMarker* markers) { m_selectionMarkers = markers; }
  // 1 visible, 0 invisible.
  void setVisibility(const OdUInt8* visibilities) { m_visibilities = visibilities; }
  void setMaterials(OdDbStub** materials) { m_materials = materials; }
  void setMappers(const OdGiMapper* mappers) { m_mappers = mappers; }
  void setTransparency(const OdCmTransparency* transparencies) { m_transparencies = transparencies; }

  const OdUInt16* colors() const { return m_colors; }
  const OdCmEntityColor* trueColors() const { return m_trueColors; }
  OdDbStub** layerIds() const { return m_layers; }
  const OdGeVector3d* normals() const { return m_normals; }
  const OdGsMarker* selectionMarkers() const { return m_selectionMarkers; }
  const OdUInt8* visibility() const { return m_visibilities; }
  OdDbStub** materials() const { return m_materials; }
  const OdGiMapper* mappers() const { return m_mappers; }
  const OdCmTransparency* transparency() const { return m_transparencies; }

private:
  // A new object has every attribute absent. Passing null to a setter withdraws that attribute
  // again; an object reused for another shell otherwise keeps its old pointers.
  const OdUInt16* m_colors = nullptr;
  const OdCmEntityColor* m_trueColors = nullptr;
  OdDbStub** m_layers = nullptr;
  const OdGeVector3d* m_normals = nullptr;
  const OdGsMarker* m_selectionMarkers = nullptr;
  const OdUInt8* m_visibilities = nullptr;
  OdDbStub** m_materials = nullptr;
  const OdGiMapper* m_mappers = nullptr;
  const OdCmTransparency* m_transparencies = nullptr;
};
