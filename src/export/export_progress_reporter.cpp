#include "export/export_progress_reporter.h"

#include <algorithm>

#include "export/building_data_host.h"
#include "od/ed/OdEdCancel.h"

void ExportProgressReporter::report(const OdString& text, std::int32_t position, std::int32_t maximum,
                                    std::int32_t minimum) {
  std::lock_guard guard(lock_);
  record_.position = position;
  record_.maximum = maximum;
  record_.minimum = minimum;
  std::fill(std::begin(record_.text), std::end(record_.text), u'\0');
  text.copyTo(record_.text, 256);
  callHost();
}

void ExportProgressReporter::step() {
  std::lock_guard guard(lock_);
  // A task that passed its cancelled() check while another was in the callback that cancelled
  // steps no further: the host hears of nothing after its cancel.
  if (record_.cancel) throw OdEdCancel();
  if (record_.position < record_.maximum) ++record_.position;
  callHost();
}

bool ExportProgressReporter::cancelled() {
  std::lock_guard guard(lock_);
  return record_.cancel != 0;
}

ExportProgressRecord ExportProgressReporter::record() {
  std::lock_guard guard(lock_);
  return record_;
}

void ExportProgressReporter::callHost() {
  // A document the host closed from inside its callback ends the export as a cancel would; the
  // flag stays set, so that the tasks still queued do nothing.
  if (!host_.reportExportProgress(record_)) record_.cancel = 1;
  if (record_.cancel) throw OdEdCancel();
}
