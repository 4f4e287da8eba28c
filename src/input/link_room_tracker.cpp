/*
 * Finds the candidate room under the cursor and paints one storey's candidates into the viewport.
 * Each cursor move rereads the host's option byte to pick the active list, stores the hovered
 * index in the shared link state and invalidates the preview; drawing then only reads that state.
 * The chosen index is read here but set elsewhere. Options and state are kept as plain pointers,
 * so both must outlive the tracker.
 */
#include "input/link_room_tracker.h"

#include "geometry/planar/boundary.h"
#include "geometry/planar/wall_edge_loop_operations.h"
#include "od/base/OdCmTransparency.h"
#include "od/ge/OdGeTol.h"
#include "od/gi/OdGiSubEntityTraits.h"
#include "od/gi/OdGiSubEntityTraitsSaver.h"
#include "od/gi/OdGiViewportDraw.h"

namespace {
constexpr OdUInt32 kStandardRegenDrawFlag = 0x10;
}  // namespace

OdDbObjectId RoomLinkState::List::chosenRoom() const {
  // An index outside the list, be it the initial -1 or one left from a longer list, gives the null
  // id instead of reading past the vector.
  if (chosen < 0 || chosen >= static_cast<std::int32_t>(candidates.size())) return OdDbObjectId();
  return candidates[static_cast<std::size_t>(chosen)].roomId;
}

bool isBelowListActive(const vhEntityOptions* options) {
  // Without an options record or its bytes the answer is false, which makes the list above active.
  return options != nullptr && options->options != nullptr && options->options[LinkRoomTracker::kActiveListByte] != 0;
}

LinkRoomTracker::LinkRoomTracker(const vhEntityOptions* options, RoomLinkState* state, double elevation,
                                 const OdCmEntityColor& candidateColour, const OdCmEntityColor& hoverColour,
                                 const OdCmEntityColor& chosenColour)
    : options_(options),
      state_(state),
      belowActive_(isBelowListActive(options)),
      elevation_(elevation),
      candidateColour_(candidateColour),
      hoverColour_(hoverColour),
      chosenColour_(chosenColour) {}

RoomLinkState::List& LinkRoomTracker::activeList() const { return belowActive_ ? state_->below : state_->above; }

const OdCmEntityColor& LinkRoomTracker::colourOf(std::int32_t index) const {
  const RoomLinkState::List& list = activeList();
  // Chosen is tested before hovered: with both at 2, candidate 2 keeps the chosen colour under the
  // cursor.
  if (index == list.chosen) return chosenColour_;
  if (index == list.hovered) return hoverColour_;
  return candidateColour_;
}

void LinkRoomTracker::setValue(const OdGePoint3d& point) {
  belowActive_ = isBelowListActive(options_);
  RoomLinkState::List& list = activeList();
  const OdGePoint2d p(point.x, point.y);
  // Reset first, so that a cursor outside every candidate leaves -1; the inactive list keeps its
  // own index.
  list.hovered = -1;
  for (std::size_t i = 0; i < list.candidates.size(); ++i) {
    const std::shared_ptr<Boundary>& region = list.candidates[i].region;
    if (!region) continue;
    // The later of overlapping candidates wins.
    const std::vector<Triangle2D>& triangles = region->netRegion().triangles;
    bool hit = trianglesHoldPoint(triangles, p);
    // A region without triangles has no area to hit, so only then do its edges count.
    if (!hit && triangles.empty()) hit = region->isPointOnEdges(p, OdGeContext::gTol);
    if (hit) list.hovered = static_cast<std::int32_t>(i);
  }
  invalidate();
}

void LinkRoomTracker::subViewportDraw(OdGiViewportDraw* vd) const {
  OdGiSubEntityTraits& traits = vd->subEntityTraits();
  OdGiGeometry& geometry = vd->geometry();
  const RoomLinkState::List& list = activeList();
  for (std::size_t i = 0; i < list.candidates.size(); ++i) {
    const std::shared_ptr<Boundary>& region = list.candidates[i].region;
    if (!region) continue;
    const Boundary::Region& pruned = region->netRegion();
    const OdCmEntityColor& colour = colourOf(static_cast<std::int32_t>(i));
    OdGiSubEntityTraitsSaver saved(&traits);
    traits.setTrueColor(colour);
    traits.setTransparency(OdCmTransparency(kFillAlpha));
    traits.setFillType(kOdGiFillAlways);
    if (vd->regenType() == kOdGiStandardDisplay) traits.setDrawFlags(traits.drawFlags() | kStandardRegenDrawFlag);
    drawTrianglesAsShell(geometry, pruned.triangles, elevation_, colour);
    // The outline is drawn opaque; it would otherwise take over the fill's alpha of 125.
    traits.setTransparency(OdCmTransparency(OdUInt8(255)));
    drawWallEdgeLoops(geometry, pruned.loops, elevation_, false);
  }
}
