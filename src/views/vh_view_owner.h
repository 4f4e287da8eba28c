#pragma once
// VhViewOwner: what a view needs of the document that owns it. The views sit below the input aids
// and the document, so they see their owner only through this: the state of a waiting input
// request and the answers to it, the command line, the drawing's CAD settings, the host's
// document callbacks, the autosave check, and the drawing aids' part in a click or a picked point.
// The document implements it.

#include <cstdint>

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "od/ge/OdGeExtents3d.h"
#include "od/ge/OdGePoint3d.h"
#include "vhcad/vh_document.h"

class OdRxObject;
class VhViewBase;

class VhViewOwner {
public:
  // The input state: what a waiting request awaits.
  static constexpr std::int32_t kAwaitNothing = 0;
  static constexpr std::int32_t kAwaitPoint = 1;
  static constexpr std::int32_t kAwaitText = 2;
  // Input option: the point is to be taken as the view gives it, without projection.
  static constexpr int kOptionNoProjection = 2;
  // Input option of a point request that also accepts typed text.
  static constexpr int kOptionAcceptsText = 1024;
  // The keyword the Delete key answers a waiting request with.
  static constexpr char16_t kDeleteKeyword[] = u"VHDELETE";

  // --- a waiting request and the answers a view gives it (each ends the wait)
  virtual std::int32_t inputState() const = 0;
  virtual int inputOptions() const = 0;
  virtual std::uint8_t textInputFlag() const = 0;
  virtual void answerPoint(const OdGePoint3d& point) = 0;
  virtual void answerText(const OdString& text) = 0;
  virtual void answerEnter() = 0;

  // --- commands: runs a command line; Escape cancels a waiting request or clears the selection
  virtual bool runCommand(const OdString& line, OdRxObject* param = nullptr) = 0;
  virtual void cancelCommand() = 0;
  // Saves once the autosave interval has passed and nothing runs or waits.
  virtual void autoSave() = 0;

  // --- the drawing aids (working selection, snap, ortho) of the owner's edit view
  // Selection and grip handling of a click while no command waits; true when the views need a
  // refresh.
  virtual bool leftClickAids(std::int32_t buttonState, std::int32_t x, std::int32_t y, std::uint8_t shift,
                             std::uint8_t control) = 0;
  // Applies ortho (and snap) to a point being picked, from the base point.
  virtual bool constrainPoint(OdGePoint3d& point, const OdGePoint3d* basePoint, int options) = 0;
  // The idle cursor at a device pixel: the grips under it light up; true when that changed.
  virtual bool hoverAids(std::int32_t x, std::int32_t y) {
    (void)x, (void)y;
    return false;
  }

  // --- the owner's views and drawing
  virtual void refreshViews() = 0;
  // Detaches and deletes one of the owner's views; nothing for a view it does not hold.
  virtual void destroyView(VhViewBase* view) = 0;
  // Makes the view the edit view: the drawing aids are attached to it.
  virtual void setEditView(VhViewBase* view) = 0;
  // The drawing's CAD settings object (null when it has none).
  virtual OdDbObjectId settingsId() const = 0;
  virtual const DocumentCallbacks& callbacks() const = 0;
  // The extents of what the drawing shows (the building's, in a building document); an error
  // result when there is nothing to frame.
  virtual OdResult getExtents(OdGeExtents3d& extents) = 0;
  // Records that the storeys' backgrounds must be drawn again (a new device draws everything
  // afresh); nothing in a drawing without storeys.
  virtual void markBackgroundsModified() {}

  // --- host calls: a view export holds its owner while it runs, so that the host may destroy the
  // owner (or the view) from any callback; what it destroyed goes when the last hold ends. The
  // release may delete the owner: nothing may use it afterwards.
  virtual void holdForHostCall() = 0;
  virtual void releaseAfterHostCall() = 0;

protected:
  ~VhViewOwner() = default;
};
