// The store's rows: one record's results written by a save, the host's kind-20 records read and
// their own values written, and the copies the building-data export leaves for the host.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/entity_data.h"
#include "shadows/store/shadow_sql.h"
#include "shadows/store/shadow_store.h"
#include "shadows/store/shadow_store_impl.h"
#include "vhcad/vh_building.h"
#include "win/WinDebugOutput.h"

namespace {

constexpr int kMonths = 12;
constexpr std::int64_t kWholeYear = 12;  // the month of rows carried over from version-0 stores
constexpr int kOctants = 8;

// Answers whether a settings row exists, not whether its range can be used. Without a row the
// caller's range stays as it was.
bool selectSettings(sqlite3* db, const char* sql, ShadowAzimuthRange& range) {
  ShadowStatement q(db, sql);
  if (!q.row()) return false;
  // The three values are taken at 64 bits so that isComputable judges what is really stored; the
  // casts to 32 bits below come only after it has agreed.
  const std::int64_t minimum = q.integer(0), maximum = q.integer(1), step = q.integer(2);
  if (!ShadowAzimuthRange::isComputable(minimum, maximum, step)) {
    // No computation stores such a range: the store is damaged, and sizing the records' arrays
    // by it would cost what no stored row holds. Its records read without sectors.
    OutputDebugStringW(u"Shadow store: the stored azimuth range is one no computation makes; the records are read "
                       u"without their sectors\n");
    range = ShadowAzimuthRange{};
    return true;
  }
  range.minimum = static_cast<std::int32_t>(minimum);
  range.maximum = static_cast<std::int32_t>(maximum);
  range.step = static_cast<std::int32_t>(step);
  return true;
}

// Expects update and insert to number their parameters alike: 1 the minimum, 2 the maximum, 3 the
// step. The settings stay one row because an insert happens only when the select found none.
void writeRange(sqlite3* db, const char* select, const char* update, const char* insert,
                const ShadowAzimuthRange& range) {
  bool exists = false;
  {
    // The inner block finalizes the select before the same table is written.
    ShadowStatement q(db, select);
    exists = q.row();
  }
  ShadowStatement(db, exists ? update : insert).bind(1, range.minimum).bind(2, range.maximum).bind(3, range.step).finish();
}

// A malloc'ed array the host frees with the record; thrown away unless released.
struct HostArray {
  double* data = nullptr;
  HostArray() = default;
  // An allocation that fails throws bad_alloc, which guarded turns into a reported failure of the
  // running operation. Arrays already built are freed while the stack unwinds.
  explicit HostArray(std::size_t count, bool zeroed = false) {
    data = static_cast<double*>(zeroed ? std::calloc(count, sizeof(double)) : std::malloc(count * sizeof(double)));
    if (!data) throw std::bad_alloc();
  }
  ~HostArray() { std::free(data); }
  HostArray(const HostArray&) = delete;
  // Takes the other's array over and leaves the other empty, so that a variable declared empty can
  // be filled later from a temporary, as in yearSectors = HostArray(count).
  HostArray& operator=(HostArray&& other) noexcept {
    std::free(data);
    data = std::exchange(other.data, nullptr);
    return *this;
  }
  double* release() { return std::exchange(data, nullptr); }
};

// Frees what the slot held, then hands it the new array. An empty HostArray leaves the slot null,
// which is how the record says that it has no such values.
void replaceArray(double*& slot, HostArray& array) {
  std::free(slot);
  slot = array.release();
}

// The payload must start zeroed: readShadowData frees the arrays it finds there, so their pointers
// have to be null in a new record. The caller owns the result and gives it back through
// freeEntityData.
vhEntityData* newShadowRecord(std::uint64_t handle, std::uint64_t levelHandle, std::int32_t subId) {
  auto* record = static_cast<vhEntityData*>(std::calloc(1, sizeof(vhEntityData)));
  if (!record) return nullptr;
  auto* payload = static_cast<vhShadowData*>(std::calloc(1, sizeof(vhShadowData)));
  if (!payload) {
    std::free(record);
    return nullptr;
  }
  record->handle = handle;
  record->secondHandle = levelHandle;
  record->kind = VH_KIND_SHADOW_DATA;
  record->payload = payload;
  payload->subId = subId;
  return record;
}

// The caller gets an array of its own because the record it was read into is freed at the end of
// the call. Null stays null, so absent months remain absent.
double* copyOfTwelve(const double* values) {
  if (!values) return nullptr;
  auto* copy = static_cast<double*>(std::calloc(kMonths, sizeof(double)));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, values, kMonths * sizeof(double));
  return copy;
}

}  // namespace

