#pragma once
// The array types of the grip protocol of entities: grip records are shared between the entity
// that makes them and the grip manager that shows them.

#include <memory>

#include "od/base/OdArray.h"

class OdDbGripData;
using OdDbGripDataPtr = std::shared_ptr<OdDbGripData>;
using OdDbGripDataPtrArray = OdArray<OdDbGripDataPtr>;
using OdDbVoidPtrArray = OdArray<void*>;
