#pragma once
// VhGripManager: the grips of the working selection in the plan view. It shows every grip the
// selected entities offer (none when the selection holds more entities than the grip object
// limit), lights the grips under the idle cursor, and takes a click on a grip: the grips there
// turn hot, a door's or window's flip grip flips its element, a multi-mode grip opens its menu,
// and otherwise the hot grips are stretched through a point input of which the manager is the
// tracker (a preview clone per entity, a live dimension for walls, openings and thermal bridges,
// a typed length or angle), applied with one undo record or left untouched on cancel. Its
// database reactor keeps the grips in step with edits of the selected entities. One manager
// lives in each document's drawing aids.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "od/base/OdCmEntityColor.h"
#include "od/db/OdDbDatabaseReactor.h"
#include "od/db/OdDbGripDataPtrArray.h"
#include "od/db/OdDbObjectId.h"
#include "od/ed/OdDbFullSubentPath.h"
#include "od/ed/OdDbGripData.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ents/OdDbAlignedDimension.h"
#include "od/ge/OdGePoint3d.h"
#include "od/gi/OdGiDrawableImpl.h"
#include "od/rx/OdSmartPtr.h"

class OdDbCommandContext;
class OdDbDatabase;
class OdDbEntity;
class OdDbSelectionSet;
class OdGsLayoutHelper;
class OdGsModel;
class OdGsView;
class VhGripManager;

// One grip as the manager shows it: the entity's grip record (null for a grip of the entity's
// plain point list), its point, its status (a draw type: 0 warm, 1 hover, 2 hot, 3 drag image)
// and whether another grip at the same point is drawn instead (invisible) or shares it (shared).
class VhGripData : public OdGiDrawableImpl<OdGiDrawable> {
public:
  static OdSmartPtr<VhGripData> make(const OdDbObjectId& entityId, const OdDbGripDataPtr& data,
                                     const OdGePoint3d& point, VhGripManager* owner);
  ~VhGripData() override;

  OdDbGripDataPtr data() const { return data_; }
  OdDbObjectId entityId() const;
  const OdDbFullSubentPath& path() const { return path_; }
  // Where the grip is drawn: its record's alternate base point or its point, moved by the drag
  // when it is a drag image whose record asks to be drawn at the dragged point (then true).
  bool drawPoint(OdGePoint3d& point) const;

  OdUInt32 setAttributes(OdGiDrawableTraits* traits) const override;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void viewportDraw(OdGiViewportDraw* vd) const override;

  int status = 0;
  bool invisible = false;
  bool shared = false;
  OdGePoint3d point;

private:
  OdDbGripDataPtr data_;
  OdDbFullSubentPath path_;
  VhGripManager* owner_ = nullptr;
};
using VhGripDataPtr = OdSmartPtr<VhGripData>;
using VhGripDataArray = std::vector<VhGripDataPtr>;

// The grips of one entity.
struct VhGripEntry {
  VhGripDataArray grips;
};

// One entity taking part in a stretch: its preview clone (null when the entity refuses to be
// cloned for dragging) with the dragged grips moved.
class VhGripDrag : public OdGiDrawableImpl<OdGiDrawable> {
public:
  static OdSmartPtr<VhGripDrag> make(const OdDbObjectId& entityId, VhGripManager* owner);

  const OdDbObjectId& entityId() const { return entityId_; }
  OdDbEntity* previewClone() const;
  // The indices, in the manager's grips of the entity, of the grips being dragged; false when
  // one of the entity's grips has no record.
  bool draggedGripIndices(std::vector<int>& indices) const;
  void refreshClone();
  void previewAt(const OdGePoint3d& point);
  void applyAt(const OdGePoint3d& point);
  void abortDrag();

  OdUInt32 setAttributes(OdGiDrawableTraits* traits) const override;
  bool worldDraw(OdGiWorldDraw* wd) const override;
  void viewportDraw(OdGiViewportDraw* vd) const override;

private:
  bool isEntityRecord(const OdDbGripDataPtr& record) const;

