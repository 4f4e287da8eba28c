#pragma once
// Switches a level manager's graph rebuild off for a batch pass and back on however the pass
// ends, so that an error part-way does not leave the level's rooms never rebuilt again.

class WallGraphPause {
public:
  explicit WallGraphPause(bool& enabled) : enabled_(enabled) { enabled_ = false; }
  ~WallGraphPause() { enabled_ = true; }
  WallGraphPause(const WallGraphPause&) = delete;
  WallGraphPause& operator=(const WallGraphPause&) = delete;

private:
  bool& enabled_;
};
