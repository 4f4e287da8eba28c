#pragma once
// Switches a level manager's graph rebuild off for a batch pass and back to what it was however
// the pass ends, so that an error part-way does not leave the level's rooms never rebuilt again,
// and a pass inside a command that switched the rebuild off does not switch it on early.

class WallGraphPause {
public:
  explicit WallGraphPause(bool& enabled) : enabled_(enabled), was_(enabled) { enabled_ = false; }
  ~WallGraphPause() { enabled_ = was_; }
  WallGraphPause(const WallGraphPause&) = delete;
  WallGraphPause& operator=(const WallGraphPause&) = delete;

private:
  bool& enabled_;
  const bool was_;
};
