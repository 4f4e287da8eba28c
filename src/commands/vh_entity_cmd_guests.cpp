// The wall-hosted insertions of the entity command: windows (type code 2), doors (3), small
// elements (11), opaque modules (13) and slits (14), one after the other on the storey's walls
// with the opening's preview, until the host cancels.
#include <cstring>

#include "commands/placement_answer.h"
#include "commands/vh_entity_cmd.h"
#include "elements/vh_door_obj.h"
#include "elements/vh_level_obj.h"
#include "elements/vh_opaque_mod_obj.h"
#include "elements/vh_slit_obj.h"
#include "elements/vh_small_elem_obj.h"
#include "elements/vh_window_obj.h"
#include "engine/host_boundary.h"
#include "engine/open_as.h"
#include "input/guest_tracker.h"
#include "od/ed/OdEdCancel.h"
#include "vhcad/vh_entity_records.h"

namespace {

// Marks a field that the kind's payload lacks. Zero cannot serve, because the window's structure
// number sits at offset 0.
constexpr int kNoOffset = -1;

// What differs between the five: the layer, the record, the prompt, the input options, where the
// payload keeps the fields the preview reads, and the creator.
struct GuestKind {
  // The command's code and the key of guestKindOf; it is separate from the record kind below.
  std::int16_t typeCode;
  const char16_t* layer;
  std::uint8_t kind;
  std::size_t payloadBytes;
  const char* promptKey;
  int options;
  // This and the next two are byte offsets into the payload, or kNoOffset. The structure number is
  // read as four bytes, the side and reference as one byte each.
  int structureOffset;
  int sideOffset;
  int referenceOffset;
  // A plain function pointer, so the lambdas in the table must not capture anything. The payload
  // comes untyped and each lambda casts it to its own struct.
  OdDbEntityPtr (*create)(const void* payload, const OdGePoint2d& position, const OdDbObjectId& levelId,
                          const OdDbObjectId& hostId, const OdDbObjectId& layerId);
};

// Grid and object snap are off (0x40) for small elements and slits; keys go to the host (0x400).
constexpr int kKeysToHost = 0x400;
constexpr int kNoSnap = 0x40;
// One offset for all five kinds: the width is a double in bytes 16 to 23 of either payload struct.
constexpr int kWidthOffset = 16;

// The offsets repeat the layout of the record structs as bare numbers, so a change to those
// structs must be carried over here. Only windows have a structure number; small elements and
// slits have no reference byte.
const GuestKind kGuestKinds[] = {
    {2, u"VhWindowsLayerName", VH_KIND_WINDOW, VH_PAYLOAD_WINDOW, "strVhCadParamWindowLocation", kKeysToHost, 0, 64,
     72,
     [](const void* p, const OdGePoint2d& at, const OdDbObjectId& level, const OdDbObjectId& host,
        const OdDbObjectId& layer) -> OdDbEntityPtr {
       // The cast holds because addGuests allocates the payload from the same row that supplies
       // this creator.
       return createWindow(static_cast<const vhWindowData*>(p), at, level, host, layer);
     }},
    {3, u"VhDoorsLayerName", VH_KIND_DOOR, VH_PAYLOAD_GUEST, "strVhCadParamDoorLocation", kKeysToHost, kNoOffset, 40,
     43,
     [](const void* p, const OdGePoint2d& at, const OdDbObjectId& level, const OdDbObjectId& host,
        const OdDbObjectId& layer) -> OdDbEntityPtr {
       return createDoor(static_cast<const vhGuestData*>(p), at, level, host, layer);
     }},
    {13, u"VhOpaqueModLayerName", VH_KIND_OPAQUE_MODULE, VH_PAYLOAD_GUEST, "strVhCadParamOpaqueModLocation",
     kKeysToHost, kNoOffset, 40, 41,
     [](const void* p, const OdGePoint2d& at, const OdDbObjectId& level, const OdDbObjectId& host,
        const OdDbObjectId& layer) -> OdDbEntityPtr {
       return createOpaqueMod(static_cast<const vhGuestData*>(p), at, level, host, layer);
     }},
    {11, u"VhSmallElemLayerName", VH_KIND_SMALL_ELEMENT, VH_PAYLOAD_GUEST, "strVhCadParamSmallElemLocation",
     kKeysToHost | kNoSnap, kNoOffset, 40, kNoOffset,
     [](const void* p, const OdGePoint2d& at, const OdDbObjectId& level, const OdDbObjectId& host,
        const OdDbObjectId& layer) -> OdDbEntityPtr {
       return createSmallElem(static_cast<const vhGuestData*>(p), at, level, host, layer);
     }},
    {14, u"VhSlitLayerName", VH_KIND_SLIT, VH_PAYLOAD_GUEST, "strVhCadParamSlitLocation", kKeysToHost | kNoSnap,
     kNoOffset, 41, kNoOffset,
     [](const void* p, const OdGePoint2d& at, const OdDbObjectId& level, const OdDbObjectId& host,
        const OdDbObjectId& layer) -> OdDbEntityPtr {
       // Slits use the guest struct too, but their side byte is at 41, where opaque modules keep
       // the reference.
       return createSlit(static_cast<const vhGuestData*>(p), at, level, host, layer);
     }},
};

// Null for a code outside the five; otherwise a row of the static table.
const GuestKind* guestKindOf(std::int16_t typeCode) {
  for (const GuestKind& g : kGuestKinds)
    if (g.typeCode == typeCode) return &g;
  return nullptr;
}

// A missing field reads as 0. The bytes are copied, so the offset need not be aligned for an
// integer.
std::int32_t int32At(const void* payload, int offset) {
  std::int32_t v = 0;
  if (offset != kNoOffset) std::memcpy(&v, static_cast<const char*>(payload) + offset, sizeof v);
  return v;
}
// Also 0 for a missing field, which the tracker cannot tell from a stored 0.
std::uint8_t byteAt(const void* payload, int offset) {
  return offset == kNoOffset ? 0 : static_cast<const std::uint8_t*>(payload)[offset];
}
// Has no test for kNoOffset, unlike the two readers above, so it may only be given a real offset.
double doubleAt(const void* payload, int offset) {
  double v = 0.0;
  std::memcpy(&v, static_cast<const char*>(payload) + offset, sizeof v);
  return v;
}

// Falls back to 0.0 when the id does not open as a level, so the preview still gets a height.
double levelElevation(const OdDbObjectId& levelId) {
  VhLevelObjPtr level = openAsOrNull<VhLevelObj>(levelId);
  return level.isNull() ? 0.0 : level->elevation();
}

}  // namespace


