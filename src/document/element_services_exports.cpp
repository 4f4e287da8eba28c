// The host's functions of the building document's element services: ground elevation, bulk
// structure keys, the geographic map, dictionary data, similar selection and the drawing log.
#include <cmath>
#include <limits>
#include <vector>

#include "document/arch_export_guard.h"
#include "document/vh_arch_doc.h"
#include "vhcad/vh_building.h"

namespace {

// Turns a host handle into an object id of this document's drawing. A document without a database
// gives a null id instead of a null pointer access.
OdDbObjectId idOfHandle(VhArchDoc& d, std::uint64_t handle) {
  return d.database() ? d.database()->getOdDbObjectId(OdDbHandle(handle)) : OdDbObjectId();
}

}  // namespace

VH_EXPORT double vhGetGroudElevation(vhDocHandle doc) {
  // The failure value is NaN because 0 is a possible elevation. NaN compares unequal even to
  // itself, so a caller has to test for it with isnan and not with ==.
  return onArchDocument("vhGetGroudElevation", doc, std::numeric_limits<double>::quiet_NaN(),
                    [](VhArchDoc& d) { return d.getGroundElevation(); });
}

VH_EXPORT void vhSetDbKeys(vhDocHandle doc, int32_t count, const uint8_t* kinds, const int32_t* numbers,
                           const uint64_t* handles, const int32_t* parts) {
  // Nothing to read: no undo step either.
  if (count <= 0 || !kinds || !numbers || !handles || !parts) return;
  // The count is known to be positive here; a negative one cast to size_t would become a huge
  // length.
  const auto n = static_cast<std::size_t>(count);
  onArchDocumentDo("vhSetDbKeys", doc, [&](VhArchDoc& d) {
    // Each vector copies n elements, so each of the four host arrays must hold at least count of
    // them: with a count of 3, elements 0 to 2 of each are read. The document works on these
    // copies, not on the host's memory.
    d.setDbKeys(std::vector<std::uint8_t>(kinds, kinds + n), std::vector<std::int32_t>(numbers, numbers + n),
                std::vector<std::uint64_t>(handles, handles + n), std::vector<std::int32_t>(parts, parts + n));
  });
}

VH_EXPORT vhGeoMapData* vhGetGeoMapData(vhDocHandle doc) {
  return onArchDocument("vhGetGeoMapData", doc, static_cast<vhGeoMapData*>(nullptr),
                    [](VhArchDoc& d) { return d.getGeoMapData(); });
}

VH_EXPORT void vhUpdateGeoMapData(vhDocHandle doc, int32_t reload) {
  // The host sends its flags as 32-bit integers; a value other than 0 counts as true.
  onArchDocumentDo("vhUpdateGeoMapData", doc, [&](VhArchDoc& d) { d.updateGeoMapData(reload != 0); });
}

VH_EXPORT void vhDeleteGeoMap(vhDocHandle doc) {
  onArchDocumentDo("vhDeleteGeoMap", doc, [](VhArchDoc& d) { d.deleteGeoMaps(); });
}

VH_EXPORT bool vhGetCurrLevelGeoMapOn(vhDocHandle doc) {
  // False is the failure value too, so it means either off or no answer.
  return onArchDocument("vhGetCurrLevelGeoMapOn", doc, false, [](VhArchDoc& d) { return d.isCurrentLevelGeoMapOn(); });
}

VH_EXPORT void vhSetCurrLevelGeoMapOn(vhDocHandle doc, int32_t on) {
  onArchDocumentDo("vhSetCurrLevelGeoMapOn", doc, [&](VhArchDoc& d) { d.setCurrentLevelGeoMapOn(on != 0); });
}

VH_EXPORT vhEntityData* vhGetDicEntityData(vhDocHandle doc, uint64_t handle, const vhChar* key) {
  // Refused before the document is looked up, because the work below builds a string from the key.
  if (!key) return nullptr;
  return onArchDocument("vhGetDicEntityData", doc, static_cast<vhEntityData*>(nullptr),
                    [&](VhArchDoc& d) { return d.getDicEntityDataRecord(handle, OdString(key)); });
}

VH_EXPORT bool vhSetDicEntityData(vhDocHandle doc, vhEntityData* record) {
  if (!record) return false;
  return onArchDocument("vhSetDicEntityData", doc, false,
                        [&](VhArchDoc& d) { return d.setDicEntityData(record, true); });
}

VH_EXPORT void vhSelectSimilarEntity(vhDocHandle doc, uint64_t handle) {
  // The handle is resolved inside the work, as the lookup needs the live document's database.
  onArchDocumentDo("vhSelectSimilarEntity", doc, [&](VhArchDoc& d) { d.selectSimilarEntity(idOfHandle(d, handle)); });
}

VH_EXPORT bool vhMakeLog(vhDocHandle doc, const vhChar* path, vhChar* errorBuffer) {
  // A null path is passed on as an empty string, so logDocument still runs. It gets the host's
  // error buffer directly.
  return onArchDocument("vhMakeLog", doc, false,
                    [&](VhArchDoc& d) { return d.logDocument(path ? OdString(path) : OdString(), errorBuffer); });
}
