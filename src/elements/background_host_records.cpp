/*
 * Copies the state of a storey's backgrounds from their drawing objects into the flat records the
 * host reads. Each filler casts the object to its own class first and returns with the record
 * untouched when the cast or the record pointer is null. The three share one path length and one
 * rule for turning a transparency into a byte.
 */
#include "elements/background_host_records.h"

#include "elements/background_drawing.h"
#include "elements/vh_block_ref_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_raster_img_obj.h"

namespace {

// A transparency that is no plain alpha, such as by layer or by block, carries no value of its own
// and goes out as opaque.
OdUInt8 alphaByte(const OdCmTransparency& t) { return t.isByAlpha() ? t.alpha() : OdUInt8(255); }

}  // namespace

void fillBlockRefDataRecord(vhBlockRefData* data, const OdDbObject* object) {
  const VhBlockRefObj* ref = VhBlockRefObj::cast(object).get();
  if (!data || !ref) return;
  ref->sourcePath().copyTo(reinterpret_cast<OdChar*>(data->path), VH_PATH_UNITS);
  data->ownColors = ref->ownColors() ? 1 : 0;
  const OdCmEntityColor c = ref->entityColor();
  // Red sits in the lowest byte and the top byte is fixed, as the alpha has its own field: red 10,
  // green 20, blue 30 give 0xFF1E140A.
  data->color = OdUInt32(c.red()) | (OdUInt32(c.green()) << 8) | (OdUInt32(c.blue()) << 16) | 0xFF000000u;
  data->alpha = alphaByte(ref->transparency());
  data->scaleX = ref->scaleFactors().sx;
  data->scaleY = ref->scaleFactors().sy;
  data->scaleAnchor = 0;
}

void fillRasterImgDataRecord(vhRasterImgData* data, const OdDbObject* object) {
  const VhRasterImgObj* image = VhRasterImgObj::cast(object).get();
  if (!data || !image) return;
  image->sourcePath().copyTo(reinterpret_cast<OdChar*>(data->path), VH_PATH_UNITS);
  data->brightness = static_cast<uint8_t>(image->brightness());
  data->contrast = static_cast<uint8_t>(image->contrast());
  data->fade = static_cast<uint8_t>(image->fade());
  data->alpha = alphaByte(image->transparency());
  data->referenceLength = image->referenceLength();
}

void fillGeoMapDataRecord(vhGeoMapData* data, const OdDbObject* object) {
  const VhGeoMapObj* map = VhGeoMapObj::cast(object).get();
  if (!data || !map) return;
  imageSourcePath(map).copyTo(reinterpret_cast<OdChar*>(data->path), VH_PATH_UNITS);
  data->value1 = map->mapValue1();
  data->value2 = map->mapValue2();
  data->option1 = map->mapByte1();
  data->option2 = map->mapByte2();
  data->value3 = map->pixelSize();
  data->brightness = static_cast<uint8_t>(map->brightness());
  data->contrast = static_cast<uint8_t>(map->contrast());
  data->fade = static_cast<uint8_t>(map->fade());
  data->alpha = alphaByte(map->transparency());
}
