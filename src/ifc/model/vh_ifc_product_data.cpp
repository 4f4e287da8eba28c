/*
 * Answers queries on converted IFC products: identity, solids, boxes, axis and footprint curves,
 * and whether a slab serves as a roof. Solids start in getSolidsOf, which gathers them from the
 * items' bodies; getProductsSolids adds those of components, fuses them and pairs the outcome with
 * the owning IFC object. Two caches in the shape data, solidsOfBodies on an item and solidsFused
 * on a product, are filled by these otherwise read-only queries. The box and curve queries read
 * bodies and curves directly and leave both caches alone.
 */
#include "ifc/model/vh_ifc_product_data.h"

#include <BRepBndLib.hxx>
#include <BRepTools_WireExplorer.hxx>

#include <ifcpp/IFC4/include/IfcGloballyUniqueId.h>
#include <ifcpp/IFC4/include/IfcLabel.h>
#include <ifcpp/IFC4/include/IfcProduct.h>
#include <ifcpp/IFC4/include/IfcRelDefinesByType.h>
#include <ifcpp/IFC4/include/IfcSlab.h>
#include <ifcpp/IFC4/include/IfcSlabType.h>
#include <ifcpp/IFC4/include/IfcSlabTypeEnum.h>

#include "geometry/solid/occ_utilities.h"
#include "ifc/VhIfcEngine.h"

namespace {

// Every fusion of a product's solids runs at this fuzzy value.
constexpr double kFuseFuzzy = 0.001;

// Counts only representations that can give solids, so a tessellated one under another identifier
// does not trigger the face merging in getProductsSolids.
bool isTessellated(const std::vector<std::shared_ptr<OCC_RepresentationData>>& reps) {
  for (const auto& rep : reps)
    if (rep && VhIfcProductData::isSolidRepresentation(*rep) && rep->type == L"Tessellation") return true;
  return false;
}

// The boolean gives one shape, which is unpacked into its solids; the list can be shorter than the
// input, and is empty when the shape holds none.
std::vector<TopoDS_Solid> fusedSolids(const std::vector<TopoDS_Solid>& solids) {
  std::vector<TopoDS_Solid> out;
  OCCUtilities::retrieveSolidsOfShape(OCCUtilities::fuseSolids(solids, kFuseFuzzy), out);
  return out;
}

// A product's solids fused once for the same solids: the steps read the same products again and
// again, and the fuse is a boolean of them all.
std::vector<TopoDS_Solid> fusedSolidsOf(const OCC_ProductShapeData& data, const std::vector<TopoDS_Solid>& solids) {
  return data.solidsFused.get(solids, [&solids] { return fusedSolids(solids); });
}

// The solids of one component; several fused by themselves when asked.
std::vector<TopoDS_Solid> componentSolids(const OCC_ProductShapeData& component, bool fuse, bool& tessellated) {
  std::vector<TopoDS_Solid> solids = VhIfcProductData::getSolidsOf(component.representations);
  if (solids.empty()) return solids;
  if (solids.size() > 1 && fuse) solids = fusedSolidsOf(component, solids);
  tessellated = tessellated || isTessellated(component.representations);
  return solids;
}

// Every curve of the representations with the identifier, in order.
template <class Visit>
void forEachCurve(const std::shared_ptr<OCC_ProductShapeData>& shapeData, const wchar_t* identifier, Visit visit) {
  if (!shapeData) return;
  for (const auto& rep : shapeData->representations) {
    if (!rep || rep->identifier != identifier) continue;
    for (const auto& item : rep->items)
      if (item)
        for (const TopoDS_Wire& wire : item->curves) visit(wire);
  }
}

bool isRoof(const std::shared_ptr<IfcSlabTypeEnum>& type) {
  return type && type->m_enum == IfcSlabTypeEnum::ENUM_ROOF;
}

}  // namespace

VhIfcProductData::VhIfcProductData(std::shared_ptr<IfcProduct> product,
                                   std::shared_ptr<OCC_ProductShapeData> shapeData)
    : m_product(std::move(product)), m_shapeData(std::move(shapeData)), m_name(u"-") {}

int VhIfcProductData::Id() const { return m_product ? m_product->m_entity_id : -1; }

