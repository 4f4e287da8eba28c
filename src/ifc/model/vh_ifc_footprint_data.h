#pragma once
// Footprints: the plan shape of one element on one storey, a face lying in the plane of the
// elevation of the storey being converted. Every footprint record starts with the storey's
// product and the face; wall and slab footprints add the element they belong to.

#include <memory>

#include <TopoDS_Face.hxx>

class IfcProduct;
class VhIfcSlabData;
class VhIfcWallData;

// How often one position of a list of pieces (faces or edges) may be examined in all while the
// pieces are cut: a fuzzy difference can leave a piece that still overlaps what was taken from
// it, and the walk that examines the same position again would never end.
inline constexpr int kMaxExaminations = 101;

// The head every footprint record shares.
class VhIfcFootPrintHead {
public:
  VhIfcFootPrintHead(const TopoDS_Face& face, std::shared_ptr<IfcProduct> storey)
      : storey(std::move(storey)), face(face) {}

  // The product of the storey being converted when the footprint was made (not necessarily the
  // storey containing the element).
  std::shared_ptr<IfcProduct> storey;
  TopoDS_Face face;
};

template <class Element>
class VhIfcElementFootPrint : public VhIfcFootPrintHead {
public:
  VhIfcElementFootPrint(const TopoDS_Face& face, std::shared_ptr<IfcProduct> storey, std::shared_ptr<Element> element)
      : VhIfcFootPrintHead(face, std::move(storey)), element(std::move(element)) {}

  std::shared_ptr<Element> element;
};

// A wall's footprint: its outer boundary only, never with holes.
class VhIfcWallFootPrintData : public VhIfcElementFootPrint<VhIfcWallData> {
public:
  using VhIfcElementFootPrint::VhIfcElementFootPrint;
  const std::shared_ptr<VhIfcWallData>& wall() const { return element; }
};

// A slab's footprint, brought onto the storey's floor plane when it was met at the ceiling.
class VhIfcSlabFootPrintData : public VhIfcElementFootPrint<VhIfcSlabData> {
public:
  using VhIfcElementFootPrint::VhIfcElementFootPrint;
  const std::shared_ptr<VhIfcSlabData>& slab() const { return element; }
};
