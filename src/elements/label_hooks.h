#pragma once
// The label an element may carry is a legend entity of the views, which sit above the elements:
// the views tell the elements which objects are labels and write a label's plain entities. Until
// they do, no object is a label.

#include "od/db/OdDbObjectId.h"

class OdDbDatabase;
class OdDbObject;

struct VhLabelHooks {
  bool (*isLabel)(const OdDbObject* object) = nullptr;
  // Writes the label's plain entities into the target database's model space.
  bool (*exportLabel)(const OdDbObject* label, OdDbDatabase* target, int displayMode) = nullptr;
  // Moves the arrow of the element's label back onto the modified element.
  void (*followElement)(const OdDbObject* element) = nullptr;
  // The storey a label or table legend stands on; null for any other object.
  OdDbObjectId (*legendLevel)(const OdDbObject* object) = nullptr;
};

// Inside the scope (on this thread) the edits of elements change only which label they carry:
// nothing a storey reads of them changes, so its reactor lets them by and the label follows.
// Labelling a storey's thousand walls must not rebuild its wall graph a thousand times.
class LabelLinkEditScope {
public:
  LabelLinkEditScope();
  ~LabelLinkEditScope();
  LabelLinkEditScope(const LabelLinkEditScope&) = delete;
  LabelLinkEditScope& operator=(const LabelLinkEditScope&) = delete;

private:
  bool saved_;
};
bool insideLabelLinkEdit();

// Installs the hooks (all null: no labels); the previous ones are returned.
VhLabelHooks setLabelHooks(const VhLabelHooks& hooks);
bool isLabelObject(const OdDbObject* object);
bool exportLabelObject(const OdDbObject* label, OdDbDatabase* target, int displayMode);
void followLabelElement(const OdDbObject* element);
// The storey of a label or table legend; null for other objects and while no hook is bound.
OdDbObjectId legendLevelOf(const OdDbObject* object);