OdString VhIfcProductData::Guid() const {
  if (!m_product || !m_product->m_GlobalId) return OdString(u"-");
  return VhIfcEngine::toOdString(m_product->m_GlobalId->m_value);
}

// An IFC name that is present wins even when its text is empty; the stored name, "-" until SetName
// is called, serves only when there is none.
OdString VhIfcProductData::Name() const {
  if (m_product && m_product->m_Name) return VhIfcEngine::toOdString(m_product->m_Name->m_value);
  return m_name;
}

bool VhIfcProductData::isSolidRepresentation(const OCC_RepresentationData& rep) {
  return rep.identifier == L"Body" || rep.identifier == L"Reference";
}

std::vector<TopoDS_Solid> VhIfcProductData::getSolidsOf(
    const std::vector<std::shared_ptr<OCC_RepresentationData>>& reps) {
  std::vector<TopoDS_Solid> result;
  for (const auto& rep : reps) {
    if (!rep || !isSolidRepresentation(*rep)) continue;
    std::vector<TopoDS_Solid> own;
    for (const auto& item : rep->items) {
      if (!item) continue;
      // Checking a solid's shells costs more than most steps that read it: once per item.
      const std::vector<TopoDS_Solid> solids = item->solidsOfBodies.get([&item] {
        std::vector<TopoDS_Solid> made;
        for (const TopoDS_Shape& body : item->bodies) OCCUtilities::retrieveSolidsOfShape(body, made);
        return made;
      });
      own.insert(own.end(), solids.begin(), solids.end());
    }
    // Collecting into own first keeps the order inside a representation while later
    // representations go in front: a first one giving solids 1, 2 and a second giving 3 end up as
    // 3, 1, 2.
    result.insert(result.begin(), own.begin(), own.end());
  }
  return result;
}

// Collects the solids, fuses the lot, then merges coplanar faces if a source was tessellated. Own
// solids are not fused by themselves, but a component with several is fused first, under its own
// cache. With 2 own solids and a component of 3 that fuse into 1, the final fuse gets 3 solids.
VhIfcObjectSolidsList VhIfcProductData::getProductsSolids(const std::shared_ptr<OCC_ProductShapeData>& shapeData,
                                                          eChildren children, bool fuse) {
  if (!shapeData) return {};
  std::vector<TopoDS_Solid> collected = getSolidsOf(shapeData->representations);
  bool tessellated = isTessellated(shapeData->representations);
  // With kChildrenWhenNoOwnSolids, one own solid is enough to keep every component out.
  if (children == kChildrenAlways || (children == kChildrenWhenNoOwnSolids && collected.empty())) {
    for (const auto& child : shapeData->children) {
      if (!child) continue;
      std::vector<TopoDS_Solid> solids = componentSolids(*child, fuse, tessellated);
      if (!solids.empty()) {
        collected.insert(collected.end(), solids.begin(), solids.end());
        continue;
      }
      for (const auto& grandchild : child->children) {
        if (!grandchild) continue;
        solids = componentSolids(*grandchild, fuse, tessellated);
        collected.insert(collected.end(), solids.begin(), solids.end());
      }
    }
  }
  if (collected.empty()) return {};
  if (collected.size() > 1 && fuse) {
    collected = fusedSolidsOf(*shapeData, collected);
    if (collected.empty()) return {};
  }
  // The object may be gone when the model was let go while shapes were still held: no owner,
  // no solids (rather than an exception out of a worker).
  std::shared_ptr<IfcObjectDefinition> object = shapeData->object.lock();
  if (!object) return {};
  // The merge covers all collected solids, also those from sources that were not tessellated. It
  // changes only this call's list, after the fuse, so solidsFused keeps the unmerged solids and
  // the merge is done again at each call.
  if (tessellated) {
    for (TopoDS_Solid& solid : collected) {
      TopoDS_Solid merged = OCCUtilities::fuseCoplanarSolidFaces(solid);
      // A merge that gives nothing keeps the solid as it was: the product keeps its volume.
      if (!merged.IsNull()) solid = merged;
    }
  }
  VhIfcObjectSolidsList result;
  result.emplace_back(std::move(object), std::move(collected));
  return result;
}

