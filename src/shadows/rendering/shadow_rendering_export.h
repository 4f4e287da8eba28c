#pragma once
// The shadow renderer's file: model space drawn once in 3D, flat shaded, through a graphics
// device without a window, every triangle of the shading bodies written as an ASCII STL facet
// tagged with the handle, colour and monthly presence of the entity that drew it. Only entities
// with a presence profile (VhShadowRenderEntity) of at least one month contribute facets.
//
// Text format, every line ending in CR LF: "solid ODA StlExport", then per facet
//   "   facet objectId <handle>"            the whole handle in decimal
//   "   facet normal <x> <y> <z>"           the facet's normal negated (see below)
//   "      outer loop"
//   "         vertex <x> <y> <z>"           three times, in the triangle's order
//   "      endloop"
//   "      color #RRGGBB"                   upper-case hexadecimal
//   "      presence <16 characters>"        "0" or "1" per bit, bit 15 first
//   "   endfacet"
// and "endsolid ODA StlExport". Numbers in fixed point with six decimals, a value within 1e-10
// of zero written as 0. The stored normal of a triangle the platform hands on with a normal is
// that normal (normalised, zero when it has no length), of one without it (C - A) x (B - A)
// normalised; the file carries its negation, so a written normal is (B - A) x (C - A) for a
// computed one. Which triangles carry a normal: OdGiGeometrySimplifier's header. Coordinates
// stay in double until they are written.

#include <cstdint>
#include <string>
#include <vector>

#include "od/base/OdString.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

class OdDbDatabase;
class OdStreamBuf;
struct OdDbStub;

// 0 on success, the code of an OdError that ended the export, or 314 for any other failure.
// Nothing is written after a failure beyond what the stream already received.
int exportShadowRenderingText(OdDbDatabase* pDb, OdStreamBuf* pStream);
// The same written to the file at path, which it replaces only once the whole text is written;
// after a failure the file is as it was.
int writeShadowRenderingFile(OdDbDatabase* pDb, const OdString& path);

// One collected triangle.
struct StlFacet {
  OdGeVector3d normal;
  OdGePoint3d vertices[3];
  std::uint32_t color = 0;     // OdCmEntityColor word: the method in the top byte
  std::uint32_t presence = 0;  // the low 16 bits: the entity's mask
  std::uint64_t handle = 0;
};

// The facet's nine lines and its closing line, as written.
std::string stlFacetText(const StlFacet& facet);
