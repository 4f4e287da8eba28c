#pragma once
// VhSolidObj: a light 3D entity of planar faces with holes, one per building element in the 3D
// side drawing and in the 3D cache of an imported model: the element's colour and transparency,
// a GUID text that ties it back to the element, and its storey. It draws itself in every viewport
// as one shell, filled and see-through or as outlines, highlighted while selected.

#include <cstdint>
#include <vector>

#include "geometry/planar/holed_polygon.h"
#include "od/db/OdDbEntity.h"

class OdDbBlockTableRecord;
class OdGiContextForDbDatabase;
class OdGiTextStyle;

class VhSolidObj : public OdDbEntity {
public:
  ODRX_DECLARE_MEMBERS(VhSolidObj);

  static constexpr OdInt16 lastKnownVersion = 1;
  // Alpha of a filled face set that is not selected.
  static constexpr OdUInt8 kFilledAlpha = 30;

  VhSolidObj();
  ~VhSolidObj() override;

  static int getVersion() { return lastKnownVersion; }

  bool visible() const;
  bool selected() const;
  bool filled() const;
  OdDbObjectId levelId() const;
  OdString objGuid() const;
  int numFaces() const { return static_cast<int>(faces_.size()); }

  void setVisible(bool value);
  // Needs notify access only: the picker highlights entities it has open for notification.
  void setSelected(bool value);
  void setFilled(bool value);
  void setLevel(const OdDbObjectId& id);
  void setObjGuid(const OdString& guid);
  // Appends a copy of the face as it is (outer loop, holes, normal).
  void addFace(const HoledPolygon<OdGePoint3d>& face);
  // Face `index`; for an index outside 0 to numFaces() - 1 one shared empty polygon, which
  // nobody can change.
  const HoledPolygon<OdGePoint3d>& getFace(int index) const;
  // Face `index` for changing in place; eInvalidIndex for an index outside the faces.
  HoledPolygon<OdGePoint3d>& faceForWrite(int index);

  virtual void viewportDrawEdit(OdGiViewportDraw* pVd, OdGiContextForDbDatabase* pCtx,
                                const OdGiTextStyle& style) const;
  void viewportDraw3D(OdGiViewportDraw* pVd) const;

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override;
  void dwgOutFields(OdDbDwgFiler* pFiler) const override;

protected:
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;

private:
  bool visible_ = true;
  bool selected_ = false;
  bool filled_ = true;
  OdDbObjectId levelId_;
  OdString objGuid_;
  std::vector<HoledPolygon<OdGePoint3d>> faces_;
};
using VhSolidObjPtr = OdSmartPtr<VhSolidObj>;

// How a face set looks in a drawing: its colour as 0xBBGGRR, the alpha of its transparency, and
// filled or drawn as outlines.
struct VhSolidStyle {
  std::uint32_t colour = 0;
  OdUInt8 alpha = 255;
  bool filled = true;
};

// The face set put on the layer in the style, tied to its element by the key, shown or hidden,
// and appended to the block.
void appendStyledSolid(OdDbBlockTableRecord* block, VhSolidObj* solid, const OdDbObjectId& layerId,
                       const VhSolidStyle& style, const OdString& key, bool visible);