// Opens no transaction of its own. replaceResults calls it inside one, and that is what removes
// the rows already written when a later row of the record fails.
bool VhShadowStore::writeShadowData(const ShadowRecordRows& record, const ShadowAzimuthRange& range) {
  return guarded("write results", false, [&](sqlite3* c) {
    ShadowStatement(c, shadow_sql::kInsertShadowData)
        .bind(1, record.handle)
        .bind(2, record.subId)
        .bind(3, std::int64_t{record.entityType})
        .bind(4, record.bearing)
        .bind(5, record.revealAngle)
        .finish();
    // Prepared once and run twelve times. SQLite refuses new bindings on a statement that has been
    // stepped and not reset, hence again() after each finish().
    ShadowStatement month(c, shadow_sql::kInsertMonth);
    for (int m = 0; m < kMonths; ++m) {
      month.bind(1, record.handle).bind(2, record.subId).bind(3, std::int64_t{m});
      month.bind(4, meanExternalSourceAngle(record, m, range)).bind(5, record.horizontal[static_cast<std::size_t>(m)]);
      month.finish();
      month.again();
    }
    if (range.hasSectors()) {
      ShadowStatement sector(c, shadow_sql::kInsertSector);
      for (int m = 0; m < kMonths; ++m) {
        const std::vector<double>& angles = record.sectors[static_cast<std::size_t>(m)];
        std::size_t i = 0;
        // The azimuth and the index advance together: with a range of -60 to 60 and a step of 30,
        // angles[0] belongs to -60, angles[2] to 0 and angles[4] to 60. A list shorter than the
        // range ends the loop early.
        for (std::int32_t a = range.minimum; a <= range.maximum && i < angles.size(); a += range.step, ++i) {
          // Written as a negation so that a NaN is skipped as well as a small angle. An angle of
          // 0.005 gets no row and reads back as 0, because readShadowData fills its lists with
          // zeros first.
          if (!(angles[i] >= kSmallestAngle)) continue;
          sector.bind(1, record.handle).bind(2, record.subId).bind(3, a).bind(4, std::int64_t{m}).bind(5, angles[i]);
          sector.finish();
          sector.again();
        }
      }
    }
    if (record.levelHandle != 0) {
      // The first record of a level writes its horizon; the others find it.
      ShadowStatement count(c, shadow_sql::kCountLandscape);
      count.bind(1, record.levelHandle);
      if (count.row() && count.integer(0) != 0) return true;
      ShadowStatement horizon(c, shadow_sql::kInsertLandscape);
      for (int k = 0; k < kOctants; ++k) {
        // A record without a horizon still writes eight zero rows, since readShadowData accepts a
        // horizon only when all eight octants are there. Later records of the level then find
        // these rows and add nothing.
        const double angle = record.landscape ? (*record.landscape)[static_cast<std::size_t>(k)] : 0.0;
        horizon.bind(1, record.levelHandle).bind(2, std::int64_t{k}).bind(3, angle);
        horizon.finish();
        horizon.again();
      }
    }
    return true;
  });
}

bool VhShadowStore::writeSettings(const ShadowAzimuthRange& range) {
  return guarded("write settings", false, [&](sqlite3* c) {
    writeRange(c, shadow_sql::kSelectSettings, shadow_sql::kUpdateSettings, shadow_sql::kInsertSettings, range);
    return true;
  });
}

bool VhShadowStore::writeExportSettings(const ShadowAzimuthRange& range) {
  return guarded("write export settings", false, [&](sqlite3* c) {
    writeRange(c, shadow_sql::kSelectExportSettings, shadow_sql::kUpdateExportSettings,
               shadow_sql::kInsertExportSettings, range);
    return true;
  });
}

