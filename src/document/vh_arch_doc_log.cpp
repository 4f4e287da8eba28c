// The drawing log: every engine entity of model space with its fragment, then the drawing's
// extents, as one UTF-8 XML file.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "document/vh_arch_doc.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "elements/vh_selectable_obj.h"
#include "engine/host_boundary.h"
#include "engine/xml_text.h"
#include "levels/network/level_read_pass.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbObjectIterator.h"
#include "od/rx/OdRxClass.h"
#include "rooms/vh_room_group_obj.h"
#include "rooms/vh_zone_obj.h"

namespace {

namespace fs = std::filesystem;

bool isLogged(const OdDbEntity& e) {
  return dynamic_cast<const VhBlockRefObj*>(&e) || dynamic_cast<const VhRasterImgObj*>(&e) ||
         dynamic_cast<const VhLevelObj*>(&e) || dynamic_cast<const VhSelectableObj*>(&e) ||
         dynamic_cast<const VhZoneObj*>(&e) || dynamic_cast<const VhRoomGroupObj*>(&e) ||
         dynamic_cast<const VhGeoMapObj*>(&e);
}

std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10f", value);
  return text;
}

// A name beside the target that no other writer of this process picks.
fs::path partPathFor(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  fs::path part = target;
  part += ".part" + std::to_string(counter.fetch_add(1));
  return part;
}

[[noreturn]] void cannotWrite(const fs::path& target) {
  throw OdError(eFileAccessErr, OdString(u"cannot write ") + OdString(target.string()));
}

}  // namespace

void VhArchDoc::writeEntityXml(const OdDbEntity& entity, std::ostream& out) const {
  if (const auto* level = dynamic_cast<const VhLevelObj*>(&entity)) {
    OdString text;
    level->writeXml(text);
    out << text.toUtf8();
  } else if (const auto* element = dynamic_cast<const VhSelectableObj*>(&entity)) {
    element->writeXml(out);
  } else if (const auto* reference = dynamic_cast<const VhBlockRefObj*>(&entity)) {
    reference->writeXml(out);
  } else if (const auto* map = dynamic_cast<const VhGeoMapObj*>(&entity)) {
    map->writeXml(out);
  } else if (const auto* image = dynamic_cast<const VhRasterImgObj*>(&entity)) {
    image->writeXml(out);
  } else if (const auto* zone = dynamic_cast<const VhZoneObj*>(&entity)) {
    zone->writeXml(out);
  } else if (const auto* group = dynamic_cast<const VhRoomGroupObj*>(&entity)) {
    group->writeXml(out);
  }
}

bool VhArchDoc::logDocument(const OdString& path, vhChar* errorBuffer) {
  if (path.isEmpty()) return false;
  return ExportGuard::withPrefix("vhLogDoc: ", errorBuffer).run(false, [&] {
    if (!database()) raiseHostError("strVhCadErrInvalidDatabase");
    const fs::path target(path.toUtf8());
    const fs::path part = partPathFor(target);
    // Written beside the target and renamed onto it: a log that fails half-way leaves the last
    // good one in place.
    struct RemovePart {
      const fs::path& part;
      bool done = false;
      ~RemovePart() {
        std::error_code ignored;
        if (!done) fs::remove(part, ignored);
      }
    } cleanup{part};
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      if (!out) cannotWrite(target);
      out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document>\n";
      OdDbBlockTableRecordPtr space = database()->getModelSpaceId().safeOpenObject();
      {
        const LevelReadPass pass(levelManagers_);
        for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step()) {
          const OdDbObjectId id = it->objectId();
          if (id.isNull()) continue;
          OdDbEntityPtr entity = it->entity();
          if (entity.isNull() || entity->isErased() || !isLogged(*entity)) continue;
          const std::string name = OdString(entity->isA()->name()).toUtf8();
          out << '<' << name << " id=\"" << xmlEscaped(xmlIdText(id)).toUtf8() << "\">";
          writeEntityXml(*entity, out);
          out << "</" << name << ">\n";
        }
      }
      OdGeExtents3d extents;
      if (getExtents(extents) == eOk && extents.isValidExtents()) {
        const OdGePoint3d& lo = extents.minPoint();
        const OdGePoint3d& hi = extents.maxPoint();
        out << "<geomExtents><min x=\"" << number(lo.x) << "\" y=\"" << number(lo.y) << "\" z=\"" << number(lo.z)
              << "\"/><max x=\"" << number(hi.x) << "\" y=\"" << number(hi.y) << "\" z=\"" << number(hi.z)
              << "\"/></geomExtents>";
      }
      out << "</document>";
      out.close();
      if (!out) cannotWrite(target);
    }
    std::error_code renamed;
    fs::rename(part, target, renamed);
    if (renamed) cannotWrite(target);
    cleanup.done = true;
    return true;
  });
}
