/*
 * Lets the elements ask about labels and act on them through four function pointers installed from
 * a layer above. Each call loads its pointer once into a local, so the null test and the call use
 * the same function even if setLabelHooks swaps it in between. A separate flag, kept per thread,
 * marks edits that touch only label links.
 */
#include "elements/label_hooks.h"

#include <atomic>

namespace {
// Set once by the views at start-up, read from the drawing passes.
std::atomic<bool (*)(const OdDbObject*)> g_isLabel{nullptr};
std::atomic<bool (*)(const OdDbObject*, OdDbDatabase*, int)> g_exportLabel{nullptr};
std::atomic<void (*)(const OdDbObject*)> g_followElement{nullptr};
std::atomic<OdDbObjectId (*)(const OdDbObject*)> g_legendLevel{nullptr};
thread_local bool t_labelLinkEdit = false;
}  // namespace

// Keeping the former value lets scopes nest: an inner one restores true, and only the outermost
// ends the state.
LabelLinkEditScope::LabelLinkEditScope() : saved_(t_labelLinkEdit) { t_labelLinkEdit = true; }
LabelLinkEditScope::~LabelLinkEditScope() { t_labelLinkEdit = saved_; }
bool insideLabelLinkEdit() { return t_labelLinkEdit; }

// The returned set can be passed back to restore the former hooks.
VhLabelHooks setLabelHooks(const VhLabelHooks& hooks) {
  VhLabelHooks previous;
  previous.isLabel = g_isLabel.exchange(hooks.isLabel);
  previous.exportLabel = g_exportLabel.exchange(hooks.exportLabel);
  previous.followElement = g_followElement.exchange(hooks.followElement);
  previous.legendLevel = g_legendLevel.exchange(hooks.legendLevel);
  return previous;
}

bool isLabelObject(const OdDbObject* object) {
  const auto isLabel = g_isLabel.load();
  return object && isLabel && isLabel(object);
}

bool exportLabelObject(const OdDbObject* label, OdDbDatabase* target, int displayMode) {
  const auto exportLabel = g_exportLabel.load();
  // Answers true while no hook is bound, unlike isLabelObject, which then answers false.
  return exportLabel ? exportLabel(label, target, displayMode) : true;
}

void followLabelElement(const OdDbObject* element) {
  const auto follow = g_followElement.load();
  if (follow && element) follow(element);
}

OdDbObjectId legendLevelOf(const OdDbObject* object) {
  const auto legendLevel = g_legendLevel.load();
  return object && legendLevel ? legendLevel(object) : OdDbObjectId();
}
