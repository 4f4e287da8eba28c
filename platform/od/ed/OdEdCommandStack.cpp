#include "od/ed/OdEdCommandStack.h"

#include <algorithm>
#include <mutex>

#include "od/base/OdError.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdEdCommandContext.h"

namespace {

bool sameName(const OdString& a, const OdString& b) { return a.iCompare(b) == 0; }

}  // namespace

struct OdEdCommandStack::Impl {
  // Registration order is the lookup and iteration order. Entries keep their command counted.
  struct Entry {
    OdString group;
    OdString globalName;
    OdString localName;
    OdEdCommandPtr command;
  };
  std::vector<Entry> entries;
  std::vector<OdEdCommandPtr> running;
  // Commands run on the host's thread, but registration may come from module loading elsewhere.
  mutable std::recursive_mutex lock;
};

OdEdCommandStack::OdEdCommandStack() : m_impl(std::make_unique<Impl>()) {}
OdEdCommandStack::~OdEdCommandStack() = default;

void OdEdCommandStack::addCommand(OdEdCommand* pCommand) {
  if (!pCommand) throw OdError(eNullObjectPointer);
  Impl::Entry e{pCommand->groupName(), pCommand->globalName(), pCommand->localName(), OdEdCommandPtr(pCommand)};
  if (e.globalName.isEmpty()) throw OdError(eInvalidInput, OdString("A command needs a global name"));
  if (e.localName.isEmpty()) e.localName = e.globalName;
  std::lock_guard guard(m_impl->lock);
  for (const Impl::Entry& x : m_impl->entries) {
    if (!sameName(x.group, e.group)) continue;
    if (sameName(x.globalName, e.globalName) || sameName(x.localName, e.localName))
      throw OdError(eAlreadyRegistered, OdString("Command already registered: ") + e.globalName);
  }
  m_impl->entries.push_back(std::move(e));
}

OdEdCommandPtr OdEdCommandStack::lookupCmd(const OdString& name, int lookupFlags, const OdString& groupName) const {
  if (lookupFlags == 0) lookupFlags = kGlobalNames | kLocalNames;
  std::lock_guard guard(m_impl->lock);
  for (const Impl::Entry& e : m_impl->entries) {
    if (!groupName.isEmpty() && !sameName(e.group, groupName)) continue;
    if (((lookupFlags & kGlobalNames) && sameName(e.globalName, name)) ||
        ((lookupFlags & kLocalNames) && sameName(e.localName, name)))
      return e.command;
  }
  return OdEdCommandPtr();
}

std::vector<OdEdCommandPtr> OdEdCommandStack::commands(const OdString& groupName) const {
  std::lock_guard guard(m_impl->lock);
  std::vector<OdEdCommandPtr> out;
  for (const Impl::Entry& e : m_impl->entries)
    if (groupName.isEmpty() || sameName(e.group, groupName)) out.push_back(e.command);
  return out;
}

std::vector<OdString> OdEdCommandStack::groupNames() const {
  std::lock_guard guard(m_impl->lock);
  std::vector<OdString> out;
  for (const Impl::Entry& e : m_impl->entries)
    if (std::none_of(out.begin(), out.end(), [&](const OdString& g) { return sameName(g, e.group); }))
      out.push_back(e.group);
  return out;
}

void OdEdCommandStack::removeCmd(const OdString& groupName, const OdString& globalName) {
  std::lock_guard guard(m_impl->lock);
  auto& v = m_impl->entries;
  const auto it = std::find_if(v.begin(), v.end(), [&](const Impl::Entry& e) {
    return sameName(e.group, groupName) && sameName(e.globalName, globalName);
  });
  if (it == v.end()) throw OdError(eKeyNotFound, OdString("No such command: ") + globalName);
  v.erase(it);
}

void OdEdCommandStack::removeGroup(const OdString& groupName) {
  std::lock_guard guard(m_impl->lock);
  auto& v = m_impl->entries;
  const auto before = v.size();
  v.erase(std::remove_if(v.begin(), v.end(), [&](const Impl::Entry& e) { return sameName(e.group, groupName); }),
          v.end());
  if (v.size() == before) throw OdError(eKeyNotFound, OdString("No such command group: ") + groupName);
}

void OdEdCommandStack::executeCommand(OdEdCommand* pCommand, OdEdCommandContext* pCmdCtx) {
  if (!pCommand) throw OdError(eNullObjectPointer);
  // Held for the run: the command may be removed from the stack while it executes.
  const OdEdCommandPtr command(pCommand);
  OdDbDatabase* db = nullptr;
  if (!(command->flags() & OdEdCommand::kNoUndoMarker) && pCmdCtx) {
    // The run's own record: whatever the command changes lands in it, and an undo after a
    // failure stops at its start. An empty record is dropped by the database.
    db = OdDbDatabase::cast(pCmdCtx->baseDatabase()).get();
    if (db) db->startUndoRecord();
  }
  {
    std::lock_guard guard(m_impl->lock);
    m_impl->running.push_back(command);
  }
  struct EndOfRun {
    Impl& impl;
    OdDbDatabase* db;
    ~EndOfRun() {
      bool outerWaits = false;
      {
        std::lock_guard guard(impl.lock);
        impl.running.pop_back();
        outerWaits = !impl.running.empty();
      }
      // A run nested inside another command's input wait: close its record, so that what the
      // waiting command changes afterwards is a step of its own and not part of this run.
      if (db && outerWaits) {
        try {
          db->startUndoRecord();
        } catch (...) {
          // Only the split of the steps is lost; the run's own outcome is what the caller sees.
        }
      }
    }
  } endOfRun{*m_impl, db};
  command->execute(pCmdCtx);
}

void OdEdCommandStack::executeCommand(const OdString& name, OdEdCommandContext* pCmdCtx) {
  const OdEdCommandPtr command = lookupCmd(name);
  if (command.isNull()) throw OdError(eKeyNotFound, OdString("Unknown command: ") + name);
  executeCommand(command.get(), pCmdCtx);
}

bool OdEdCommandStack::undoRunStep(OdEdCommandContext* pCmdCtx) {
  OdDbDatabase* db = pCmdCtx ? OdDbDatabase::cast(pCmdCtx->baseDatabase()).get() : nullptr;
  if (!db || !db->hasUndoMarkSinceStart()) return false;
  const bool wasDisabled = db->isUndoRecordingDisabled();
  db->disableUndoRecording(true);
  struct Restore {
    OdDbDatabase* db;
    bool disabled;
    ~Restore() { db->disableUndoRecording(disabled); }
  } restore{db, wasDisabled};
  db->undo();
  return true;
}

std::vector<OdEdCommandPtr> OdEdCommandStack::activeCommands() const {
  std::lock_guard guard(m_impl->lock);
  return m_impl->running;
}

OdEdCommandStack* odedRegCmds() {
  static OdEdCommandStack stack;
  return &stack;
}