  OdDbObjectId entityId_;
  OdSmartPtr<OdDbEntity> clone_;
  VhGripManager* owner_ = nullptr;
};
using VhGripDragPtr = OdSmartPtr<VhGripDrag>;

class VhGripDbReactor : public OdDbDatabaseReactor {
public:
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
  void objectModified(const OdDbDatabase* db, const OdDbObject* object) override;
  void objectErased(const OdDbDatabase* db, const OdDbObject* object, bool erased = true) override;
  // A null object, one that is notifying, or one that is no entity.
  static bool isIgnored(const OdDbObject* object);

  VhGripManager* manager = nullptr;
};

class VhGripManager : public OdEdPointDefTracker {
public:
  // The prompt key of the stretch's point input.
  static constexpr char kStretchPromptKey[] = "strVhCadStreatchPoint";
  // The point options of the stretch modes.
  static constexpr int kPlainOptions = 3;
  static constexpr int kWallOptions = 1155;
  static constexpr int kGuestOptions = 1091;
  static constexpr int kRoomOptions = 67;
  // Grips within this distance of each other are one (shared) grip; a click takes every grip
  // within kClickTolerance of the first one hit.
  static constexpr double kSharedTolerance = 1e-6;
  static constexpr double kClickTolerance = 1e-4;

  VhGripManager();
  ~VhGripManager() override;
  VhGripManager(const VhGripManager&) = delete;
  VhGripManager& operator=(const VhGripManager&) = delete;

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // Binds the manager to the plan view's device (a layout device, else eNotThatKindOfClass), the
  // drawing aids' model and the command context; reads the grip settings of the drawing's host
  // services and makes the stretch dimension in "VhDimStyle".
  void attach(OdGsLayoutHelper* device, OdGsModel* model, OdDbCommandContext* context);
  // Drops every grip and lets go of the device, the context and the reactor.
  void detach();
  bool isAttached() const { return context_ != nullptr; }

  // The grips follow the set: entities that left it lose theirs, new members get theirs.
  void syncWithSelection(OdDbSelectionSet* selection);
  void rebuildEntityGrips(const OdDbObjectId& id);
  void dropEntityGrips(const OdDbObjectId& id, bool notifyDone);
  void resolveSharedGrips();
  // The grips within gripSize pixels of the device pixel, with every grip at the first one's
  // point.
  VhGripDataArray gripsAtScreenPoint(std::int32_t x, std::int32_t y) const;
  bool hoverAt(std::int32_t x, std::int32_t y);
  bool clearHover();
  // A click: true when grips took it (made hot, flipped, a menu, a stretch).
  bool clickAt(std::int32_t x, std::int32_t y, bool toggle);
  // The first hot grip with a menu handler that asks for it opens the handler's menu at the
  // client pixel; true when a menu was shown.
  bool runGripMenu(const VhGripDataArray& hotGrips, std::int32_t x, std::int32_t y);

  void addGripToViews(OdGiDrawable* grip);
  void removeGripFromViews(OdGiDrawable* grip);
  void invalidate(OdGiDrawable* drawable);
  double pixelSizeInActiveView() const;
  OdGeVector3d currentViewDirection() const;
  OdGePoint3d projectToUcsPlane(const OdGePoint3d& point, const OdGePoint3d& base) const;
  void setDeviceDragFlag(bool on);
  // The start of a stretch without its point input: the hot grips become drag images, a drag per
  // entity, the base point and the mode from the first located grip. endDrags ends it (the
  // dragged entities' grips rebuilt when asked).
  void startDrags(const VhGripDataArray& hot, const VhGripDataArray& located);
  void endDrags(bool rebuild);

  // --- the stretch's tracker
  void setValue(const OdGePoint3d& point) override;
  OdGePoint3d basePoint() const override { return basePoint_; }
  int addDrawables(OdGsView* gsView) override;
  void removeDrawables(OdGsView* gsView) override;

