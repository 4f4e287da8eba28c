#pragma once
// One answer at a placement prompt whose tracker also places by a typed distance (the openings and
// the thermal bridges): the answered point goes to the tracker's setValue, not the cursor's last
// place, since typed coordinates are answers too; text with a leading number places the element
// that far along its wall (placeAtDistance); a word, or the Delete key, is no distance (read as 0
// it would put the element at the wall's end) and asks again. Empty input leaves as thrown.

#include "input/typed_number.h"
#include "od/ed/OdEdCancel.h"

template <class Tracker, class Ask>
void answerPlacement(Tracker& tracker, const Ask& ask) {
  while (true) {
    try {
      tracker.setValue(ask());
      return;
    } catch (const OdEdOtherInput& typed) {
      if (dynamic_cast<const OdEdEmptyInput*>(&typed) != nullptr) throw;
      bool hasNumber = false;
      const double distance = readTypedNumber(typed.string(), &hasNumber);
      if (!hasNumber) continue;
      tracker.placeAtDistance(distance);
      return;
    }
  }
}
