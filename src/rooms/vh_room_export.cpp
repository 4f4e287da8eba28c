// A room's outputs for the document's exports: its fragment of the XML drawing log (identity,
// type, zone, location, parts, and the walls and openings of its net boundary), and the outlines
// of its floor and ceiling parts as plain polylines for the per-layer DXF export.
#include <ostream>

#include "elements/plain_entity_export.h"
#include "elements/structure_queries.h"
#include "elements/vh_element_host.h"
#include "engine/open_as.h"
#include "engine/xml_text.h"
#include "geometry/planar/boundary.h"
#include "geometry/planar/wall_owner_services.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbLayerTableRecord.h"
#include "rooms/room_label_hooks.h"
#include "od/db/OdDbSymbolTable.h"
#include "od/ents/OdDbPolyline.h"
#include "rooms/room_export.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_room_model.h"
#include "rooms/vh_room_obj.h"
#include "rooms/vh_zone_obj.h"

namespace {

void writeText(std::ostream& out, const OdString& text) { out << text.toUtf8(); }

OdString idText(const OdDbObjectId& id) { return xmlEscaped(xmlIdText(id)); }

// Whether the line through the point along n meets the segment (global tolerance).
bool lineMeetsSegment(const OdGePoint2d& p, const OdGeVector2d& n, const OdGeLineSeg2d& s) {
  const OdGeVector2d d = s.endPoint() - s.startPoint();
  // A zero cross product means that the line runs parallel to the segment or that the segment has
  // no length. Returning here also keeps both divisions below from dividing by zero.
  const double den = n.crossProduct(d);
  if (den == 0.0) return false;
  // t is the crossing's position along the segment, 0 at its start and 1 at its end. For p (3, 5),
  // n (0, 1) and a segment from (0, 0) to (10, 0), den is -10 and the cross product 3, so t is 0.3
  // and the line meets it.
  const double t = n.crossProduct(s.startPoint() - p) / -den;
  // The tolerance is a length, so it is divided by the segment's length to be compared with t.
  const double eps = OdGeContext::gTol.equalPoint() / d.length();
  return t >= -eps && t <= 1.0 + eps;
}

// The database must not be null; writePlainEntities tests its target before it asks.
OdDbObjectId layerIn(const OdDbDatabase* db, const char16_t* name) {
  const OdSmartPtr<OdDbSymbolTable> table = openAsOrNull<OdDbSymbolTable>(db->getLayerTableId());
  return table.isNull() ? OdDbObjectId() : table->getAt(OdString(name));
}

}  // namespace

// Writes one wall element for each edge that has an owner, followed by the guests that belong to
// that stretch of the wall. The guest elements are siblings after the wall, not nested in it, so
// their order in the output carries the relation.
void writeWallEdgeLoopXml(std::ostream& out, const std::vector<WallEdge>& loop) {
  const std::shared_ptr<const WallOwnerServices> services = wallOwnerServices();
  for (const WallEdge& e : loop) {
    const OdDbObjectId owner = e.ownerId();
    if (owner.isNull()) continue;  // a split line's piece
    const OdGeLineSeg2d s = e.getSegment();
    OdString text;
    text.format(u"<wall id=\"%s\" length=\"%.10f\"/>", idText(owner).c_str(), s.length());
    writeText(out, text);
    // The services are asked for only once an owned edge turns up, so a loop made purely of split
    // pieces passes without them.
    if (!services) throw OdError(eNotThatKindOfClass);
    services->wall(owner);  // raises for an owner that is no wall
    const OdGeVector2d dir = s.endPoint() - s.startPoint();
    // An edge this short has no direction to build the perpendicular from. Its wall has been
    // written, but no guests are looked for.
    if (dir.isZeroLength(OdGeContext::gTol)) continue;
    const OdGeVector2d n = dir.perpVector();
    for (const PlanarGuestData& guest : services->wallGuests(owner)) {
      if (guest.id.isNull() || guest.structureNumber <= 0) continue;
      // A wall may run on past this room. The perpendicular through the guest's position must hit
      // this edge, which leaves out guests that sit further along the same wall.
      if (lineMeetsSegment(guest.position, n, s))
        writeText(out, OdString(u"<guest id=\"") + idText(guest.id) + OdString(u"\"/>"));
    }
  }
}