VhIfcObjectSolidsList VhIfcProductData::getProductsSolids(const std::shared_ptr<OCC_ProductShapeData>& shapeData,
                                                          bool children) {
  // An eChildren value given here converts to bool, so kChildrenWhenNoOwnSolids, being 2, would
  // act as kChildrenAlways; that mode needs the three-argument form.
  return getProductsSolids(shapeData, children ? kChildrenAlways : kChildrenNever, true);
}

// Null shape data answers false whatever the box already holds, whereas the overloads below report
// on the box as passed in when they have nothing to add.
bool VhIfcProductData::computeBoundingBoxOf(const std::shared_ptr<OCC_ProductShapeData>& shapeData, Bnd_Box& box) {
  if (!shapeData) return false;
  for (const auto& rep : shapeData->representations) {
    if (!rep || !isSolidRepresentation(*rep)) continue;
    for (const auto& item : rep->items) {
      if (!item) continue;
      // AddOptimal costs more time but fits closely and, with its last argument false, leaves out
      // the shapes' tolerances. The overloads below use Add, which includes them, so boxes of the
      // same solid can differ slightly.
      for (const TopoDS_Shape& body : item->bodies)
        if (!body.IsNull()) BRepBndLib::AddOptimal(body, box, true, false);
    }
  }
  return OCCUtilities::isValid(box);
}

bool VhIfcProductData::computeBoundingBoxOf(const VhIfcObjectSolidsList& solids, Bnd_Box& box) {
  for (const auto& [object, list] : solids)
    for (const TopoDS_Solid& solid : list)
      if (!solid.IsNull()) BRepBndLib::Add(solid, box, true);
  return OCCUtilities::isValid(box);
}

bool VhIfcProductData::computeBoundingBoxOf(const std::vector<TopoDS_Solid>& solids, Bnd_Box& box) {
  for (const TopoDS_Solid& solid : solids)
    if (!solid.IsNull()) BRepBndLib::Add(solid, box, true);
  return OCCUtilities::isValid(box);
}

bool VhIfcProductData::computeBoundingBoxOf(const TopoDS_Solid& solid, Bnd_Box& box) {
  if (!solid.IsNull()) BRepBndLib::Add(solid, box, true);
  return OCCUtilities::isValid(box);
}

bool VhIfcProductData::computeBoundingBoxOf(const TopoDS_Face& face, Bnd_Box& box) {
  if (!face.IsNull()) BRepBndLib::Add(face, box, true);
  return OCCUtilities::isValid(box);
}

NCollection_List<TopoDS_Shape> VhIfcProductData::getAxisAsListOfEdge(
    const std::shared_ptr<OCC_ProductShapeData>& shapeData) {
  NCollection_List<TopoDS_Shape> edges;
  forEachCurve(shapeData, L"Axis", [&](const TopoDS_Wire& wire) {
    if (wire.IsNull()) return;
    // The explorer goes from edge to edge through shared vertices, so the list follows the run of
    // the wire rather than the order of storage.
    for (BRepTools_WireExplorer it(wire); it.More(); it.Next()) edges.Append(it.Current());
  });
  return edges;
}

NCollection_List<TopoDS_Shape> VhIfcProductData::getFootPrintAsListOfWire(
    const std::shared_ptr<OCC_ProductShapeData>& shapeData) {
  NCollection_List<TopoDS_Shape> wires;
  forEachCurve(shapeData, L"FootPrint", [&](const TopoDS_Wire& wire) { wires.Append(wire); });
  return wires;
}

// The slab itself is asked first and its type only when it does not say ROOF: a slab marked FLOOR
// whose one type is ROOF still counts as a roof.
bool VhIfcProductData::SlabUsedAsRoof(const std::shared_ptr<IfcProduct>& product) {
  auto slab = std::dynamic_pointer_cast<IfcSlab>(product);
  if (!slab) return false;
  if (isRoof(slab->m_PredefinedType)) return true;
  if (slab->m_IsTypedBy_inverse.size() != 1) return false;
  auto relation = slab->m_IsTypedBy_inverse.front().lock();
  if (!relation) return false;
  auto type = std::dynamic_pointer_cast<IfcSlabType>(relation->m_RelatingType);
  return type && isRoof(type->m_PredefinedType);
}
