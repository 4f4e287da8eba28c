#pragma once
// The IFC reader's geometry: products of a loaded model converted into Open CASCADE shapes in
// world coordinates and metres, our own conversion (not the library's).
//
// What is converted: the product's placement chain; of every shape representation its items:
// extrusions (IfcExtrudedAreaSolid) of rectangle, circle, arbitrary closed and with-voids
// profiles; clipping results (IfcBooleanClippingResult and IfcBooleanResult DIFFERENCE) by plain,
// polygonal-bounded and boxed half spaces; faceted breps; face- and shell-based surface models and
// triangulated and polygonal face sets, made solids when their faces close; mapped items; and
// curves (IfcPolyline, IfcTrimmedCurve of lines and circles, IfcCompositeCurve,
// IfcGeometricCurveSet / IfcGeometricSet) as wires. Faces lie on exact planes. Bodies are not cut
// by their openings: an opening is a product of its own.
//
// Threads: getIfcObjectDefinitionShape and getExtrusionDirections may be called from several
// threads at once. The model is only read (through plain pointers, so that the threads do not
// count references on the entities products share) and the converter keeps no cache. Every
// call builds its shapes anew, so no two results share a shape and a caller may mesh, move or
// cut what it gets without touching another's.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

class IfcObjectDefinition;
class IfcObjectPlacement;
class IfcRepresentation;

namespace VhIfcEngine {

class BuildingModel;

// Solids a reader derives from converted shapes (checked and repaired, fused), made by `make` on
// the first read and shared by every later one until the shapes move, dropping them. Those
// derived from given solids are kept with what they came from: a read with the very same solids
// (the same shapes where they stood) shares them, one with others makes them again; a few are
// kept (a product is read with and without its components). Reads may come from several threads
// at once.
class OCC_DerivedSolids {
public:
  // A copy of the shapes (which its owner may then change) derives its own solids.
  OCC_DerivedSolids() = default;
  OCC_DerivedSolids(const OCC_DerivedSolids&) {}
  OCC_DerivedSolids& operator=(const OCC_DerivedSolids&) {
    drop();
    return *this;
  }

  template <class Make>
  std::vector<TopoDS_Solid> get(Make make) const {
    return get({}, make);
  }
  template <class Make>
  std::vector<TopoDS_Solid> get(const std::vector<TopoDS_Solid>& from, Make make) const {
    std::lock_guard<std::mutex> hold(m_lock);
    for (const Entry& entry : m_entries)
      if (same(entry.from, from)) return entry.solids;
    if (m_entries.size() >= kKept) m_entries.erase(m_entries.begin());
    m_entries.push_back({from, make()});
    return m_entries.back().solids;
  }
  void drop() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_entries.clear();
  }

private:
  static constexpr std::size_t kKept = 4;
  struct Entry {
    std::vector<TopoDS_Solid> from, solids;
  };
  static bool same(const std::vector<TopoDS_Solid>& a, const std::vector<TopoDS_Solid>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!a[i].IsEqual(b[i])) return false;
    return true;
  }
  mutable std::mutex m_lock;
  mutable std::vector<Entry> m_entries;
};

// One representation item converted: its curves as wires and its bodies (solids; a shell where
// the faces do not close), each list in the item's own order. An item the converter does not
// read gives both lists empty. `solidsOfBodies`: the bodies' solids as a reader takes them out.
struct OCC_ItemData {
  std::vector<TopoDS_Wire> curves;
  std::vector<TopoDS_Shape> bodies;
  OCC_DerivedSolids solidsOfBodies;
};

// One shape representation of a product: its identifier ("Body", "Axis", "FootPrint", ...), its
// type ("SweptSolid", "Tessellation", ...) and its items in the file's order.
struct OCC_RepresentationData {
  std::wstring identifier;
  std::wstring type;
  std::vector<std::shared_ptr<OCC_ItemData>> items;
  std::weak_ptr<IfcRepresentation> representation;
};

// A product's converted geometry: its shape representations, the geometry of the products
// aggregated under it (IfcRelAggregates; an entry is empty for an aggregated object that is not a
// product) and the object it was made from.
class OCC_ProductShapeData {
public:
  std::vector<std::shared_ptr<OCC_RepresentationData>> representations;
  std::vector<std::shared_ptr<OCC_ProductShapeData>> children;
  std::weak_ptr<IfcObjectDefinition> object;
  // The product's solids fused (its own, or with its components'), as a reader makes them.
  OCC_DerivedSolids solidsFused;

  // Moves every curve and body of the product by `transform` (dropping what was derived from
  // them); with `withChildren` the aggregated products' shapes too.
  void applyTransformToProduct(const gp_Trsf& transform, bool withChildren);
};

class OCC_GeometryConverter {
public:
  explicit OCC_GeometryConverter(std::shared_ptr<BuildingModel> model);
  ~OCC_GeometryConverter();
  OCC_GeometryConverter(const OCC_GeometryConverter&) = delete;
  OCC_GeometryConverter& operator=(const OCC_GeometryConverter&) = delete;

  // The object's shape representations converted, in world coordinates and metres; with
  // `withChildren` the products aggregated under it as children, recursively. An object that is
  // no product gives shape data without representations. Never null.
  std::shared_ptr<OCC_ProductShapeData> getIfcObjectDefinitionShape(
      const std::shared_ptr<IfcObjectDefinition>& object, bool withChildren);

  // The world direction (a unit vector) of every extrusion among the bodies of the object's
  // "Body" representations, in the order of their solids; a clipped extrusion keeps its
  // direction. A body made otherwise gives none, so the count equals the solids' only when every
  // solid is an extrusion.
  std::vector<gp_Vec> getExtrusionDirections(const std::shared_ptr<IfcObjectDefinition>& object);

  // A rough measure of the work getIfcObjectDefinitionShape (object, withChildren) takes, from the
  // kinds and sizes of its items (booleans weigh most): callers converting many products on
  // several threads hand out the heaviest first, so that none starts last and holds up the rest.
  std::size_t conversionWork(const std::shared_ptr<IfcObjectDefinition>& object, bool withChildren) const;

  // Nothing is cached between calls (each reads the placements it needs from the model), so
  // there is nothing to forget; kept for callers that clear before letting go of the model.
  void clearInputCache();
  // Lets go of the model; later calls give empty shape data.
  void resetModel();

  // The factors the conversion reads the model with: model length unit to metres, model plane
  // angle unit to radians.
  double lengthFactor() const { return m_lengthFactor; }
  double angleFactor() const { return m_angleFactor; }

  // The world placement of a placement entity (model units converted); identity for none. Safe
  // from several threads.
  gp_Trsf placementTransform(const std::shared_ptr<IfcObjectPlacement>& placement) const;

private:
  std::shared_ptr<BuildingModel> m_model;
  double m_lengthFactor = 1.0;
  double m_angleFactor = 1.0;
};

}  // namespace VhIfcEngine
