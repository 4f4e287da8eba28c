#include "elements/vh_solid_obj.h"

#include "engine/engine_names.h"
#include "geometry/planar/shell_data.h"
#include "geometry/planar/vh_geometric.h"
#include "od/base/OdError.h"
#include "od/db/OdDbBlockTableRecord.h"
#include "od/db/OdDbDatabase.h"
#include "od/db/OdDbDwgFiler.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiViewportDraw.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_MEMBERS_EX(VhSolidObj, OdDbEntity, VhSolidObj::pseudoConstructor, kVhClassDwgVersion,
                       kVhClassMaintVersion, 0x8E, "VhSolidObj", "VHSOLIDOBJ",
                       "ZeZarirazuzedi|Description: Varnholt Architecture module", 0);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(VhSolidObj);

namespace {

using Face = HoledPolygon<OdGePoint3d>;

// What the smallest items of a face take in the drawing stream; a count that could not be
// followed by that many items is damage, refused before anything is allocated for it.
constexpr std::size_t kCountBytes = 4;
constexpr std::size_t kPointBytes = 24;
constexpr std::size_t kFaceMinBytes = kPointBytes /* normal */ + kCountBytes /* outer */ + kCountBytes /* holes */;

// The draw flag the face set adds to the current ones: its edges keep the thinnest line.
constexpr OdUInt32 kNoLineweightDrawFlag = 1;

OdInt32 checkedCount(OdDbDwgFiler* pFiler, std::size_t itemBytes) {
  const OdInt32 count = pFiler->rdInt32();
  if (count < 0 || static_cast<std::size_t>(count) > pFiler->bytesLeft() / itemBytes) throw OdError(eInvalidInput);
  return count;
}

std::vector<OdGePoint3d> readLoop(OdDbDwgFiler* pFiler) {
  const OdInt32 n = checkedCount(pFiler, kPointBytes);
  std::vector<OdGePoint3d> loop;
  loop.reserve(static_cast<std::size_t>(n));
  for (OdInt32 i = 0; i < n; ++i) loop.push_back(pFiler->rdPoint3d());
  return loop;
}

void writeLoop(OdDbDwgFiler* pFiler, const std::vector<OdGePoint3d>& loop) {
  pFiler->wrInt32(static_cast<OdInt32>(loop.size()));
  for (const OdGePoint3d& p : loop) pFiler->wrPoint3d(p);
}

// One loop of the shell: its vertices with their own numbers (loops share no vertex), visible
// edges in the edge colour, and the loop's normal at every vertex and for the face.
void addLoop(ShellData& shell, const std::vector<OdGePoint3d>& loop, bool hole, const OdGeVector3d& n,
             const OdCmEntityColor& edgeColor, OdInt32& k) {
  shell.beginFace(hole);
  for (const OdGePoint3d& p : loop) {
    shell.vertices.append(p);
    shell.addFaceVertex(k);
    shell.edgeTrueColors.append(edgeColor);
    shell.vertexNormals.append(n);
    ++k;
  }
  shell.endFace();
  shell.faceNormals.append(n);
}

}  // namespace

VhSolidObj::VhSolidObj() = default;
VhSolidObj::~VhSolidObj() = default;

bool VhSolidObj::visible() const {
  assertReadEnabled();
  return visible_;
}

bool VhSolidObj::selected() const {
  assertReadEnabled();
  return selected_;
}

bool VhSolidObj::filled() const {
  assertReadEnabled();
  return filled_;
}

OdDbObjectId VhSolidObj::levelId() const {
  assertReadEnabled();
  return levelId_;
}

OdString VhSolidObj::objGuid() const {
  assertReadEnabled();
  return objGuid_;
}

void VhSolidObj::setVisible(bool value) {
  assertWriteEnabled();
  visible_ = value;
  recordGraphicsModified();
}