bool VhShadowStore::beginExportRefresh(const ShadowAzimuthRange& range) {
  return guarded("begin export refresh", false, [&](sqlite3* c) {
    // Begun outside the try on purpose: when a transaction is already open, BEGIN fails, and a
    // rollback here would undo the work of that other transaction.
    runScript(c, shadow_sql::kBegin);
    try {
      runScript(c, shadow_sql::kDeleteExport);
      writeRange(c, shadow_sql::kSelectExportSettings, shadow_sql::kUpdateExportSettings,
                 shadow_sql::kInsertExportSettings, range);
    } catch (...) {
      // The rollback's own result is ignored so that the first failure is the one guarded reports.
      // On success the transaction stays open, and the caller ends it with endTransaction.
      sqlite3_exec(c, shadow_sql::kRollback, nullptr, nullptr, nullptr);
      throw;
    }
    return true;
  });
}

bool VhShadowStore::readSettings(ShadowAzimuthRange& range) {
  return guarded("read settings", false, [&](sqlite3* c) { return selectSettings(c, shadow_sql::kSelectSettings, range); });
}

// Everything is gathered in a local payload and in HostArrays, and the record is changed only
// after the last query. A missing row or a failure on the way therefore leaves the caller's record
// as it was.
bool VhShadowStore::readShadowData(vhEntityData& record) {
  auto* payload = static_cast<vhShadowData*>(record.payload);
  if (!payload) return false;
  return guarded("read results", false, [&](sqlite3* c) {
    const std::uint64_t handle = record.handle;
    const std::int32_t subId = payload->subId;
    // Starts as a copy so that fields no query sets keep their value, such as subId, or the yearly
    // values when there is no whole-year row. The copy also holds the old array pointers, which
    // are dealt with at the end.
    vhShadowData read = *payload;
    {
      ShadowStatement q(c, shadow_sql::kSelectShadowData);
      q.bind(1, handle).bind(2, subId);
      if (!q.row()) return false;
      read.entityType = static_cast<std::uint8_t>(q.integer(2));
      read.observationDirection = q.real(3);
      read.verticalProjection = q.real(4);
    }
    // These stand when the host has stored no values for the surface: edit flag off, and -1 for
    // the value and the twelve months.
    read.edit = 0;
    read.value = -1.0;
    std::fill(std::begin(read.months), std::end(read.months), -1.0);
    {
      ShadowStatement q(c, shadow_sql::kSelectExtraFlowData);
      q.bind(1, handle).bind(2, subId);
      if (q.row()) {
        read.value = q.real(2);
        read.edit = q.integer(3) != 0 ? 1 : 0;
        for (int m = 0; m < kMonths; ++m) read.months[m] = q.real(4 + m);
      }
    }
    // Without a stored range of sectors (a store never saved, an old one without sector rows)
    // the record has no sector arrays; its other values still read.
    ShadowAzimuthRange range;
    const std::int32_t n = selectSettings(c, shadow_sql::kSelectSettings, range) ? range.sectorCount() : 0;
    HostArray yearSectors, monthSectors;
    if (n > 0) {
      // Thirteen lists, 0 to 11 for the months and 12 for the whole year. A list stays empty until
      // its first row arrives.
      std::vector<std::vector<double>> byMonth(kMonths + 1);
      bool wholeYear = false;
      ShadowStatement q(c, shadow_sql::kSelectSectors);
      q.bind(1, handle).bind(2, subId);
      while (q.row()) {
        const std::int64_t month = q.integer(3);
        const std::int32_t index = range.sectorIndex(q.integer(2));
        // Rows off the range (never written by a save) are passed over, not read out of bounds.
        if (month < 0 || month > kWholeYear || index < 0) continue;
        std::vector<double>& values = byMonth[static_cast<std::size_t>(month)];
        // Filled with zeros first, because angles below kSmallestAngle have no row and must read
        // as 0.
        if (values.empty()) values.assign(static_cast<std::size_t>(n), 0.0);
        values[static_cast<std::size_t>(index)] = q.real(4);
        if (month == kWholeYear) wholeYear = true;
      }
      const auto count = static_cast<std::size_t>(n);
      // One whole-year row decides the form: the record gets the yearly array and monthly rows are
      // left out. Otherwise it gets the monthly array, all zeros if the surface has no sector
      // rows.
      if (wholeYear) {
        yearSectors = HostArray(count);
        std::copy(byMonth[kWholeYear].begin(), byMonth[kWholeYear].end(), yearSectors.data);
      } else {
        monthSectors = HostArray(count * kMonths, true);
        // The months lie one after another, n sectors each: with n = 5, sector 2 of month 3 is at
        // 3 * 5 + 2 = 17. Months without rows keep the zeros from calloc.
        for (std::size_t m = 0; m < kMonths; ++m)
          if (!byMonth[m].empty()) std::copy(byMonth[m].begin(), byMonth[m].end(), monthSectors.data + m * count);
      }
    }
    read.sectorCount = n;
    HostArray monthExternal, monthHorizontal;
    {
      ShadowStatement q(c, shadow_sql::kSelectMonths);
      q.bind(1, handle).bind(2, subId);
      double external[kMonths] = {}, horizontal[kMonths] = {};
      bool seen[kMonths] = {};
      int monthsSeen = 0;
      bool wholeYear = false;
      while (q.row()) {
        const std::int64_t month = q.integer(2);
        if (month == kWholeYear) {
          wholeYear = true;
          read.yearExternalSource = q.real(3);
          read.yearHorizontalProjection = q.real(4);
        } else if (month >= 0 && month < kMonths && !seen[month]) {
          seen[month] = true;
          ++monthsSeen;
          external[month] = q.real(3);
          horizontal[month] = q.real(4);
        }
      }
      // The monthly arrays are given complete or not at all: eleven months, or a whole-year row
      // beside the twelve, leave both pointers null.
      if (!wholeYear && monthsSeen == kMonths) {
        monthExternal = HostArray(kMonths);
        monthHorizontal = HostArray(kMonths);
        std::copy(std::begin(external), std::end(external), monthExternal.data);
        std::copy(std::begin(horizontal), std::end(horizontal), monthHorizontal.data);
      }
    }
    HostArray horizon;
    {
      ShadowStatement q(c, shadow_sql::kSelectLandscape);
      q.bind(1, record.secondHandle);
      double values[kOctants] = {};
      int rows = 0;
      bool inOrder = true;
      while (q.row()) {
        if (rows < kOctants) {
          // The rows must arrive as octants 0 to 7, one each; a gap or a repeat makes the octant
          // differ from the row count.
          inOrder = inOrder && q.integer(1) == rows;
          values[rows] = q.real(2);
        }
        // Counted past eight too, so that a level with nine rows fails the test below instead of
        // passing on its first eight.
        ++rows;
      }
      if (rows == kOctants && inOrder) {
        horizon = HostArray(kOctants);
        std::copy(std::begin(values), std::end(values), horizon.data);
      }
    }
    // Everything read: only now does the payload change.
    double* arrays[] = {payload->yearSectors, payload->landscape, payload->monthSectors, payload->monthExternalSource,
                        payload->monthHorizontalProjection};
    *payload = read;
    // The old arrays are freed through the pointers saved before the payload was overwritten.
    for (double*& a : arrays) std::free(a);
    // The assignment brought the old pointers back from the copy, and they are freed by now. They
    // must be null before replaceArray, which would otherwise free them a second time.
    payload->yearSectors = payload->landscape = payload->monthSectors = nullptr;
    payload->monthExternalSource = payload->monthHorizontalProjection = nullptr;
    replaceArray(payload->yearSectors, yearSectors);
    replaceArray(payload->monthSectors, monthSectors);
    replaceArray(payload->monthExternalSource, monthExternal);
    replaceArray(payload->monthHorizontalProjection, monthHorizontal);
    replaceArray(payload->landscape, horizon);
    return true;
  });
}

