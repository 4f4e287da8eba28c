#pragma once
// VhEntityCmd_res: what a command tells the command runner after it ran: whether to drop the
// command overlay of the edit view and whether to report a document change. A result made by
// its class's pseudo-constructor asks for both.

#include "od/rx/OdRxObject.h"

class VhEntityCmd_res : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(VhEntityCmd_res);

  bool clearViewOverlay = true;
  bool documentChanged = true;
};

using VhEntityCmd_resPtr = OdSmartPtr<VhEntityCmd_res>;
