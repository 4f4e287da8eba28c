// The command runner, the input wait that pumps the thread's messages while a command waits for a
// point or text, the answers the views and the host give it, and the autosave check.
#include "document/document_path.h"
#include "document/vh_doc_base.h"
#include "engine/host_boundary.h"
#include "engine/vh_cad_engine.h"
#include "engine/vh_cad_settings.h"
#include "engine/vh_entity_cmd_res.h"
#include "od/ed/OdEdCancel.h"
#include "od/ed/OdEdCommandStack.h"
#include "od/ed/OdEdFunctionIO.h"
#include "od/ed/OdEdKeyword.h"
#include "od/ed/OdEdPointTracker.h"
#include "views/vh_view_base.h"
#include "win/WinDebugOutput.h"
#include "win/WinMessagePump.h"
#include "win/WinMessages.h"

namespace {
bool isWordEnd(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

OdString firstWordOf(const OdString& line) {
  const std::u16string& text = line.str();
  std::size_t n = 0;
  while (n < text.size() && !isWordEnd(text[n])) ++n;
  return OdString(text.substr(0, n));
}

// Counts a command line as running for its scope, also when it ends by an exception.
class RunningScope {
public:
  explicit RunningScope(int& depth) : depth_(depth) { ++depth_; }
  ~RunningScope() { --depth_; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

private:
  int& depth_;
};
}  // namespace

bool VhDocBase::runCommand(const OdString& line, OdRxObject* param) {
  VhEntityCmd_resPtr result;
  {
    // A line run from inside the wait of another command is nested: its end leaves the outer
    // command running, so that autosave never writes in the middle of the outer command.
    RunningScope running(commandDepth_);
    // Each line reads only its own scripted rest: what it leaves is dropped when it ends, and a
    // nested line's script never answers the outer command (nor the outer's the nested one).
    struct OwnScript {
      ExStringIOPtr& slot;
      ExStringIOPtr outer;
      explicit OwnScript(ExStringIOPtr& s) : slot(s), outer(s) { slot.release(); }
      ~OwnScript() { slot = outer; }
      OwnScript(const OwnScript&) = delete;
      OwnScript& operator=(const OwnScript&) = delete;
    } ownScript(scriptInput_);
    // A line starts afresh: the refusals of an earlier line's unanswerable requests do not carry
    // over into this one.
    unanswered_ = 0;
    try {
      const OdString firstWord = firstWordOf(line);
      putString(formatHostText(hostText("strVhCadCommadRunning"), firstWord));
      OdString name = firstWord;
      if (line.getLength() > firstWord.getLength()) {
        scriptInput_ = ExStringIO::create(line);
        if (!scriptInput_->isEof()) {
          try {
            name = getString(OdString(), 0, nullptr);
          } catch (const OdEdEmptyInput&) {
            // Enter as the first word: the name stays the first word.
          }
        }
      }
      OdEdCommandStack* stack = odedRegCmds();
      const OdEdCommandPtr command =
          stack->lookupCmd(name, OdEdCommandStack::kGlobalNames | OdEdCommandStack::kLocalNames, OdString());
      if (command.isNull()) {
        putString(formatHostText(hostText("strVhCadErrUnknownCommad"), name));
      } else if (!commandContext_.isNull() && !closing_) {
        onCommandStart(name);
        unanswered_ = 0;
        // The context is held for the command's run: an open of another drawing is refused while
        // the command runs, but the reference keeps the context alive whatever happens.
        ExDbCommandContextPtr context = commandContext_;
        context->funcIO()->setParam(param);
        stack->executeCommand(command.get(), context.get());
        OdRxObjectPtr left = context->funcIO()->result();
        if (!left.isNull()) result = left;  // another class raises the wrong-class error
        onCommandEnd(name, result.get());
        if (!left.isNull()) context->funcIO()->setResult(nullptr);
      }
    } catch (const OdEdCancel&) {
      putString(hostText("strVhCadCommandCancelled"));
      if (callbacks_.commandEnded) callbacks_.commandEnded(1);
    } catch (const OdEdKeyword&) {
      // A keyword no command read: the cancel keyword of a request nobody could answer.
      putString(hostText("strVhCadCommandCancelled"));
      if (callbacks_.commandEnded) callbacks_.commandEnded(1);
    } catch (const OdError& error) {
      putString(error.description());
      if (callbacks_.commandEnded) callbacks_.commandEnded(2);
    } catch (...) {
      putString(hostText("strVhCadErrUndefinedError"));
      if (callbacks_.commandEnded) callbacks_.commandEnded(2);
    }
    if (result.isNull()) result = VhEntityCmd_res::createObject();
    if (result->clearViewOverlay)
      if (VhViewBase* view = editView()) view->setInputTracker(nullptr);
    updateAllViews();
    if (result->documentChanged) reportDocumentChanged();
    reportUndoRedoState();
  }
  autoSave();
  return true;
}

void VhDocBase::ShownTracker::show(VhViewBase* view, OdEdInputTracker* tracker) {
  // The view the tracker was shown in gives it back even when it is no longer the edit view
  // (the host changed the edit view, or destroyed another plan view, from inside the wait); a
  // view the host destroyed meanwhile is kept until the request's frame ends.
  if (view_ != nullptr && view_ != view &&
      (doc_.views_.contains(view_) || doc_.retiredViews_.contains(view_)))
    view_->setInputTracker(nullptr);
  view_ = view;
  if (view_ != nullptr) view_->setInputTracker(tracker);
}

OdString VhDocBase::getString(const OdString& prompt, int options, OdEdInputTracker* pTracker) {
  VhViewBase* active = getActiveView();
  if (!active) {
    // Nobody can type: the first request answers empty text (a command line's name read without
    // a view). A prompt that requires text asks again at once and would be answered so for ever:
    // the requests after it are refused as the point requests are.
    if (unanswered_ != 0 || closing_) refuseUnanswerable();
    ++unanswered_;
    return OdString();
  }
  // The text flag and the tracker are taken back also when the script cancels the request.
  struct EndOfRequest {
    VhDocBase& doc;
    ~EndOfRequest() { doc.textInputFlag_ = 0; }
  } endOfRequest{*this};
  ShownTracker shown(*this);
  std::uint8_t mine = 0;
  do {
    if (closing_) refuseUnanswerable();
    putString(prompt);
    inputOptions_ = options;
    shown.show(editView(), pTracker);
    textInputFlag_ = 1;
    mine = ++inputSequence_;
    if (!scriptInput_.isNull() && !scriptInput_->isEof()) {
      const OdString answer = scriptInput_->getString(prompt, options, pTracker);
      inputRequest_.kind = kAwaitNothing;
      inputResult_.text = answer;
      inputResult_.kind = kResultText;
    } else {
      waitForInput(kAwaitText);
    }
    // A request made from inside the wait consumed the answer: this one is asked again.
  } while (inputSequence_ != mine && !closing_);
  if (closing_) refuseUnanswerable();
  unanswered_ = 0;
  switch (inputResult_.kind) {
    case kResultText:
      return inputResult_.text;
    case kResultEnter:
      throw OdEdOtherInput(OdString());
    case kResultCancel:
      throw OdEdCancel();
    default:
      return OdString();
  }
}

OdGePoint3d VhDocBase::getPoint(const OdString& prompt, int options, OdEdPointTracker* pTracker) {
  if (closing_) refuseUnanswerable();
  VhViewBase* active = getActiveView();
  if (!active || !active->device() || !active->activeGsView()) {
    // Nobody can click: only the script can answer, and without one the request is cancelled
    // (answering the origin would place what the user never picked).
    if (scriptInput_.isNull() || scriptInput_->isEof()) refuseUnanswerable();
    scriptInput_->getPoint(prompt, options, pTracker);  // answers by raising, like a typed word
    throw OdEdCancel();
  }
  OdGsView* gsView = active->activeGsView();
  struct EndOfRequest {
    VhDocBase& doc;
    OdGsView* gsView;
    bool started = false;
    ~EndOfRequest() {
      doc.textInputFlag_ = 0;
      if (started) doc.editAids_.endPointInput(gsView);
    }
  } endOfRequest{*this, gsView};
  ShownTracker shown(*this);
  std::uint8_t mine = 0;
  do {
    if (closing_) refuseUnanswerable();
    putString(prompt);
    inputOptions_ = options;
    shown.show(editView(), pTracker);
    // A nested request took the drawing aids' drawables away when it ended; they go back.
    if (endOfRequest.started) editAids_.endPointInput(gsView);
    editAids_.beginPointInput(gsView, pTracker);
    endOfRequest.started = true;
    textInputFlag_ = (options & kOptionAcceptsText) ? 1 : 0;
    mine = ++inputSequence_;
    if (!scriptInput_.isNull() && !scriptInput_->isEof()) {
      try {
        scriptInput_->getPoint(prompt, options, pTracker);
      } catch (const OdEdOtherInput& other) {
        inputRequest_.kind = kAwaitNothing;
        inputResult_.text = other.string();
        inputResult_.kind = kResultText;
      } catch (const OdEdCancel&) {
        inputRequest_.kind = kAwaitNothing;
        inputResult_.kind = kResultCancel;
      }
    } else {
      waitForInput(kAwaitPoint);
    }
  } while (inputSequence_ != mine && !closing_);
  if (closing_) refuseUnanswerable();
  unanswered_ = 0;
  switch (inputResult_.kind) {
    case kResultPoint:
      return inputResult_.point;
    case kResultText:
      throw OdEdOtherInput(inputResult_.text);
    case kResultEnter:
      throw OdEdOtherInput(OdString());
    case kResultCancel:
      throw OdEdCancel();
    default:
      return OdGePoint3d::kOrigin;
  }
}

void VhDocBase::refuseUnanswerable() {
  if (++unanswered_ % 2 == 0) throw OdEdKeyword(-1, OdString(u"VHCANCEL"));
  throw OdEdCancel();
}

void VhDocBase::waitForInput(std::int32_t state) {
  inputRequest_.kind = state;
  inputResult_.kind = kResultNone;
  // A document destroyed (or an engine stopped) by a window procedure run from here ends the
  // wait as a cancel; the document itself is deleted only after the command has unwound.
  while (inputResult_.kind == kResultNone && !closing_) {
    WaitMessage();
    MSG message{};
    while (inputResult_.kind == kResultNone && !closing_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (closing_) inputResult_.kind = kResultCancel;
  inputRequest_.kind = kAwaitNothing;
}

void VhDocBase::answerPoint(const OdGePoint3d& point) {
  inputRequest_.kind = kAwaitNothing;
  inputResult_.point = point;
  inputResult_.kind = kResultPoint;
}

void VhDocBase::answerText(const OdString& text) {
  inputRequest_.kind = kAwaitNothing;
  inputResult_.text = text;
  inputResult_.kind = kResultText;
}

void VhDocBase::answerEnter() {
  inputRequest_.kind = kAwaitNothing;
  inputResult_.kind = kResultEnter;
}

void VhDocBase::answerCancel() {
  inputRequest_.kind = kAwaitNothing;
  inputResult_.kind = kResultCancel;
}

void VhDocBase::setString(const OdString& text) {
  if (inputRequest_.kind == kAwaitPoint || inputRequest_.kind == kAwaitText) answerText(text);
}

void VhDocBase::cancelCommand() {
  // A waiting request ends whether or not a view is left to answer it.
  if (inputRequest_.kind != kAwaitNothing) {
    answerCancel();
    return;
  }
  if (!getActiveView()) return;
  editAids_.clearWorkingSelection();
  refreshViews();
  reportDocumentChanged();
}

void VhDocBase::autoSave() {
  try {
    bool enabled = true;
    std::int32_t interval = kDefaultAutoSaveInterval;
    if (!settingsId_.isNull()) {
      OdDbObjectPtr object = settingsId_.openObject();
      if (!object.isNull()) {
        VhCadSettingsPtr settings = object;  // another class raises the wrong-class error
        enabled = settings->isAutoSaveOn();
        interval = settings->autoSaveInterval();
      }
    }
    // A recovered drawing is never written over the damaged file it came from.
    if (!enabled || closing_ || !recoveredFrom_.isEmpty() || folder_.isEmpty() || fileName_.isEmpty() || isCommandRunning() ||
        inputRequest_.kind != kAwaitNothing || !database_)
      return;
    const std::int64_t current = now();
    if (static_cast<double>(current - lastSaveTime_) < static_cast<double>(interval)) return;
    vhChar errorBuffer[VH_ERROR_BUFFER_UNITS] = {};
    // A failed autosave reaches the host's warning as a failed save would; the debugger output
    // keeps it as well. The save is tried again at the next check.
    const bool saved = ExportGuard::withPrefix("saveDB: ", errorBuffer).run(false, [&] {
      saveDB(joinDocumentPath(folder_, fileName_));
      return true;
    });
    if (saved) {
      lastSaveTime_ = current;
    } else {
      OutputDebugStringW((OdString(u"autoSave: ") + OdString(errorBuffer)).c_str());
    }
  } catch (const OdError& error) {
    VhCadEngine::instance().reportHostError(OdString(u"autoSave: ") + error.description(), nullptr);
    OutputDebugStringW((OdString(u"autoSave: ") + error.description()).c_str());
  }
}
