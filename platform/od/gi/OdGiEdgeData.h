#pragma once
// Optional per-edge attributes of a shell or mesh, one entry per edge, as arrays the caller keeps
// alive for the duration of the drawing call. A null array means the attribute is not given.

#include "od/base/OdCmEntityColor.h"
#include "od/gi/OdGiTypes.h"

struct OdDbStub;

// Whether an edge of a shell or mesh is drawn (the values setVisibility takes).
enum OdGiVisibility : OdUInt8 {
  kOdGiInvisible = 0,
  kOdGiVisible = 1,
  kOdGiSilhouette = 2,
};

class OdGiEdgeData {
public:
  void setColors(const OdUInt16* colors) { m_colors = colors; }
  void setTrueColors(const OdCmEntityColor* colors) { m_trueColors = colors; }
  void setLayers(OdDbStub** layers) { m_layers = layers; }
  void setLinetypes(OdDbStub** linetypes) { m_linetypes = linetypes; }
  void setSelectionMarkers(const OdGsMarker* markers) { m_selectionMarkers = markers; }
  // OdGiVisibility values: 0 invisible, else drawn.
  void setVisibility(const OdUInt8* visibilities) { m_visibilities = visibilities; }

  const OdUInt16* colors() const { return m_colors; }
  const OdCmEntityColor* trueColors() const { return m_trueColors; }
  OdDbStub** layerIds() const { return m_layers; }
  OdDbStub** linetypeIds() const { return m_linetypes; }
  const OdGsMarker* selectionMarkers() const { return m_selectionMarkers; }
  const OdUInt8* visibility() const { return m_visibilities; }

private:
  const OdUInt16* m_colors = nullptr;
  const OdCmEntityColor* m_trueColors = nullptr;
  OdDbStub** m_layers = nullptr;
  OdDbStub** m_linetypes = nullptr;
  const OdGsMarker* m_selectionMarkers = nullptr;
  const OdUInt8* m_visibilities = nullptr;
};