void VhSolidObj::setSelected(bool value) {
  assertNotifyEnabled();
  selected_ = value;
  recordGraphicsModified();
}

void VhSolidObj::setFilled(bool value) {
  assertWriteEnabled();
  filled_ = value;
  recordGraphicsModified();
}

void VhSolidObj::setLevel(const OdDbObjectId& id) {
  assertWriteEnabled();
  levelId_ = id;
  recordGraphicsModified();
}

void VhSolidObj::setObjGuid(const OdString& guid) {
  assertWriteEnabled();
  objGuid_ = guid;
  recordGraphicsModified();
}

void VhSolidObj::addFace(const Face& face) {
  assertWriteEnabled();
  faces_.push_back(face);
}

const Face& VhSolidObj::getFace(int index) const {
  assertReadEnabled();
  static const Face kEmpty;
  if (index < 0 || index >= numFaces()) return kEmpty;
  return faces_[static_cast<std::size_t>(index)];
}

Face& VhSolidObj::faceForWrite(int index) {
  assertWriteEnabled();
  if (index < 0 || index >= numFaces()) throw OdError(eInvalidIndex);
  return faces_[static_cast<std::size_t>(index)];
}

void VhSolidObj::viewportDrawEdit(OdGiViewportDraw*, OdGiContextForDbDatabase*, const OdGiTextStyle&) const {}

bool VhSolidObj::subWorldDraw(OdGiWorldDraw*) const { return false; }

void VhSolidObj::subViewportDraw(OdGiViewportDraw* pVd) const { viewportDraw3D(pVd); }

void VhSolidObj::viewportDraw3D(OdGiViewportDraw* pVd) const {
  assertReadEnabled();
  if (!visible_ && !selected_) return;
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  traits.setLayer(layerId());
  if (OdDbDatabase* db = database()) traits.setLineType(db->getLinetypeContinuousId());
  traits.setDrawFlags(traits.drawFlags() | kNoLineweightDrawFlag);
  traits.setFillType(filled_ ? kOdGiFillAlways : kOdGiFillNever);
  traits.setTransparency(OdCmTransparency(filled_ && !selected_ ? kFilledAlpha : OdUInt8(255)));
  const OdCmEntityColor color = entityColor();
  traits.setTrueColor(color);

  OdCmEntityColor edgeColor = color;
  if (filled_ || selected_) edgeColor = OdCmEntityColor(color.red() / 2, color.green() / 2, color.blue() / 2);

  // One shell for the whole entity: its arrays are sized once, not grown vertex by vertex.
  std::size_t vertexCount = 0, loopCount = 0;
  for (const Face& face : faces_) {
    if (face.outer.size() <= 1) continue;
    vertexCount += face.outer.size();
    ++loopCount;
    for (const auto& hole : face.holes)
      if (hole.size() > 1) {
        vertexCount += hole.size();
        ++loopCount;
      }
  }
  // The arrays of a large face set run to megabytes: each thread keeps the ones it filled last
  // and fills them again (a draw nested in this one, which does not happen, would take its own).
  thread_local ShellData scratch;
  thread_local bool scratchInUse = false;
  ShellData own;
  ShellData& shell = scratchInUse ? own : scratch;
  struct InUse {
    bool& flag;
    bool was;
    explicit InUse(bool& f) : flag(f), was(f) { flag = true; }
    ~InUse() { flag = was; }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
  } inUse(scratchInUse);
  shell.clear();
  const auto n = static_cast<OdArray<OdGePoint3d>::size_type>(vertexCount);
  shell.vertices.reserve(n);
  shell.edgeTrueColors.reserve(n);
  shell.edgeVisibilities.reserve(n);
  shell.vertexNormals.reserve(n);
  shell.faceList.reserve(static_cast<OdArray<OdInt32>::size_type>(vertexCount + loopCount));
  shell.faceNormals.reserve(static_cast<OdArray<OdGeVector3d>::size_type>(loopCount));
  OdInt32 k = 1;
  for (const Face& face : faces_) {
    if (face.outer.size() <= 1) continue;  // holes of a face without outline go with it
    // The normal is taken from the points: a filed normal may be stale.
    const OdGeVector3d n = VhGeometric::getLoopNormal(face.outer);
    addLoop(shell, face.outer, false, n, edgeColor, k);
    for (const auto& hole : face.holes)
      if (hole.size() > 1) addLoop(shell, hole, true, -n, edgeColor, k);
  }
  shell.draw(pVd->geometry());
  // A face set far smaller than the last one drawn here lets the large arrays go.
  if (shell.vertices.physicalLength() > 4 * n + 4096) shell = ShellData();
}

