// The engine started for the length of one sample: a building document over a new drawing (its
// element layers all made), whose drawing the description is built into and then saved.
#pragma once

#include <string>

class OdDbDatabase;

namespace vhsample {

class SampleSession {
public:
  SampleSession();
  ~SampleSession();
  SampleSession(const SampleSession&) = delete;
  SampleSession& operator=(const SampleSession&) = delete;

  // Null when the engine or the document did not start (error() says why).
  OdDbDatabase* database() const;
  // Writes the drawing; false with the reason in error().
  bool save(const std::string& path);
  const std::string& error() const { return error_; }

private:
  void* doc_ = nullptr;
  bool started_ = false;
  std::string error_;
};

}  // namespace vhsample
