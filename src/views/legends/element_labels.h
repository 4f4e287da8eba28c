#pragma once
// The labels of the building elements of a storey (walls, windows, curtain walls, opaque modules,
// skylights, doors and thermal bridges): each element of a label kind that is switched on, whose
// structure is present and not excluded, carries one VhLabelLegendObj showing one or two lines
// about its structure. A label the user moved keeps its place and leader; one the user erased
// stays away (label state 2) until an update forces the relabel.

#include <array>
#include <optional>

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"
#include "vhcad/vh_legends.h"

class OdDbDatabase;
class OdDbMLeader;
class VhLabelLegendObj;
class VhSelectableObj;

// The label kind of an element, none for classes without labels.
std::optional<int> elementLabelKind(const VhSelectableObj& element);

struct ElementStructure {
  int number = -1;
  int kind = 0;
};
ElementStructure getElementStructure(const VhSelectableObj& element);

// The value of one property code of the element's structure ("XXX" without a structure number).
OdString elementPropertyText(const VhSelectableObj& element, int code);
// The one or two lines of a label of the kind.
OdString elementLabelText(const LegendLayoutData& record, int kind, const VhSelectableObj& element);

// The styles of one update: each kind's multileader style (with its tag block), layer and tag
// block are made once per update and reused for every label of the kind.
class LabelStyles {
public:
  LabelStyles(OdDbDatabase* db, const LegendLayoutData& record) : db_(db), record_(record) {}
  struct Kind {
    OdDbObjectId style, layer, block, definition;
  };
  const Kind& of(int kind);

private:
  OdDbDatabase* db_;
  const LegendLayoutData& record_;
  std::array<std::optional<Kind>, 7> kinds_;
};

// Also used for the plain multileader of the label preview.
void setupLabelLeader(OdDbMLeader& label, LabelStyles& styles, int kind);
void setLabelLeaderText(OdDbMLeader& label, const OdDbObjectId& definition, const OdString& text);

// Creates, updates or erases the element's label; opens the element for write only to change it.
void updateLegendLabel(const OdDbObjectId& elementId, const LegendLayoutData& record, LabelStyles& styles);
// Every element of the level: those whose label the user erased only when forced.
void updateLevelLegendLabels(const OdDbObjectId& levelId, const LegendLayoutData& record, bool forceAll);
