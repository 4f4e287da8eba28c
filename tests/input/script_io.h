#pragma once
// A command input stream that answers from a script, as the document does: picked points, typed
// text, Enter (other input with empty text) and Escape (cancel); a request past the script is
// cancelled. It records the prompts and the messages put out, and reports a key state.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "od/ed/OdEdBaseIO.h"
#include "od/ed/OdEdCancel.h"
#include "od/ge/OdGePoint3d.h"

// One answer of the stream: a picked point, typed text, Enter or Escape.
struct Answer {
  enum Kind { kPoint, kText, kEnter, kCancel } kind;
  OdGePoint3d point;
  std::u16string text;
};
inline Answer pick(double x, double y) { return {Answer::kPoint, OdGePoint3d(x, y, 0), {}}; }
inline Answer type(const char16_t* t) { return {Answer::kText, {}, t}; }
inline const Answer kEnter{Answer::kEnter, {}, {}};

// Answers as the document does: Enter as other input with empty text, Escape as cancel; a
// request past the script is cancelled.
class ScriptIO : public OdEdBaseIO {
public:
  OdUInt32 getKeyState() override { return keys; }
  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
  OdString getString(const OdString& prompt, int, OdEdInputTracker*) override {
    const Answer a = next(prompt);
    if (a.kind == Answer::kEnter) throw OdEdOtherInput(OdString());
    return OdString(a.text);
  }
  OdGePoint3d getPoint(const OdString& prompt, int options, OdEdPointTracker* tracker) override {
    const Answer a = next(prompt);
    pointOptions.push_back(options);
    trackers.push_back(tracker);
    if (tracker != nullptr && onTracker) onTracker(tracker);
    if (a.kind == Answer::kPoint) return a.point;
    throw OdEdOtherInput(a.kind == Answer::kEnter ? OdString() : OdString(a.text));
  }
  void putString(const OdString& text) override { messages.push_back(text.toUtf8()); }

  std::deque<Answer> script;
  OdUInt32 keys = 0;
  std::vector<std::string> prompts;
  std::vector<std::string> messages;
  // The options and the tracker of each point request, and what the test does with the tracker
  // while the request waits.
  std::vector<int> pointOptions;
  std::vector<OdEdPointTracker*> trackers;
  std::function<void(OdEdPointTracker*)> onTracker;

private:
  Answer next(const OdString& prompt) {
    prompts.push_back(prompt.toUtf8());
    if (script.empty() || script.front().kind == Answer::kCancel) throw OdEdCancel();
    Answer a = script.front();
    script.pop_front();
    return a;
  }
};

