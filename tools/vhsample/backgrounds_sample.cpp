/*
 * Builds a drawing of four linked storeys, each with one background, and writes its source files
 * and a list of handles beside it. The helpers write the files, append entities to model space and
 * return object ids, which the main function ties together by storey. Each source file that is to
 * be found must exist before the reference to it is loaded, and the last one is deleted only after
 * that. Platform errors thrown on the way end in one catch that reports them, and the handle list
 * is written only once the drawing is saved.
 */
#include "backgrounds_sample.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "elements/vh_block_ref_obj.h"
#include "elements/vh_geo_map_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_raster_img_obj.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDictionary.h"
#include "od/db/OdDbHostAppServices.h"
#include "od/db/OdDbXRefMan.h"
#include "od/dxf/OdDxfWriter.h"
#include "od/ents/OdDbLine.h"
#include "od/ents/OdDbRasterImageDef.h"
#include "sample_session.h"

namespace vhsample {
namespace {

namespace fs = std::filesystem;

// Storey i stands at 3.0 * i, so the four lie at 0, 3, 6 and 9; the backgrounds use the same step
// for their heights.
constexpr double kStoreyStep = 3.0;  // each storey 2.6 high with a 0.4 ceiling
constexpr unsigned kScanWidth = 100, kScanHeight = 80;
constexpr double kMapPixelSize = 0.5;
// Where the backgrounds' lower-left corners lie: round the origin, where a new plan view looks.
const OdGePoint2d kSampleOrigin(-5.0, -4.0);

// The referenced drawing: a 10 x 8 rectangle of lines in its own colours.
void writePlanDxf(OdDbDatabase* host, const fs::path& path) {
  // A drawing separate from the host, which only lends its services; the lines never enter the
  // sample's own model space.
  OdDbDatabasePtr db = host->appServices()->createDatabase(true, OdDb::kMetric);
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  const OdGePoint3d c[] = {{0, 0, 0}, {10, 0, 0}, {10, 8, 0}, {0, 8, 0}};
  for (int i = 0; i < 4; ++i) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->setDatabaseDefaults(db);
    line->setStartPoint(c[i]);
    // The modulo closes the outline: at i = 3 the line runs from (0, 8) back to (0, 0).
    line->setEndPoint(c[(i + 1) % 4]);
    line->setColor(OdCmColor(OdCmEntityColor(200, 40, 40)));
    space->appendOdDbEntity(line);
  }
  // Gives up the block record held for writing before the writer goes through the same drawing.
  space.release();
  OdDxfWriter::writeFile(db, OdString::fromUtf8(path.string()));
}

// A 100 x 80 scan: a light grey sheet with a dark frame and a cross.
bool writeScan(const fs::path& path) {
  // Four bytes a pixel, 32000 in all, start at 235; ink overwrites the first three and the fourth
  // is set to opaque.
  std::vector<unsigned char> px(kScanWidth * kScanHeight * 4, 235);
  for (unsigned y = 0; y < kScanHeight; ++y)
    for (unsigned x = 0; x < kScanWidth; ++x) {
      // Rows are packed without padding: pixel x = 2, y = 1 begins at byte (1 * 100 + 2) * 4 =
      // 408.
      unsigned char* p = &px[(y * kScanWidth + x) * 4];
      // The frame is three pixels wide; the diagonals run from (0, 0) to (79, 79) and from (20, 0)
      // to (99, 79).
      const bool ink = x < 3 || y < 3 || x >= kScanWidth - 3 || y >= kScanHeight - 3 || x == y || x == y + 20;
      if (ink) p[0] = 40, p[1] = 60, p[2] = 120;
      p[3] = 255;
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScanWidth;
  image.height = kScanHeight;
  image.format = PNG_FORMAT_RGBA;
  // A row stride of 0 tells libpng that the rows are packed; it returns zero on failure, which
  // becomes false here.
  return png_image_write_to_file(&image, path.string().c_str(), 0, px.data(), 0, nullptr) != 0;
}

// Callers append first and fill in the entity afterwards, since storeys, references and images are
// tied together by the id returned here.
OdDbObjectId appendEntity(OdDbDatabase* db, OdDbEntity* entity) {
  entity->setDatabaseDefaults(db);
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(db->getModelSpaceId().openObject(OdDb::kForWrite));
  return space->appendOdDbEntity(entity);
}

std::vector<OdDbObjectId> addStoreys(OdDbDatabase* db, int count) {
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < count; ++i) {
    VhLevelObjPtr level = VhLevelObj::createObject();
    const OdDbObjectId id = appendEntity(db, level);
    level->setName(OdString().format(u"L%d", i));
    level->setElevation(kStoreyStep * i);
    level->setHeight(2.6);
    level->setSlabThickness(0.4);
    // Links both ways: at i = 1, L1 gets L0 as its previous level and L0 gets L1 as its next. The
    // first level is given no previous one and the last no next one.
    if (!ids.empty()) {
      level->setPrevLevel(ids.back());
      VhLevelObj::openLevel(ids.back(), OdDb::kForWrite)->setNextLevel(id);
    }
    ids.push_back(id);
  }
  return ids;
}

// A reference of the drawing at path on the storey, clipped when the drawing loads.
OdDbObjectId addDrawingReference(OdDbDatabase* db, const OdDbObjectId& level, double z, const fs::path& path,
                                 const OdString& blockName) {
  OdDbBlockTableRecordPtr block =
      OdDbXRefManExt::addNewXRefDefBlock(db, OdString::fromUtf8(path.string()), blockName, false);
  // Thrown rather than returned, so the caller's single catch reports it and no drawing is saved.
  if (block.isNull()) throw OdError(eInvalidInput, "the drawing reference of the sample was not made");
  OdDbXRefMan::load(block);  // a missing file stays a reference with its status
  const OdDbObjectId blockId = block->objectId();
  // The id is taken first, because the pointer is empty after the release and the reference needs
  // only the id.
  block.release();
  VhBlockRefObjPtr ref = VhBlockRefObj::createObject();
  const OdDbObjectId id = appendEntity(db, ref);
  ref->setBlockTableRecord(blockId);
  ref->setPosition(OdGePoint3d(kSampleOrigin.x, kSampleOrigin.y, z));
  ref->setLevelId(level);
  ref->setSourcePath(OdString::fromUtf8(path.string()));
  // Comes last, once the block and the position it depends on are set.
  ref->clipToBoundary();
  return id;
}

// Files an image definition under key in the drawing's image dictionary and returns its id. The
// pixel size is given here and not read from the picture, so it also works for map.png, which is
// never written.
OdDbObjectId addImageDefinition(OdDbDatabase* db, const fs::path& path, const OdString& key) {
  OdDbDictionaryPtr images =
      OdDbDictionary::cast(OdDbRasterImageDef::createImageDictionary(db).openObject(OdDb::kForWrite));
  OdDbRasterImageDefPtr def = OdDbRasterImageDef::createObject();
  def->setSourceFileName(OdString::fromUtf8(path.string()));
  def->setImageSize(OdGeVector2d(kScanWidth, kScanHeight));
  return images->setAt(key, def);
}

}  // namespace