// The base class writes its part first, and the elements follow in a fixed order. Names and ids
// are escaped before they go into the markup.
void VhRoomObj::writeXml(std::ostream& out) const {
  assertReadEnabled();
  VhSelectableObj::writeXml(out);
  OdString text;
  writeText(out, OdString(u"<name>") + xmlEscaped(roomName_) + OdString(u"</name>"));
  text.format(u"<number>%d</number>", number_);
  writeText(out, text);
  writeText(out, OdString(conditioned_ ? u"<climatized>si</climatized>" : u"<climatized>no</climatized>"));
  // The number stays 0 when the zone does not open; the zone element is written all the same.
  OdInt32 zoneNumber = 0;
  if (VhZoneObjPtr zone = openAsOrNull<VhZoneObj>(zoneId_); !zone.isNull()) zoneNumber = zone->number();
  text.format(u"<zone id=\"%s\" number=\"%d\"/>", idText(zoneId_).c_str(), zoneNumber);
  writeText(out, text);
  writeText(out, OdString(u"<group id=\"") + idText(getRoomGroupIdOfRoom(*this)) + OdString(u"\"/>"));
  text.format(u"<location x=\"%.10f\" y=\"%.10f\"/>", location_.x, location_.y);
  writeText(out, text);
  // Ceilings come before floors here, the reverse of the other loops over both sides. The idx
  // written is the list position from 0, whereas the drawn part labels count from 1.
  for (const bool floor : {false, true}) {
    writeText(out, OdString(floor ? u"<floors>" : u"<ceilings>"));
    const std::vector<RoomSlabPart>& list = floor ? floorParts_ : ceilingParts_;
    for (std::size_t i = 0; i < list.size(); ++i) {
      text.format(floor ? u"<floor idx=\"%d\" locked=\"%d\" />" : u"<ceiling idx=\"%d\" locked=\"%d\" />",
                  static_cast<int>(i), list[i].locked ? 1 : 0);
      writeText(out, text);
    }
    writeText(out, OdString(floor ? u"</floors>" : u"</ceilings>"));
  }
  writeText(out, OdString(u"<netBoundary>"));
  // Without a model or a region the netBoundary element is still written, but empty.
  if (VhRoomModel* model = roomModelOf(database(), levelId())) {
    if (const std::shared_ptr<Boundary> region = model->roomOwnRegion(objectId())) {
      const Boundary::Region& net = region->netRegion();
      writeWallEdgeLoopXml(out, net.loops.outer);
      for (const std::vector<WallEdge>& hole : net.loops.holes) writeWallEdgeLoopXml(out, hole);
    }
  }
  writeText(out, OdString(u"</netBoundary>"));
}

// Adds the part's axis outline to the target's model space, one polyline for the outer loop and
// one for each hole. It raises an error when the model space cannot be opened for write.
void exportPartOutline(OdDbDatabase* target, const OdString& layerName, std::uint32_t colourWord, Boundary& region) {
  OdDbBlockTableRecordPtr space = openAsOrNull<OdDbBlockTableRecord>(target->getModelSpaceId(), OdDb::kForWrite);
  if (space.isNull()) throw OdError(eNullObjectId);
  const Boundary::Region& holed = region.axisRegion();
  auto polyline = [&](const std::vector<WallEdge>& loop) {
    // An empty loop would have no first edge for the closing vertex below.
    if (loop.empty()) return;
    OdSmartPtr<OdDbPolyline> outline = OdDbPolyline::createObject();
    outline->setDatabaseDefaults(target);
    space->appendOdDbEntity(outline);
    putOnLayer(*outline, layerName);
    outline->setColor(plainColourOf(colourWord));
    unsigned k = 0;
    // Each edge gives its start point, and the first start is added again after the loop: four
    // edges make five vertices, numbered 0 to 4. The bulge of 0 keeps the segments straight.
    for (const WallEdge& e : loop) outline->addVertexAt(k++, e.getSegment().startPoint(), 0.0, -1.0, -1.0);
    // Open, its last vertex repeating the first.
    outline->addVertexAt(k, loop.front().getSegment().startPoint(), 0.0, -1.0, -1.0);
  };
  polyline(holed.loops.outer);
  for (const std::vector<WallEdge>& hole : holed.loops.holes) polyline(hole);
}

bool VhRoomObj::writePlainEntities(OdDbDatabase* target, int displayMode) const {
  if (!VhSelectableObj::writePlainEntities(target, displayMode)) return false;
  // Labels are written before the model is asked for anything, so a room without a node there
  // still exports them.
  writeRoomLabels(*this, target, displayMode);
  VhRoomModel* model = roomModelOf(database(), levelId());
  if (!target || !model || !model->hasRoomNode(objectId())) return true;
  for (const bool floor : {true, false}) {
    if (!(floor ? floorPartsMode_ : ceilingPartsMode_)) continue;
    const char16_t* name = floor ? u"VhFloorsLayerName" : u"VhCeilingsLayerName";
    OdDbObjectId layer = layerIn(target, name);
    // The id found here serves to look up a colour; the outlines themselves are put on their layer
    // by name.
    if (layer.isNull()) layer = target->getLayerZeroId();
    // The room's own colour stands unless the layer record opens, and it is in turn only the
    // fallback for the structure's display colour.
    std::uint32_t colour = colourWordOf(entityColor());
    if (OdSmartPtr<OdDbLayerTableRecord> record = openAsOrNull<OdDbLayerTableRecord>(layer); !record.isNull())
      colour = colourWordOf(record->color().entityColor());
    const std::vector<RoomSlabPart>& list = floor ? floorParts_ : ceilingParts_;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const int key = list[i].getStructureKey();
      const int preferred = floor ? 2 : 3;
      // Floors prefer kind 2 and ceilings kind 3, and 5 - preferred swaps them: 5 - 2 = 3 and 5 -
      // 3 = 2. A conditioned room keeps the preferred kind without a lookup; otherwise the other
      // kind is taken when the catalogue lacks the number under the preferred one.
      const int kind = isConditioned() || findThermStructure(database(), key, preferred) ? preferred : 5 - preferred;
      const std::uint32_t m = structureDisplayColor(elementHostOf(database()), key, kind, displayMode, colour);
      // A part whose region the model does not have is left out, and the remaining parts are still
      // exported.
      if (const std::shared_ptr<Boundary> region = model->slabPartRegion(objectId(), floor, static_cast<unsigned>(i)))
        exportPartOutline(target, OdString(name), m, *region);
    }
  }
  return true;
}