vhEntityData* VhShadowStore::getShadowData(std::uint64_t handle, std::uint64_t levelHandle, std::int32_t subId) {
  if (!db_) return nullptr;
  vhEntityData* record = newShadowRecord(handle, levelHandle, subId);
  if (!record) return nullptr;
  if (readShadowData(*record)) return record;
  // Reached both when nothing is stored and when the read failed; the caller sees null in either
  // case.
  freeEntityData(record);
  return nullptr;
}

// Takes its values from a record already read, not from the result tables; only the azimuth range
// is queried again. A surface copied earlier answers true and adds no rows.
bool VhShadowStore::writeExportCopy(const vhEntityData& record) {
  const auto* p = static_cast<const vhShadowData*>(record.payload);
  if (!p) return false;
  return guarded("write export copy", false, [&](sqlite3* c) {
    const std::uint64_t handle = record.handle;
    {
      ShadowStatement q(c, shadow_sql::kCountExportShadowData);
      q.bind(1, handle).bind(2, p->subId);
      if (q.row() && q.integer(0) != 0) return true;  // copied already in this export
    }
    ShadowStatement(c, shadow_sql::kInsertExportShadowData)
        .bind(1, handle)
        .bind(2, p->subId)
        .bind(3, std::int64_t{p->entityType})
        .bind(4, p->observationDirection)
        .bind(5, p->verticalProjection)
        .finish();
    {
      ShadowStatement month(c, shadow_sql::kInsertExportMonth);
      // Without monthly values a single row with month 12 carries the yearly one, the same form
      // readShadowData recognizes as a whole year.
      if (p->monthHorizontalProjection) {
        for (int m = 0; m < kMonths; ++m) {
          month.bind(1, handle).bind(2, p->subId).bind(3, std::int64_t{m}).bind(4, p->monthHorizontalProjection[m]);
          month.finish();
          month.again();
        }
      } else {
        month.bind(1, handle).bind(2, p->subId).bind(3, kWholeYear).bind(4, p->yearHorizontalProjection).finish();
      }
    }
    ShadowAzimuthRange range;
    const std::int32_t n = p->sectorCount;
    const double* sectors = p->monthSectors ? p->monthSectors : p->yearSectors;
    // A surface without sectors is still a complete copy: its main row and its projections are
    // written, so the answer is true.
    if (!sectors || n <= 0 || !selectSettings(c, shadow_sql::kSelectSettings, range) || !range.hasSectors()) return true;
    // Doors and opaque modules are clipped by their reveals as windows are: the computation never
    // scanned the sectors they cannot see.
    const ShadowScanRange scan = scannedAzimuths(p->entityType, p->verticalProjection, range);
    ShadowStatement sector(c, shadow_sql::kInsertExportSector);
    // For yearly sectors the loop below runs once, with m = 12.
    const int firstMonth = p->monthSectors ? 0 : static_cast<int>(kWholeYear);
    const int lastMonth = p->monthSectors ? kMonths - 1 : static_cast<int>(kWholeYear);
    for (int m = firstMonth; m <= lastMonth; ++m) {
      // The yearly array has only n values, so it is used from its start; an offset of 12 * n
      // would lie beyond it.
      const double* values = p->monthSectors ? sectors + static_cast<std::size_t>(m) * static_cast<std::size_t>(n) : sectors;
      for (std::int32_t a = scan.start; a < scan.end; a += range.step) {
        // Counted from the range's minimum, not from the start of the scan, because the arrays
        // cover the full range. With a minimum of -60 and a step of 30, azimuth 0 is index 2
        // wherever the scan begins.
        const std::int32_t index = (a - range.minimum) / range.step;
        if (index < 0 || index >= n) continue;
        const double horizon = p->landscape ? p->landscape[landscapeOctant(a, p->observationDirection)] : 0.0;
        // The export keeps the higher of the level's horizon and the sector's own angle: a horizon
        // of 12 degrees over a sector of 7.5 stores 12. The result tables keep the two apart.
        const double e = std::max(horizon, values[index]);
        if (!(e >= kSmallestAngle)) continue;
        sector.bind(1, handle).bind(2, p->subId).bind(3, a).bind(4, std::int64_t{m}).bind(5, e);
        sector.finish();
        sector.again();
      }
    }
    return true;
  });
}

