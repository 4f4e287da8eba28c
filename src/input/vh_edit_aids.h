#pragma once
// VhEditAids: the drawing aids of one document (a member object of the document): the working
// selection with its grips, object snap, object tracking and ortho, attached to the document's
// edit view while it has one. Every operation is harmless while nothing is attached.

#include <cstdint>

#include "od/db/OdDbObjectId.h"
#include "input/vh_grip_manager.h"
#include "input/vh_osnap_manager.h"
#include "input/vh_otrack_manager.h"
#include "od/ge/OdGePoint3d.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdDbCommandContext;
class OdDbSelectionSet;
class OdEdInputTracker;
class OdGsLayoutHelper;
class OdGsModel;
class OdGsView;
class OdSelectionSet;
class VhCadSettings;
class VhViewOwner;
class VhViewBase;

// The key under which the command context keeps the working selection.
inline constexpr char16_t kVhWorkingSelectionKey[] = u"VhCadEngineWorkingSelectionSet";
// The key under which the command context names the drawing aids attached to it.
inline constexpr char16_t kVhEditAidsKey[] = u"VhCadEngineEditAids";

// The working selection of a command context: null for a null context; an empty set is made and
// stored when there is none. Something else under the key raises eNotThatKindOfClass.
OdSmartPtr<OdDbSelectionSet> getWorkingSelectionSet(OdDbCommandContext* context);
// Stores the set under the key and does nothing else (no highlighting).
void setWorkingSelectionSet(OdDbCommandContext* context, OdDbSelectionSet* selection);

class VhEditAids;
// The drawing aids attached to the command context (a command finds its document's aids so);
// null for a null context or none attached.
VhEditAids* editAidsOf(OdDbCommandContext* context);

class VhEditAids {
public:
  VhEditAids();
  ~VhEditAids();
  VhEditAids(const VhEditAids&) = delete;
  VhEditAids& operator=(const VhEditAids&) = delete;

  // Links the aids to the document, the view (its device and active graphics view) and the
  // command context, and sets up the grips there.
  void attachView(VhViewOwner* document, VhViewBase* view, OdDbCommandContext* context);
  // Detaches everything attachView linked; harmless when nothing is attached.
  void refreshGrips();

  // Option bit of a point request: no grid snap, object snap or tracking (ortho still applies).
  static constexpr int kNoSnapOption = 0x40;

  // Applies ortho, grid snap, object snap and object tracking to a point being picked, from the
  // base point, and keeps the ortho line from the base to the point's ortho end; true when the
  // point changed.
  bool constrainPoint(OdGePoint3d& point, const OdGePoint3d* basePoint, int options);
  // A device pixel as a world point of the attached view; (x, y, 0) unchanged while detached.
  OdGePoint3d screenToWorld(std::int32_t x, std::int32_t y) const;
  // A click while no command waits: button 1 picks the element under the pixel (the one of
  // lowest selection priority number; a selected one deselects everything) or, on empty space
  // or with a modifier, runs a window selection from it that takes out of (remove) or adds to
  // (add) the working selection; button 3 deselects. False when an error ended the selection.
  bool leftClick(std::int32_t buttonState, std::int32_t x, std::int32_t y, std::uint8_t removeModifier,
                 std::uint8_t addModifier);
  // Options of the click's selection: the clicked point first, one pass, the result left
  // highlighted, any space; with the remove modifier, picks leave the result.
  static constexpr int kClickSelectionOptions = 201;
  static constexpr int kClickRemoveOption = 32;
  // Half the side of the box a click picks in, in drawing units.
  static constexpr double kQuickPickHalfBox = 0.001;
  OdGsView* activeGsView() const;
  // The idle cursor over the view lights the grips under it.
  bool hoverAt(std::int32_t x, std::int32_t y);

  // The snap, tracking and ortho drawables of a waiting point request: added to the graphics
  // view with the aids' own model while the request waits, erased after it. The tracker is
  // remembered as snap-aware when it is one.
  void beginPointInput(OdGsView* gsView, OdEdInputTracker* tracker);
  void endPointInput(OdGsView* gsView);

  bool isOrthoOn() const;
  bool isOSnapOn() const;
  bool isOTrackOn() const;
  void setOrthoOn(std::int32_t on);
  void setWallAdvancedSnapOn(std::int32_t on);
  // The aperture in pixels (10 without settings) and the snap masks (modes by their number,
  // objects by their snap kind; none without settings).
  std::uint8_t aperture() const;
  OdUInt32 snapModeMask() const;
  OdUInt32 snapObjectMask() const;
  // Forgets the snap point, the centres seen and the tracking points (object snap switched).
  void resetSnap();

  // Shows the set's entities selected and keeps it as the working selection (the previous one
  // is shown unselected first).
  void setWorkingSelection(OdSelectionSet* selection);
  // Makes a set of the one entity the working selection (nothing without a context).
  void selectEntity(const OdDbObjectId& id);
  // Shows the working selection unselected and replaces it by an empty set; true when at least
  // one of its entities could be opened.
  bool clearWorkingSelection();

  VhViewOwner* document() const { return document_; }
  VhViewBase* view() const { return view_; }
  OdDbCommandContext* commandContext() const { return context_; }
  OdGsModel* overlayModel() const;
  OdEdInputTracker* snapAwareTracker() const { return snapAwareTracker_; }
  VhOSnapManager& snapManager() { return snap_; }
  VhGripManager& gripManager() { return grips_; }

private:
  OdSmartPtr<VhCadSettings> openSettings(bool forWrite) const;
  // True when the click picked something (and the working selection was set from it).
  bool quickPick(OdGsView& gsView, const OdGePoint3d& point);
  bool selectInteractively(const OdGePoint3d& point, bool removing, bool adding);
  void forgetContextLink();

  VhViewOwner* document_ = nullptr;
  VhViewBase* view_ = nullptr;
  OdGsLayoutHelper* device_ = nullptr;
  OdGsView* gsView_ = nullptr;
  OdDbCommandContext* context_ = nullptr;
  OdEdInputTracker* snapAwareTracker_ = nullptr;
  OdSmartPtr<OdGsModel> overlayModel_;
  // What the context keeps under kVhEditAidsKey while the aids are attached; it forgets the
  // aids when they detach or go.
  OdRxObjectPtr contextLink_;
  VhOSnapManager snap_;
  VhOrthoTracker ortho_;
  VhGripManager grips_;
  // The view the snap, tracking and ortho drawables were added to for the waiting point input.
  OdGsView* inputView_ = nullptr;
};

// Moves a coordinate to the nearest multiple of the spacing (halves away from zero); a spacing
// of 0 (or less) leaves it alone.
double snapToGrid(double value, double spacing);
