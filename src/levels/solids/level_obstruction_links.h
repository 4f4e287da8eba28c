#pragma once
// What the storey's obstruction links test, shared by the room outlines, volumes and checks.

#include <TopoDS_Face.hxx>

#include "geometry/planar/oriented_box_2d.h"
#include "od/db/OdDbObjectId.h"

class Boundary;
class VhObstructionObj;

// The face an obstruction's links are tested with: the frame face of an advanced obstruction,
// the outline face of any other.
const TopoDS_Face& obstructionLinkFace(const VhObstructionObj& obstruction);
// The axis-aligned box of the region's outline points.
OrientedBox2d regionBox(Boundary& region);
// Whether the region's pruned loops and the obstruction's outline share more than 1e-6 m² (false
// for an obstruction without an outline face or a region whose outer loop is not valid).
bool regionHasCommonArea(Boundary& region, const VhObstructionObj& obstruction);
// Marks one linked element: an obstruction's outline face, outline points and shell, a room's net
// area and net volume; walls are left as they are. Null ids and ids that no longer open are
// skipped; an object that is no entity raises not-that-kind-of-class.
void invalidateLinkedElement(const OdDbObjectId& id);
