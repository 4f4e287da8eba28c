/*
 * Writes the log lines and searches the callbacks kept so far. A callback is stored with its raw
 * arguments first and then formatted from the stored copy, so contains() compares plain texts,
 * without the quotes and escapes of the log.
 */
#include "callback_log.h"

namespace vhhost {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Byte 0x1B becomes \x1B, high digit first.
      static const char digits[] = "0123456789ABCDEF";
      out += "\\x";
      out += digits[(c >> 4) & 0xF];
      out += digits[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string CallbackLog::format(const LoggedCallback& entry, const std::vector<bool>& texts) {
  std::string text = "callback " + entry.name;
  for (std::size_t i = 0; i < entry.args.size(); ++i)
    text += " " + (i < texts.size() && texts[i] ? quoted(entry.args[i]) : entry.args[i]);
  return text;
}

void CallbackLog::callback(const std::string& name, std::vector<std::string> args, std::vector<bool> texts) {
  if (muted_) return;
  callbacks_.push_back(LoggedCallback{name, std::move(args)});
  line(format(callbacks_.back(), texts));
}

void CallbackLog::line(const std::string& text) {
  std::fputs(text.c_str(), out_);
  std::fputc('\n', out_);
  // Flushed line by line, so the log is complete up to the last event even if the engine crashes.
  std::fflush(out_);
}

bool CallbackLog::contains(std::size_t from, const std::vector<std::string>& pattern) const {
  if (pattern.empty()) return false;
  for (std::size_t i = from; i < callbacks_.size(); ++i) {
    const LoggedCallback& c = callbacks_[i];
    // The pattern's first entry is the name, so three entries need at least two arguments; further
    // arguments are ignored.
    if (c.name != pattern[0] || c.args.size() + 1 < pattern.size()) continue;
    bool match = true;
    for (std::size_t k = 1; match && k < pattern.size(); ++k)
      match = pattern[k] == "*" || pattern[k] == c.args[k - 1];
    if (match) return true;
  }
  return false;
}

}  // namespace vhhost
