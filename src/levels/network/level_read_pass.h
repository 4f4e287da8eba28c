#pragma once
// A read pass over the storeys. The walls' questions that otherwise walk their whole storey (the
// guests hosted on a wall, the room regions a wall bounds) are answered, while one runs, from an
// index each storey builds on first use: a whole-drawing pass asking it once per wall is then
// linear in the drawing, not quadratic. The rooms' groups are read the same way (RoomGroupReadPass
// over the storeys' database). For passes that change nothing (the error list, the log);
// the index goes when the outermost pass ends, and with any change a storey sees meanwhile.

#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "od/db/OdDbObjectId.h"

class OdDbDatabase;
class RoomGroupReadPass;
class VhLevelObjManager;

class LevelReadPass {
public:
  explicit LevelReadPass(const std::unordered_map<OdDbObjectId, std::unique_ptr<VhLevelObjManager>>& managers);
  explicit LevelReadPass(const VhLevelObjManager& manager);
  ~LevelReadPass();
  LevelReadPass(const LevelReadPass&) = delete;
  LevelReadPass& operator=(const LevelReadPass&) = delete;

private:
  void open(const VhLevelObjManager& manager);
  std::vector<const VhLevelObjManager*> managers_;
  std::vector<std::unique_ptr<RoomGroupReadPass>> groupPasses_;
  std::set<const OdDbDatabase*> databases_;
};
