// The export's progress record under its tasks: a task that started before another task's
// callback cancelled steps no further, and the host hears nothing after its cancel.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "export/building_data_host.h"
#include "export/export_progress_reporter.h"
#include "od/ed/OdEdCancel.h"

namespace {

// A host that records the positions it is shown and cancels at the first unit.
class CancellingHost final : public VhBuildingDataHost {
public:
  std::vector<std::int32_t> positions;
  OdDbDatabase* exportDatabase() const override { return nullptr; }
  bool reportExportProgress(ShadowProgressRecord& record) override {
    positions.push_back(record.position);
    if (record.maximum > 0 && record.position == 1) record.cancel = 1;
    return true;
  }
  void notifyExportUnit(void*) override {}
  void showExportMessages(const OdString&) override {}
  OdString exportHostText(const char*) const override { return OdString(); }
  OdGeVector2d exportNorthDirection() const override { return OdGeVector2d(0.0, 1.0); }
  VhShadowCalculatorPrivate& exportShadowCalculator() override { throw std::logic_error("not asked for"); }
  void collectExportLinkedRooms(std::vector<OdDbObjectId>&) override {}
};

TEST(ExportProgress, ATaskPastItsCheckStepsNoFurtherAfterTheCancel) {
  CancellingHost host;
  ExportProgressReporter reporter(host);
  reporter.report(OdString(u"units"), 0, 3, 0);
  // Two tasks both found no cancel; the first one's step is cancelled by the host.
  EXPECT_THROW(reporter.step(), OdEdCancel);
  EXPECT_TRUE(reporter.cancelled());
  EXPECT_THROW(reporter.step(), OdEdCancel);
  EXPECT_EQ(host.positions, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(reporter.record().position, 1);
}

}  // namespace
