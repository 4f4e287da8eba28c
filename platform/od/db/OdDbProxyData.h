#pragma once
// Filing of the kept bytes of a proxy: in the drawing file exactly as they were read, in
// snapshots and copies with their length in front.

#include <vector>

#include "od/db/OdDbDwgFiler.h"

inline void odDbProxyDataOut(OdDbDwgFiler* pFiler, const std::vector<OdUInt8>& data) {
  if (pFiler->filerType() != OdDb::kFileFiler) pFiler->wrUInt32(static_cast<OdUInt32>(data.size()));
  if (!data.empty()) pFiler->wrBytes(data.data(), static_cast<OdUInt32>(data.size()));
}

// Snapshots and copies only; the drawing reader hands the bytes over through setRawData.
OdResult odDbProxyDataIn(OdDbDwgFiler* pFiler, std::vector<OdUInt8>& data);
