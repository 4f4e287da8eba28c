#include "elements/vh_grip_app_data.h"

#include "od/rx/OdRxDefineMembers.h"
#include "od/rx/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(VhGripAppData, OdRxObject, VhGripAppData::pseudoConstructor);
ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(VhGripAppData);

namespace {

// The record owns its data: the reference taken here is released with the record.
OdDbGripDataPtr gripWith(const OdGePoint3d& point, VhGripAppDataPtr data) {
  auto release = [](OdDbGripData* grip) {
    if (auto* owned = static_cast<OdRxObject*>(grip->appData())) owned->release();
    delete grip;
  };
  OdDbGripDataPtr grip(new OdDbGripData, release);
  grip->setGripPoint(point);
  grip->setAppDataOdRxClass(VhGripAppData::desc());
  grip->setAppData(data.detach());
  return grip;
}

VhGripAppDataPtr newData(int kind, int index) {
  // Made directly, not through the class: grips are asked for while the class table may still be
  // coming up.
  VhGripAppDataPtr data = OdRxObjectImpl<VhGripAppData>::createObject();
  data->kind = kind;
  data->index = index;
  return data;
}

}  // namespace

const VhGripAppData* gripAppDataOf(const OdDbGripData& grip) {
  if (!grip.appData() || !grip.appDataOdRxClass() || grip.appDataOdRxClass() != VhGripAppData::desc()) return nullptr;
  return static_cast<const VhGripAppData*>(static_cast<OdRxObject*>(grip.appData()));
}

OdDbGripDataPtr makeEntityGrip(const OdGePoint3d& point, int index, int kind) {
  return gripWith(point, newData(kind, index));
}

OdDbGripDataPtr makeOpeningGrip(const OdGePoint3d& point, int index, int mode, const OdGeVector3d& arrow) {
  VhGripAppDataPtr data = newData(VhGripAppData::kOpeningKind, index);
  data->mode = mode;
  data->arrowDirection = arrow;
  return gripWith(point, data);
}
