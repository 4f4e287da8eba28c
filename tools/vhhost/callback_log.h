// The host's log: one line for every callback the engine makes ("callback NAME ARGS"), one for
// every step ("step N: ...") and one for every error, written as they happen to standard output
// or a file. The callbacks are also kept, so that "expect callback" steps can look them up.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace vhhost {

struct LoggedCallback {
  std::string name;
  std::vector<std::string> args;  // texts as they arrived, numbers as logged
};

class CallbackLog {
public:
  explicit CallbackLog(std::FILE* out) : out_(out) {}

  // `texts` marks which arguments are texts (logged quoted); the others are logged as they are.
  void callback(const std::string& name, std::vector<std::string> args = {}, std::vector<bool> texts = {});
  void line(const std::string& text);

  // Callbacks are not logged or kept while muted (the host's own probing of a view).
  void setMuted(bool muted) { muted_ = muted; }

  std::size_t size() const { return callbacks_.size(); }
  const std::vector<LoggedCallback>& callbacks() const { return callbacks_; }
  // The log line of a kept callback.
  static std::string format(const LoggedCallback& entry, const std::vector<bool>& texts = {});

  // Whether a callback from `from` on has the name and starts with the arguments; "*" matches any
  // one argument.
  bool contains(std::size_t from, const std::vector<std::string>& pattern) const;

private:
  std::FILE* out_;
  bool muted_ = false;
  std::vector<LoggedCallback> callbacks_;
};

// A text in double quotes with " and \ escaped and control characters as \n, \t or \xHH.
std::string quoted(const std::string& text);

}  // namespace vhhost
