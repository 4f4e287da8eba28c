#pragma once
// The record the IFC import keeps for every product it converts: the IFC product, its shapes as
// the reader converted them (world coordinates, metres), a cached box, a fallback name and the
// drawing entity made from it; and the queries every later step runs on converted shapes: the
// solids of a product and its components, boxes, axis edges and footprint wires.
//
// Objects are owned through std::shared_ptr made with their concrete class. The static queries
// read only their arguments and may run on several threads at once over distinct products; the
// setters are plain stores.

#include <memory>
#include <utility>
#include <vector>

#include <Bnd_Box.hxx>
#include <NCollection_List.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>

#include "ifc/VhIfcGeometry.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"

class IfcObjectDefinition;
class IfcProduct;

using OCC_ProductShapeData = VhIfcEngine::OCC_ProductShapeData;
using OCC_RepresentationData = VhIfcEngine::OCC_RepresentationData;

// Solids with the object they belong to.
using VhIfcObjectSolids = std::pair<std::shared_ptr<IfcObjectDefinition>, std::vector<TopoDS_Solid>>;
using VhIfcObjectSolidsList = std::vector<VhIfcObjectSolids>;

class VhIfcProductData {
public:
  // Whether the products aggregated under a product contribute solids.
  enum eChildren { kChildrenNever = 0, kChildrenAlways = 1, kChildrenWhenNoOwnSolids = 2 };

  VhIfcProductData(std::shared_ptr<IfcProduct> product, std::shared_ptr<OCC_ProductShapeData> shapeData);
  virtual ~VhIfcProductData() = default;
  VhIfcProductData(const VhIfcProductData&) = default;
  VhIfcProductData(VhIfcProductData&&) = default;
  VhIfcProductData& operator=(const VhIfcProductData&) = default;
  VhIfcProductData& operator=(VhIfcProductData&&) = default;

  const std::shared_ptr<IfcProduct>& Product() const { return m_product; }
  const std::shared_ptr<OCC_ProductShapeData>& ProductShapeData() const { return m_shapeData; }
  std::shared_ptr<OCC_ProductShapeData> ProductShapeData() { return m_shapeData; }

  // The product's IFC entity id; -1 without product.
  int Id() const;
  // The product's GlobalId; "-" without product or GlobalId.
  OdString Guid() const;
  // The product's IFC Name when it has one, else the stored name.
  virtual OdString Name() const;
  void SetName(const OdString& name) { m_name = name; }

  Bnd_Box BBox() const { return m_box; }
  void SetBBox(const Bnd_Box& box) { m_box = box; }
  OdDbObjectId objectId() const { return m_objectId; }
  void SetObjectId(const OdDbObjectId& id) { m_objectId = id; }

  // The solids of the "Body" and "Reference" representations, the last such representation's
  // first; within one representation in the order of its items and their bodies.
  static std::vector<TopoDS_Solid> getSolidsOf(const std::vector<std::shared_ptr<OCC_RepresentationData>>& reps);
  // The product's solids and, by `children`, those of its components (a component without solids
  // stands in with its own components, one level down only), fused at 0.001 when `fuse` is set;
  // at most one entry. Empty for empty shape data, no solid, or an object that no longer exists.
  static VhIfcObjectSolidsList getProductsSolids(const std::shared_ptr<OCC_ProductShapeData>& shapeData,
                                                 eChildren children, bool fuse);
  // Children always (true) or never, fused.
  static VhIfcObjectSolidsList getProductsSolids(const std::shared_ptr<OCC_ProductShapeData>& shapeData,
                                                 bool children);

  // Each adds to `box` (not reset) and answers whether the box is then valid: not void and
  // closed in all six directions.
  // The bodies of the "Body" and "Reference" representations of the shape data itself (not its
  // components), tightly.
  static bool computeBoundingBoxOf(const std::shared_ptr<OCC_ProductShapeData>& shapeData, Bnd_Box& box);
  static bool computeBoundingBoxOf(const VhIfcObjectSolidsList& solids, Bnd_Box& box);
  static bool computeBoundingBoxOf(const std::vector<TopoDS_Solid>& solids, Bnd_Box& box);
  static bool computeBoundingBoxOf(const TopoDS_Solid& solid, Bnd_Box& box);
  static bool computeBoundingBoxOf(const TopoDS_Face& face, Bnd_Box& box);

  // The edges of the "Axis" representations' curves, in wire order.
  static NCollection_List<TopoDS_Shape> getAxisAsListOfEdge(const std::shared_ptr<OCC_ProductShapeData>& shapeData);
  // The curves of the "FootPrint" representations, as wires.
  static NCollection_List<TopoDS_Shape> getFootPrintAsListOfWire(
      const std::shared_ptr<OCC_ProductShapeData>& shapeData);

  // A slab whose own predefined type is ROOF, or whose single slab type's is.
  static bool SlabUsedAsRoof(const std::shared_ptr<IfcProduct>& product);

  // "Body" or "Reference": the representations that carry a product's solids.
  static bool isSolidRepresentation(const OCC_RepresentationData& rep);

private:
  std::shared_ptr<IfcProduct> m_product;
  std::shared_ptr<OCC_ProductShapeData> m_shapeData;
  Bnd_Box m_box;
  OdString m_name;
  OdDbObjectId m_objectId;
};