int writeBackgroundsSample(const std::string& out) {
  SampleSession session;
  OdDbDatabase* db = session.database();
  if (!db) {
    std::fprintf(stderr, "vhsample: %s\n", session.error().c_str());
    return 1;
  }
  // Made absolute first, because a bare file name has an empty parent path; the source paths
  // stored in the drawing are therefore absolute too.
  const fs::path folder = fs::absolute(fs::path(out)).parent_path();
  std::vector<std::pair<const char*, OdDbObjectId>> named;
  try {
    writePlanDxf(db, folder / "plan & site.dxf");
    // Turns the false result into the same error path as the platform's own failures.
    if (!writeScan(folder / "scan.png")) throw OdError(eFileAccessErr, "scan.png was not written");
    const std::vector<OdDbObjectId> storeys = addStoreys(db, 4);

    // L0 over the drawing in its own colours, at scale 1, clipped round it.
    named.emplace_back("Plan", addDrawingReference(db, storeys[0], 0.0, folder / "plan & site.dxf", OdString(u"[Plan]")));

    // L1 over the scan, 10 x 8 from the origin, its reference line 2.5 long.
    VhRasterImgObjPtr scan = VhRasterImgObj::createObject();
    named.emplace_back("Scan", appendEntity(db, scan));
    scan->setImageDefId(addImageDefinition(db, folder / "scan.png", OdString(u"VHRefObjScan")));
    // The 100 x 80 pixels cover 10 x 8 units, 0.1 a pixel, from (-5, -4) at the height of L1, 3.0.
    scan->setOrientation(OdGePoint3d(kSampleOrigin.x, kSampleOrigin.y, kStoreyStep), OdGeVector3d(10, 0, 0),
                         OdGeVector3d(0, 8, 0));
    scan->setLevelId(storeys[1]);
    scan->setSourcePath(OdString::fromUtf8((folder / "scan.png").string()));
    scan->setDisplayOpt(OdDbRasterImage::kShow, true);
    scan->setClipped(true);
    // Runs from (-5, -4) to (-2.5, -4); its length must agree with referenceLength in the record
    // below.
    scan->setReferenceLine(OdGeLineSeg2d(kSampleOrigin, kSampleOrigin + OdGeVector2d(2.5, 0)));
    vhRasterImgData scanData{};
    scanData.brightness = 50;
    scanData.contrast = 50;
    scanData.alpha = 255;
    scanData.referenceLength = 2.5;
    vhEntityData scanRecord{};
    scanRecord.kind = VH_KIND_RASTER_IMAGE;
    // The record only points at scanData, so both have to live until setFromHostRecord returns,
    // and kind must match the payload's type.
    scanRecord.payload = &scanData;
    scan->setFromHostRecord(&scanRecord);

    // L2 over a map whose picture has not arrived, 0.5 a pixel.
    VhGeoMapObjPtr map = VhGeoMapObj::createObject();
    named.emplace_back("Map", appendEntity(db, map));
    map->setImageDefId(addImageDefinition(db, folder / "map.png", OdString(u"VHRefObjMap")));
    // 100 and 80 pixels at 0.5 make a picture of 50 x 40 units, placed at the height of L2, 6.0.
    // The record below carries the same pixel size, so change both through the constant.
    map->setOrientation(OdGePoint3d(kSampleOrigin.x, kSampleOrigin.y, 2 * kStoreyStep),
                        OdGeVector3d(kScanWidth * kMapPixelSize, 0, 0), OdGeVector3d(0, kScanHeight * kMapPixelSize, 0));
    map->setLevelId(storeys[2]);
    vhGeoMapData mapData{};
    mapData.value1 = 47.1;
    mapData.value2 = 8.5;
    mapData.option1 = 3;
    mapData.option2 = 1;
    mapData.value3 = kMapPixelSize;
    mapData.brightness = 50;
    mapData.contrast = 50;
    mapData.alpha = 255;
    vhEntityData mapRecord{};
    mapRecord.kind = VH_KIND_GEO_MAP;
    mapRecord.payload = &mapData;
    map->setFromHostRecord(&mapRecord);

    // L3 over a drawing that was there when it was placed and clipped, and is gone since.
    writePlanDxf(db, folder / "gone.dxf");
    named.emplace_back("Gone",
                       addDrawingReference(db, storeys[3], 3 * kStoreyStep, folder / "gone.dxf", OdString(u"[Gone]")));
    // Only now may the file go: loading and clipping the reference above needed it.
    fs::remove(folder / "gone.dxf");
  } catch (const OdError& e) {
    std::fprintf(stderr, "vhsample: backgrounds: %s\n", e.description().toUtf8().c_str());
    return 1;
  }
  if (!session.save(out)) {
    std::fprintf(stderr, "vhsample: %s\n", session.error().c_str());
    return 1;
  }
  // The backgrounds' handles by name, as for the building samples.
  std::ofstream list(fs::path(out).replace_extension(".names.txt"));
  // One line for each background, its name and its handle as a decimal number, in the order they
  // were made.
  for (const auto& [name, id] : named) list << name << ' ' << static_cast<std::uint64_t>(id.handle()) << '\n';
  // A failed open shows here as well, since the stream stays in its failed state through the
  // writes.
  if (!list) {
    std::fprintf(stderr, "vhsample: the names beside \"%s\" were not written\n", out.c_str());
    return 1;
  }
  std::printf("vhsample: backgrounds -> %s\n", out.c_str());
  return 0;
}

}  // namespace vhsample
