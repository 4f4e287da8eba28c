// The boundary guard: what reaches the host's error buffer for each kind of failure.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "engine_test_support.h"
#include "win/WinDebugOutput.h"

namespace {

// With its terminator this text takes 256 units, the longest that still fits the error buffer
// whole.
const std::u16string k255(255, u'x');

class HostBoundary : public ::testing::Test {
protected:
  ScopedTestHost host{{{u"strVhCadErrUndefinedError", u"Undefined error"},
                       {u"strVhCreateDoc", u"Create document: "},
                       {u"strVhCadErrCantLoadModule", u"Cannot load %s."},
                       {u"strLong", std::u16string(300, u'y')},
                       {u"str255", k255}}};
  vhChar buffer[VH_ERROR_BUFFER_UNITS];
  // The filler makes an untouched buffer recognisable: a guard that writes nothing leaves '#' in
  // the first unit.
  void SetUp() override { std::fill(std::begin(buffer), std::end(buffer), u'#'); }
  // Reads up to the first zero unit, so call it only after a guard has written a terminated text.
  // The filler alone has no terminator.
  std::u16string text() const { return std::u16string(buffer); }
};

}  // namespace

TEST_F(HostBoundary, PlatformErrorGivesPrefixAndDescription) {
  // The callable raises and never returns a value, so the false that comes back is the failure
  // value given to run().
  const bool ok = ExportGuard::withPrefix("InitCAD: ", buffer).run(false, []() -> bool {
    raiseHostErrorFormatted("strVhCadErrCantLoadModule", OdString(u"WinDirectX.txv"));
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(text(), u"InitCAD: Cannot load WinDirectX.txv.");
}

// The prefix is itself looked up by key here. The exception's own "boom" does not reach the host;
// the buffer gets "Create document: " followed by the translation of strVhCadErrUndefinedError.
TEST_F(HostBoundary, OtherExceptionGivesTheUndefinedErrorText) {
  const int r = ExportGuard::withPrefixKey("strVhCreateDoc", buffer).run(0, []() -> int {
    throw std::runtime_error("boom");
  });
  EXPECT_EQ(r, 0);
  EXPECT_EQ(text(), u"Create document: Undefined error");
}

// Without a buffer there is nowhere to write the message, yet the exception must still stop at the
// guard.
TEST_F(HostBoundary, NullBufferStillReturnsTheFailureValue) {
  EXPECT_FALSE(ExportGuard::withPrefix("X: ", nullptr).run(false, []() -> bool {
    throw OdError(eInvalidInput);
  }));
}

TEST_F(HostBoundary, SuccessLeavesTheBufferAlone) {
  EXPECT_TRUE(ExportGuard::withPrefix("X: ", buffer).run(false, [] { return true; }));
  EXPECT_EQ(buffer[0], u'#');
}

TEST_F(HostBoundary, TranslationOf255UnitsArrivesWhole) {
  EXPECT_EQ(hostText("str255").str(), k255);
  // The empty prefix leaves the whole buffer to the message, so 255 units and the terminator just
  // fit.
  ExportGuard::withPrefix("", buffer).run(false, []() -> bool { raiseHostError("str255"); });
  EXPECT_EQ(text(), k255);
}

// Two limits apply in turn. The 300-unit translation is first cut to 255; the 8 units of "Prefix:
// " would then make 263, so the joined text is cut to 255 again, with the terminator in the last
// unit.
TEST_F(HostBoundary, LongTextsAreCutAtTheBufferEnd) {
  EXPECT_EQ(hostText("strLong").getLength(), 255);  // the translate buffer bounds it
  ExportGuard::withPrefix("Prefix: ", buffer).run(false, []() -> bool { raiseHostError("strLong"); });
  EXPECT_EQ(text().size(), 255u);
  EXPECT_EQ(buffer[255], 0);
}

// A key that the table lacks translates to an empty text, so nothing follows the prefix.
TEST_F(HostBoundary, MissingTranslationLeavesThePrefixAlone) {
  ExportGuard::withPrefix("InitCAD: ", buffer).run(false, []() -> bool {
    raiseHostError("strNoSuchKey");
  });
  EXPECT_EQ(text(), u"InitCAD: ");
}

// runOn() checks the handle before it calls anything: a null one gives the failure value, here
// -1.0, and a valid one is passed on by reference, so 5 comes back as 10.
TEST_F(HostBoundary, NullHandleReturnsFailureWithoutRunning) {
  bool ran = false;
  int* handle = nullptr;
  const double r = ExportGuard::silent("vhGetAzimuth").runOn(handle, -1.0, [&](int&) {
    ran = true;
    return 1.0;
  });
  EXPECT_EQ(r, -1.0);
  EXPECT_FALSE(ran);
  int value = 5;
  EXPECT_EQ(ExportGuard::silent("vhX").runOn(&value, 0, [](int& v) { return v * 2; }), 10);
}

// A silent guard has no host buffer, so the export's name and the error's description go to the
// debugger output instead.
TEST_F(HostBoundary, SilentExportsReportToTheDebuggerOutput) {
  DebugOutputCapture capture;
  ExportGuard::silent("vhSwitchOnOffLayer").run([] { throw OdError(OdString(u"no database")); });
  EXPECT_NE(capture.text().find(u"vhSwitchOnOffLayer: no database"), std::u16string::npos);
}

// The fixture's host has no message box callback. A yes/no question is then answered with 7, the
// platform's IDNO, so that nothing is confirmed unasked.
TEST_F(HostBoundary, MessageBoxWithoutHostAnswersNoToQuestions) {
  VhCadEngine& engine = VhCadEngine::instance();
  EXPECT_EQ(engine.showHostMessageBox(OdString(u"strVhCadLayerOffDlgDescr"),
                                      OdString(u"strVhCadMessageBoxTitle"), VH_MB_YESNO,
                                      VH_MB_ICONWARNING),
            7);
}

TEST(HostBoundaryCallbacks, MessageBoxAndReleaseReachTheHost) {
  // Both records are static because the callbacks are plain function pointers, and a lambda
  // converts to one only if it captures nothing.
  static HostMessageBoxRequest seen{};
  static vhEntityData* released = nullptr;
  EngineCallbacks callbacks{nullptr,
                            [](HostMessageBoxRequest* r) {
                              seen = *r;
                              r->result = VH_IDYES;
                            },
                            [](vhEntityData* first) { released = first; }};
  VhCadEngine& engine = VhCadEngine::instance();
  const EngineCallbacks previous = engine.hostCallbacks();
  engine.setHostCallbacks(callbacks);
  // The copied request holds pointers, not characters, and they are read after the call returns,
  // so the strings are kept in locals that outlive it. With no translate callback they arrive as
  // given.
  const OdString text(u"strMsgInsertRoom_Invalid"), caption(u"strMsgInsertRoom_Title");
  EXPECT_EQ(engine.showHostMessageBox(text, caption, VH_MB_OK, VH_MB_ICONWARNING), VH_IDYES);
  EXPECT_EQ(std::u16string(seen.text), u"strMsgInsertRoom_Invalid");
  EXPECT_EQ(std::u16string(seen.caption), u"strMsgInsertRoom_Title");
  EXPECT_EQ(seen.icon, VH_MB_ICONWARNING);
  vhEntityData record{};
  engine.releaseHostResultList(&record);
  EXPECT_EQ(released, &record);
  EXPECT_EQ(engine.getResourceString(OdString(u"strAny")), OdString());  // no translate: empty
  // The checks above are EXPECTs, which carry on after a failure, so the earlier callbacks are put
  // back even then.
  engine.setHostCallbacks(previous);
}