void VhSolidObj::dwgOutFields(OdDbDwgFiler* pFiler) const {
  OdDbEntity::dwgOutFields(pFiler);
  pFiler->wrInt16(lastKnownVersion);
  pFiler->wrBool(visible_);
  pFiler->wrBool(filled_);
  pFiler->wrSoftPointerId(levelId_);
  pFiler->wrString(objGuid_);
  pFiler->wrInt32(static_cast<OdInt32>(faces_.size()));
  for (const Face& face : faces_) {
    pFiler->wrVector3d(face.normal);
    writeLoop(pFiler, face.outer);
    pFiler->wrInt32(static_cast<OdInt32>(face.holes.size()));
    for (const auto& hole : face.holes) writeLoop(pFiler, hole);
  }
}

OdResult VhSolidObj::dwgInFields(OdDbDwgFiler* pFiler) {
  assertWriteEnabled();
  if (const OdResult res = OdDbEntity::dwgInFields(pFiler); res != eOk) return res;
  const OdInt16 version = pFiler->rdInt16();
  if (version > lastKnownVersion) return eMakeMeProxy;
  const bool visible = pFiler->rdBool();
  const bool filled = pFiler->rdBool();
  const OdDbObjectId level = pFiler->rdSoftPointerId();
  const OdString guid = pFiler->rdString();
  // Read whole before anything is kept: a damaged block leaves the entity as it was.
  std::vector<Face> faces;
  try {
    const OdInt32 count = checkedCount(pFiler, version >= 1 ? kFaceMinBytes : 2 * kCountBytes);
    faces.reserve(static_cast<std::size_t>(count));
    for (OdInt32 i = 0; i < count; ++i) {
      Face face;
      if (version >= 1) face.normal = pFiler->rdVector3d();
      face.setOuterLoop(readLoop(pFiler));
      const OdInt32 holes = checkedCount(pFiler, kCountBytes);
      for (OdInt32 h = 0; h < holes; ++h) face.addHole(readLoop(pFiler));
      faces.push_back(std::move(face));
    }
  } catch (const OdError& e) {
    if (e.code() != eInvalidInput) throw;
    return eInvalidInput;
  }
  visible_ = visible;
  filled_ = filled;
  levelId_ = level;
  objGuid_ = guid;
  faces_ = std::move(faces);
  recordGraphicsModified();
  return eOk;
}

void appendStyledSolid(OdDbBlockTableRecord* block, VhSolidObj* solid, const OdDbObjectId& layerId,
                       const VhSolidStyle& style, const OdString& key, bool visible) {
  solid->setDatabaseDefaults(block->database());
  solid->setLayer(layerId);
  OdCmColor colour;
  colour.setRGB(static_cast<OdUInt8>(style.colour & 0xFF), static_cast<OdUInt8>((style.colour >> 8) & 0xFF),
                static_cast<OdUInt8>((style.colour >> 16) & 0xFF));
  solid->setColor(colour);
  solid->setTransparency(OdCmTransparency(style.alpha));
  solid->setFilled(style.filled);
  solid->setObjGuid(key);
  solid->setVisible(visible);
  block->appendOdDbEntity(solid);
}
