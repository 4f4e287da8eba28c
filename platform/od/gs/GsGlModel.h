#pragma once
// The device's graphics model: its render type, a generation counter for changes that may touch
// any of its drawables, a stamp per root drawable told of a change of its own, and per persistent
// drawable nested in a root (an entity of a block drawn as a root) the stamps of its last changes
// with a generation that moves with each. Views record a root of the model again when any of
// these moved on since they recorded it; what a nested drawable drew may be kept while neither
// it nor what it drew from changed.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "od/base/OdTypes.h"
#include "od/gi/OdGiDrawable.h"
#include "od/gs/OdGsModel.h"

class GsGlModel : public OdGsModel {
public:
  void setRenderType(RenderType renderType) override { m_renderType = renderType; }
  RenderType renderType() const override { return m_renderType; }
  void setVisualStyle(OdDbStub* visualStyleId) override {
    m_visualStyle = visualStyleId;
    ++m_generation;
  }
  OdDbStub* visualStyle() const override { return m_visualStyle; }
  void invalidate(InvalidationHint) override { ++m_generation; }
  void invalidate(OdGsView*) override { ++m_generation; }
  // Without a parent the drawable is taken for a root of its own: only its record goes. A
  // persistent drawable inside another is told apart by its id; any other drawable inside
  // another may sit anywhere in a root, so every root of the model goes.
  void onModified(OdGiDrawable* pModified, OdGiDrawable* pParent) override { changed(pModified, pParent, true); }
  void onGraphicsModified(OdGiDrawable* pModified, OdGiDrawable* pParent) override {
    changed(pModified, pParent, false);
  }
  void onAdded(OdGiDrawable* pAdded, OdGiDrawable* pParent) override { changed(pAdded, pParent, true); }
  void onErased(OdGiDrawable* pErased, OdGiDrawable* pParent) override { changed(pErased, pParent, true); }
  void setEveryChangeReported(bool reported) override { m_everyChangeReported = reported; }
  bool everyChangeReported() const override { return m_everyChangeReported; }

  // Moves on with every change that may touch any drawable of the model.
  OdUInt64 generation() const { return m_generation; }
  // Moves on with every change reported of the root drawable itself (0 before the first).
  OdUInt64 stampOf(const OdGiDrawable* root) const {
    auto it = m_rootStamps.find(root);
    return it == m_rootStamps.end() ? 0 : it->second;
  }
  // Moves on with every change reported of a persistent drawable inside a root.
  OdUInt64 nestedGeneration() const { return m_nestedGeneration; }
  // The last stamp given out: a record made now is newer than every change stamped so far.
  OdUInt64 lastStamp() const { return m_stamps; }
  // The stamp of the last change reported of the nested persistent drawable with this id: of any
  // change (its drawing may differ), or only of those that others may draw from (0: none).
  OdUInt64 drawnStampOf(OdDbStub* id) const {
    auto it = m_nestedStamps.find(id);
    return it == m_nestedStamps.end() ? 0 : it->second.drawn;
  }
  OdUInt64 dataStampOf(OdDbStub* id) const {
    auto it = m_nestedStamps.find(id);
    return it == m_nestedStamps.end() ? 0 : it->second.data;
  }
  // The ids of the nested persistent drawables with a change stamped after `stamp` (drawn: of any
  // change; data: of those others may draw from), each sorted; false when more than `most` of
  // them changed or the changes of that time are no longer told apart.
  bool nestedChangesSince(OdUInt64 stamp, std::size_t most, std::vector<OdDbStub*>& drawn,
                          std::vector<OdDbStub*>& data) const {
    drawn.clear();
    data.clear();
    if (stamp < m_logFrom) return false;
    auto it = std::upper_bound(m_log.begin(), m_log.end(), stamp,
                               [](OdUInt64 s, const Change& c) { return s < c.stamp; });
    if (static_cast<std::size_t>(m_log.end() - it) > most) return false;
    for (; it != m_log.end(); ++it) {
      drawn.push_back(it->id);
      if (it->data) data.push_back(it->id);
    }
    for (std::vector<OdDbStub*>* ids : {&drawn, &data}) {
      std::sort(ids->begin(), ids->end());
      ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }
    return true;
  }

private:
  struct NestedStamps {
    OdUInt64 drawn = 0;
    OdUInt64 data = 0;
  };
  void changed(const OdGiDrawable* drawable, const OdGiDrawable* parent, bool data) {
    if (drawable == nullptr) {
      ++m_generation;
    } else if (parent == nullptr) {
      m_rootStamps[drawable] = ++m_stamps;
    } else if (OdDbStub* id = drawable->isPersistent() ? drawable->id() : nullptr; id != nullptr) {
      NestedStamps& s = m_nestedStamps[id];
      s.drawn = ++m_stamps;
      if (data) s.data = s.drawn;
      ++m_nestedGeneration;
      // The recent changes in order, for a view to tell at once what changed since it recorded;
      // the older half goes when the log is full.
      if (m_log.size() >= kLogSize) {
        m_logFrom = m_log[kLogSize / 2 - 1].stamp;
        m_log.erase(m_log.begin(), m_log.begin() + kLogSize / 2);
      }
      m_log.push_back({s.drawn, id, data});
    } else {
      ++m_generation;
    }
  }

  RenderType m_renderType = kMain;
  OdDbStub* m_visualStyle = nullptr;
  bool m_everyChangeReported = false;
  OdUInt64 m_generation = 1;
  OdUInt64 m_nestedGeneration = 0;
  OdUInt64 m_stamps = 0;
  // Keys are only compared, never followed: a drawable gone leaves a stale entry behind.
  std::unordered_map<const OdGiDrawable*, OdUInt64> m_rootStamps;
  std::unordered_map<OdDbStub*, NestedStamps> m_nestedStamps;
  struct Change {
    OdUInt64 stamp;
    OdDbStub* id;
    bool data;
  };
  static constexpr std::size_t kLogSize = 4096;
  std::vector<Change> m_log;  // the nested changes stamped after m_logFrom, in stamp order
  OdUInt64 m_logFrom = 0;
};
