#pragma once
// What the document tests share: a started engine with a small translation table, a scratch
// folder, a recorder of the document callbacks, test commands on the command stack, and a host
// window whose procedure runs queued actions, so that a waiting command is answered from inside
// its own message pump the way the host's window procedures answer it.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "document/vh_doc_base.h"
#include "engine/vh_cad_engine.h"
#include "engine_test_support.h"
#include "od/ed/OdEdCommand.h"
#include "vhcad/vh_document.h"
#include "vhcad/vh_view.h"
#include "win/WinTypes.h"

// Every document callback as a line of text, in arrival order.
struct CallbackLog {
  static inline std::vector<std::string> events;
  static DocumentCallbacks table();
  // The events with the given prefix, e.g. "ended".
  static std::vector<std::string> only(const std::string& prefix);
};

// A command run through the platform command stack; its body is the test's.
class TestCommand : public OdEdCommand {
public:
  TestCommand(const char16_t* name, std::function<void(OdEdCommandContext*)> body, OdInt32 flags = kNoFlags)
      : name_(name), body_(std::move(body)), flags_(flags) {}
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
  const OdString groupName() const override { return OdString(u"Document Tests"); }
  const OdString globalName() const override { return name_; }
  OdInt32 flags() const override { return flags_; }
  void execute(OdEdCommandContext* pCmdCtx) override { body_(pCmdCtx); }

private:
  OdString name_;
  std::function<void(OdEdCommandContext*)> body_;
  OdInt32 flags_;
};

class DocumentTest : public ::testing::Test {
protected:
  DocumentTest();
  void SetUp() override;
  void TearDown() override;

  OdString path(const std::string& name) const;
  VhDocBase* create(const OdString& p = OdString());
  // Adds a command for this test (removed at the end).
  void addCommand(const char16_t* name, std::function<void(OdEdCommandContext*)> body,
                  OdInt32 flags = OdEdCommand::kNoFlags);
  // A plan view on a host window of this test; its procedure runs the queued actions.
  vhViewHandle addPlanView(VhDocBase* doc);
  // Queues an action that runs when the window's next message is dispatched.
  void post(std::function<void()> action);
  static std::string text(const vhChar* buffer);

  ScopedTestHost host;
  VhCadEngine& engine = VhCadEngine::instance();
  vhChar buffer[VH_ERROR_BUFFER_UNITS] = {};
  std::filesystem::path dir;
  HWND window = nullptr;
  std::vector<std::unique_ptr<TestCommand>> commands;

  static inline std::deque<std::function<void()>> actions;
  static LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};