namespace {
// Frees the block's two arrays, so their pointers must be null or own their memory when this is
// called.
void resetBlock(ShadowExportBlock& block) {
  std::free(block.monthExternalSource);
  std::free(block.monthHorizontalProjection);
  block.externalSource = block.verticalProjection = block.horizontalProjection = 0.0;
  std::fill(std::begin(block.values), std::end(block.values), -1.0);
  block.monthExternalSource = block.monthHorizontalProjection = nullptr;
}
}  // namespace

void VhShadowStore::readShadowDataForExport(std::uint64_t handle, std::uint64_t levelHandle, std::int32_t subId,
                                            ShadowExportBlock* block) {
  if (!block) return;
  // The block may arrive uninitialized, so its pointers are cleared before resetBlock would free
  // them. An array the caller still has there is not freed.
  block->monthExternalSource = block->monthHorizontalProjection = nullptr;
  resetBlock(*block);
  if (!db_) return;
  ShadowConnectionHold hold(db_);  // one call: the read and its copy
  vhEntityData* record = newShadowRecord(handle, levelHandle, subId);
  if (!record) return;
  try {
    if (readShadowData(*record)) {
      const auto* p = static_cast<const vhShadowData*>(record->payload);
      block->externalSource = p->yearExternalSource;
      block->verticalProjection = p->verticalProjection;
      block->horizontalProjection = p->yearHorizontalProjection;
      // Without the edit flag the thirteen values stay at -1. With it, values[0] is the overall
      // value and values[1] to values[12] are the months.
      if (p->edit) {
        block->values[0] = p->value;
        std::copy(std::begin(p->months), std::end(p->months), block->values + 1);
      }
      block->monthExternalSource = copyOfTwelve(p->monthExternalSource);
      block->monthHorizontalProjection = copyOfTwelve(p->monthHorizontalProjection);
      // The answer is not used: a copy that fails is reported by guarded, and the block keeps the
      // values read.
      writeExportCopy(*record);
    }
  } catch (const std::bad_alloc&) {
    // If the second array cannot be allocated, the first is already in the block and is freed
    // here, so the caller gets the defaults and not half a result.
    resetBlock(*block);
  }
  freeEntityData(record);
}

