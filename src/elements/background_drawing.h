#pragma once
// What the storey backgrounds (the drawing reference, the raster image and the map) share: the
// state text over their top-left corner, the grips and crops of an image background, its
// picture's path and the clean-up of a definition nobody uses.

#include <iosfwd>

#include "od/base/OdString.h"
#include "od/db/OdDbGripDataPtrArray.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGePoint3d.h"
#include "od/ge/OdGeVector3d.h"

class OdDbDatabase;
class OdDbRasterImage;
class OdGiGeometry;
struct vhEntityData;

// Draws the message in the database's current text style at the size, `lift` text heights above
// the smallest x and largest y of the first `count` corners (at the first corner's z); nothing
// without corners.
void drawBackgroundText(OdGiGeometry& geometry, OdDbDatabase* db, const OdGePoint3d* corners, unsigned count,
                        const OdString& message, double textSize, double lift);

// The six grips of an image background from its closed outline: the centre, the four edge
// midpoints (indexes 0 to 3) and the second corner; none with an outline of four points or less.
void getImageBackgroundGrips(const OdDbRasterImage& image, OdDbGripDataPtrArray& grips);
// Moves the image by the whole-entity grips and crops it by the edge grips, an edge never past the
// opposite one nor past the full picture's border; eInvalidInput (nothing more done) at an index
// above 3.
OdResult moveImageBackgroundGrips(OdDbRasterImage& image, const OdDbVoidPtrArray& grips, const OdGeVector3d& offset);

// Brightness, contrast and fade from the host's unsigned bytes, each capped at 100, and the
// transparency by the alpha byte.
void setImageAdjustments(OdDbRasterImage& image, OdUInt8 brightness, OdUInt8 contrast, OdUInt8 fade, OdUInt8 alpha);

// The source file of the image's definition; empty without one. Another class throws.
OdString imageSourcePath(const OdDbRasterImage* image);
// Unloads and erases the raster image definition under the id; other objects are left alone.
void eraseRasterImageDef(const OdDbObjectId& defId);

class OdDbEntity;
// The storey a background entity (drawing reference, raster image or map) belongs to; null for
// any other entity.
OdDbObjectId backgroundLevelId(const OdDbEntity* entity);

// The first lines of a background's log fragment: its storey and its file's path, both escaped.
void writeBackgroundLogHead(std::ostream& out, const OdDbObjectId& levelId, const OdString& path);

// The text height of a background's missing-file message and how far above the corner it stands.
inline constexpr double kBackgroundMissingTextSize = 0.5;
inline constexpr double kBackgroundMissingTextLift = 1.5;
