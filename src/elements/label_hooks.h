#pragma once
// The label an element may carry is a legend entity of the views, which sit above the elements:
// the views tell the elements which objects are labels and write a label's plain entities. Until
// they do, no object is a label.

class OdDbDatabase;
class OdDbObject;

struct VhLabelHooks {
  bool (*isLabel)(const OdDbObject* object) = nullptr;
  // Writes the label's plain entities into the target database's model space.
  bool (*exportLabel)(const OdDbObject* label, OdDbDatabase* target, int displayMode) = nullptr;
  // Moves the arrow of the element's label back onto the modified element.
  void (*followElement)(const OdDbObject* element) = nullptr;
};

// Installs the hooks (all null: no labels); the previous ones are returned.
VhLabelHooks setLabelHooks(const VhLabelHooks& hooks);
bool isLabelObject(const OdDbObject* object);
bool exportLabelObject(const OdDbObject* label, OdDbDatabase* target, int displayMode);
void followLabelElement(const OdDbObject* element);
