#pragma once
// The host records of a storey's backgrounds: the drawing reference (kind 11), the raster image
// (kind 12) and the geographic map (kind 26).

#include "vhcad/vh_entity_records.h"

class OdDbObject;

// Each fills a zeroed record from an object of its class; nothing for a null pointer or another
// class.
void fillBlockRefDataRecord(vhBlockRefData* data, const OdDbObject* object);
void fillRasterImgDataRecord(vhRasterImgData* data, const OdDbObject* object);
void fillGeoMapDataRecord(vhGeoMapData* data, const OdDbObject* object);