  // --- state (read by the drawables and the tests)
  int gripSize() const { return gripSize_; }
  int gripObjectLimit() const { return gripObjectLimit_; }
  bool isDisabled() const { return disabled_; }
  const OdCmEntityColor& warmColor() const { return warmColor_; }
  const OdCmEntityColor& hoverColor() const { return hoverColor_; }
  const OdCmEntityColor& hotColor() const { return hotColor_; }
  const OdGePoint3d& lastPoint() const { return lastPoint_; }
  OdGsModel* model() const { return model_; }
  OdDbCommandContext* commandContext() const { return context_; }
  OdGsLayoutHelper* device() const { return device_.get(); }
  OdDbDatabase* database() const;
  // The grips of an entity (null when it has none).
  const VhGripEntry* entryOf(const OdDbObjectId& id) const;
  std::size_t entityCount() const { return gripsByEntity_.size(); }
  const VhGripDataArray& hoverGrips() const { return hoverGrips_; }
  bool dimensionActive() const { return dimensionActive_; }
  OdDbAlignedDimension* dimension() const { return dimension_.get(); }
  const std::vector<VhGripDragPtr>& drags() const { return drags_; }
  // The stretch's point options and anchor chosen at its start.
  int stretchOptions() const { return stretchOptions_; }
  const OdGePoint3d& anchor() const { return anchor_; }
  // While a stretch moves its entities, the edits they cause (of themselves or, through the
  // level model, of their neighbours) wait: a rebuild between two drags would take the dragged
  // grips' data from the drags still to come. True when the rebuild was put off.
  bool deferRebuild(const OdDbObjectId& id);
  // Every grip of the dictionary (tests, the shared-grip pass).
  VhGripDataArray allGrips() const;
  // The working selection the grips follow; replaced by tests that have no drawing aids.
  std::function<OdSmartPtr<OdDbSelectionSet>(OdDbCommandContext*)> selectionSource;
  // Tells the host the undo and redo state once a stretch has opened its undo record.
  std::function<void()> undoStateReport;

private:
  struct IdHash {
    std::size_t operator()(const OdDbObjectId& id) const;
  };
  friend class VhGripDrag;
  // The manager's own drawable: the drags' clones and the stretch dimension.
  class Drawable : public OdGiDrawableImpl<OdGiDrawable> {
  public:
    void addRef() override {}
    void release() override {}
    long numRefs() const override { return 1; }
    OdUInt32 setAttributes(OdGiDrawableTraits* traits) const override;
    bool worldDraw(OdGiWorldDraw*) const override { return false; }
    void viewportDraw(OdGiViewportDraw* vd) const override;
    VhGripManager* owner = nullptr;
  };

  OdGsView* activeView() const;
  void stretch(const VhGripDataArray& hot, const VhGripDataArray& located);
  void chooseStretchMode(const VhGripDataArray& located);
  OdGePoint3d typedPoint(const OdString& text) const;
  void applyPoint(const OdGePoint3d& point);

  OdSmartPtr<OdGsLayoutHelper> device_;
  OdDbCommandContext* context_ = nullptr;
  OdGsModel* model_ = nullptr;
  bool dimensionActive_ = false;
  OdDbAlignedDimensionPtr dimension_;
  bool disabled_ = false;
  std::unordered_map<OdDbObjectId, VhGripEntry, IdHash> gripsByEntity_;
  // Entities in the order their grips were made (the dictionary's iteration order).
  std::vector<OdDbObjectId> order_;
  VhGripDataArray hoverGrips_;
  OdGePoint3d basePoint_;
  OdGePoint3d lastPoint_;
  OdGePoint3d anchor_;
  bool angleInput_ = false;
  int stretchOptions_ = kPlainOptions;
  std::vector<VhGripDragPtr> drags_;
  bool deferring_ = false;
  std::vector<OdDbObjectId> deferred_;
  VhGripDbReactor reactor_;
  OdDbDatabase* reactorDb_ = nullptr;
  int gripSize_ = 5;
  int gripObjectLimit_ = 100;
  OdCmEntityColor warmColor_;
  OdCmEntityColor hoverColor_;
  OdCmEntityColor hotColor_;
  Drawable drawable_;
};
