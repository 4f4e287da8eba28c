// Runtime classes of the graphics interfaces.

#include "od/gs/OdAbstractViewPE.h"
#include "od/gs/OdDbAbstractViewportData.h"
#include "od/gs/OdGsDevice.h"
#include "od/gs/OdGsLayoutHelper.h"
#include "od/gs/OdGsModel.h"
#include "od/gs/OdGsView.h"
#include "od/rx/OdRxDefineMembers.h"

// Gives the abstract graphics interfaces their runtime-class members, each line naming a class and
// its parent. Parents stand above the classes derived from them: OdGsDevice, then
// OdGsLayoutHelper, then OdGsPaperLayoutHelper.
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsView, OdRxObject);
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsDevice, OdRxObject);
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsModel, OdRxObject);
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsLayoutHelper, OdGsDevice);
ODRX_NO_CONS_DEFINE_MEMBERS(OdGsPaperLayoutHelper, OdGsLayoutHelper);
ODRX_NO_CONS_DEFINE_MEMBERS(OdAbstractViewPE, OdRxObject);
ODRX_NO_CONS_DEFINE_MEMBERS(OdDbAbstractViewportData, OdAbstractViewPE);