void VhShadowStore::readShadowDataForRoofSlope(std::uint64_t handle, std::uint64_t levelHandle, std::int32_t subId,
                                               double** monthExternalSource, bool writeCopy) {
  if (!monthExternalSource) return;
  *monthExternalSource = nullptr;
  if (!db_) return;
  // Held across the read and the copy so that no other thread's operation comes between them. The
  // inner calls lock again, which the recursive mutex allows.
  ShadowConnectionHold hold(db_);
  vhEntityData* record = newShadowRecord(handle, levelHandle, subId);
  if (!record) return;
  try {
    if (readShadowData(*record)) {
      *monthExternalSource = copyOfTwelve(static_cast<const vhShadowData*>(record->payload)->monthExternalSource);
      // With writeCopy false the export tables are not touched and only the monthly values are
      // handed out.
      if (writeCopy) writeExportCopy(*record);
    }
  } catch (const std::bad_alloc&) {
    *monthExternalSource = nullptr;
  }
  freeEntityData(record);
}

bool VhShadowStore::setExtraFlowData(const vhEntityData& record) {
  const auto* p = static_cast<const vhShadowData*>(record.payload);
  if (record.kind != VH_KIND_SHADOW_DATA || !p) return false;
  return guarded("write the host's values", false, [&](sqlite3* c) {
    bool exists = false;
    {
      ShadowStatement q(c, shadow_sql::kSelectExtraFlowData);
      q.bind(1, record.handle).bind(2, p->subId);
      exists = q.row();
    }
    // Both statements must number their parameters alike, since the bindings below serve either: 1
    // and 2 the key, 3 the value, 4 the edit flag as 0 or 1, and 5 to 16 the months.
    ShadowStatement w(c, exists ? shadow_sql::kUpdateExtraFlowData : shadow_sql::kInsertExtraFlowData);
    w.bind(1, record.handle).bind(2, p->subId).bind(3, p->value).bind(4, std::int64_t{p->edit != 0 ? 1 : 0});
    for (int m = 0; m < kMonths; ++m) w.bind(5 + m, p->months[m]);
    w.finish();
    return true;
  });
}
