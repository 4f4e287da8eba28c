#pragma once
// ExportProgressReporter: the building data export's progress record, handed to the host's
// progress callback under one lock (the tasks report from worker threads, and the host callback
// is never entered twice at once); a cancel the host sets in the record, or the document closed
// from inside the callback, raises the platform's cancel. ExportMessageCollector: the messages of
// the units that failed, collected from the tasks.

#include <cstdint>
#include <mutex>

#include "od/base/OdString.h"
#include "shadows/shadow_progress_record.h"

class VhBuildingDataHost;

// The export's record has the shadow computation's layout; the host reads both the same way.
using ExportProgressRecord = ShadowProgressRecord;

class ExportProgressReporter {
public:
  explicit ExportProgressReporter(VhBuildingDataHost& host) : host_(host) {}
  ExportProgressReporter(const ExportProgressReporter&) = delete;
  ExportProgressReporter& operator=(const ExportProgressReporter&) = delete;

  // The text (cut to 255 units) and the three numbers stored, then the host called; OdEdCancel
  // when the host asked to cancel.
  void report(const OdString& text, std::int32_t position, std::int32_t maximum, std::int32_t minimum);
  // One unit further (never beyond the maximum), then the host called; OdEdCancel as above, and
  // without calling the host once a cancel was asked for.
  void step();
  // Whether a cancel was asked for (the tasks that start afterwards do nothing).
  bool cancelled();

  // A copy of the record as it stands.
  ExportProgressRecord record();

private:
  void callHost();  // with the lock held

  VhBuildingDataHost& host_;
  std::mutex lock_;
  ExportProgressRecord record_{};
};

class ExportMessageCollector {
public:
  void append(const OdString& text) {
    std::lock_guard guard(lock_);
    text_ += text;
  }
  OdString text() {
    std::lock_guard guard(lock_);
    return text_;
  }

private:
  std::mutex lock_;
  OdString text_;
};
