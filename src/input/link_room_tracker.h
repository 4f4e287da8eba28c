#pragma once
// LinkRoomTracker: the preview of the room linking across storeys: the candidate rooms of the
// storey below or above (whichever list the host made active) filled in green, the one under the
// cursor in blue and the chosen one in red, each with its outline. It tells the linking which
// candidate lies under the cursor.

#include <cstdint>
#include <memory>
#include <vector>

#include "input/overlay_point_tracker.h"
#include "od/base/OdCmEntityColor.h"
#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdEdPointTracker.h"
#include "vhcad/vh_document.h"

class Boundary;

struct RoomLinkCandidate {
  OdDbObjectId roomId;
  OdString name;
  std::shared_ptr<Boundary> region;
};

// The candidate lists of the storeys below and above, and in each the candidate under the cursor
// and the one chosen (-1: none). The linking owns it; the tracker writes the hovered index.
struct RoomLinkState {
  struct List {
    std::vector<RoomLinkCandidate> candidates;
    std::int32_t hovered = -1;
    std::int32_t chosen = -1;
    // The chosen candidate's room; null for none.
    OdDbObjectId chosenRoom() const;
  };
  std::int32_t continueInput = 1;
  List below;
  List above;
};

class LinkRoomTracker : public OverlayPointTracker<> {
public:
  static constexpr OdUInt8 kFillAlpha = 125;
  // Option byte of the options record that makes the list below active (non-zero).
  static constexpr std::size_t kActiveListByte = 13;

  LinkRoomTracker(const vhEntityOptions* options, RoomLinkState* state, double elevation,
                  const OdCmEntityColor& candidateColour, const OdCmEntityColor& hoverColour,
                  const OdCmEntityColor& chosenColour);

  void setValue(const OdGePoint3d& point) override;

  // The list the host made active at the last cursor move.
  RoomLinkState::List& activeList() const;
  // The colour a candidate of the active list is drawn in.
  const OdCmEntityColor& colourOf(std::int32_t index) const;

protected:
  void subViewportDraw(OdGiViewportDraw* vd) const override;

private:
  const vhEntityOptions* options_;
  RoomLinkState* state_;
  bool belowActive_ = false;
  double elevation_;
  OdCmEntityColor candidateColour_, hoverColour_, chosenColour_;
};

// Whether the options record makes the list of the storey below active.
bool isBelowListActive(const vhEntityOptions* options);