// Places elements until an exception leaves the endless loop; it has no exit of its own. The host
// fills the record once before the first prompt, and the read-parameters callback carries later
// changes into the running preview.
void VhEntityCmd::addGuests(std::int16_t typeCode) {
  const GuestKind* g = guestKindOf(typeCode);
  if (g == nullptr) return;
  const OdDbObjectId layer = getLayerId(OdString(g->layer));
  if (!ensureLayerOn(layer)) return;
  const OdDbObjectId dimStyle = getDimStyleId(OdString(u"VhDimStyle"));
  allocatePayload(g->kind, g->payloadBytes);
  const OdCmEntityColor colour = layerColour(layer);
  // Read once, since every element of this run goes on the same level.
  const double elevation = levelElevation(param().levelId);
  tellHost(&DocumentCallbacks::elementData, entityRecord());
  const OdString prompt = hostText(g->promptKey);
  // The two keywords form one list, separated by a space.
  const OdString keywords = OdString(kVhCancelKeyword) + OdString(u" ") + OdString(kVhReadParamsKeyword);
  while (true) {
    const void* data = entityRecord()->payload;
    // A fresh tracker for each element, so the position and host wall of the previous one cannot
    // carry over.
    GuestTracker tracker(levelManager(), elevation, doubleAt(data, kWidthOffset), colour, g->kind,
                         int32At(data, g->structureOffset));
    tracker.setDimension(createLiveDimension(database(), dimStyle));
    // The host's side and reference apply from the first prompt, and again after each re-read.
    const auto readParams = [&] {
      // Fetches the payload pointer on every call instead of keeping the one taken at the top of
      // the loop.
      const void* p = entityRecord()->payload;
      tracker.width = doubleAt(p, kWidthOffset);
      tracker.sideFlag = byteAt(p, g->sideOffset);
      tracker.referenceCode = byteAt(p, g->referenceOffset);
      tracker.structureNumber = int32At(p, g->structureOffset);
    };
    // The constructor received only the width and structure number; this adds the side and
    // reference before the first prompt.
    readParams();
    do {
      // The same callback goes to getPoint, so a re-read during the prompt updates this tracker. A
      // point without a host wall does not count, and the prompt is repeated.
      answerPlacement(tracker, [&] { return getPoint(prompt, g->options, keywords, &tracker, readParams); });
    } while (!tracker.placed() || tracker.hostWall().isNull());
    // Each element gets its own undo step, opened only after the prompt has succeeded.
    startUndoStep();
    // Takes the record as it stands now, including whatever was re-read during the prompt.
    OdDbEntityPtr element = g->create(entityRecord()->payload, tracker.position(), param().levelId,
                                      tracker.hostWall(), layer);
    appendToLevel(element.get());
    closeUndoStep();
  }
}
