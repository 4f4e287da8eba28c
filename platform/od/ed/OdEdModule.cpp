/*
 * Registers and removes the editor's runtime classes in a fixed order. One macro list drives
 * registration and a second, written out backwards, drives removal, so a new class has to be
 * entered in both.
 */
#include "od/ed/OdEdModule.h"

#include "od/ed/ExStringIO.h"
#include "od/ed/OdDbBaseDatabasePE.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbSelectionFilter.h"
#include "od/ed/OdDbSelectionMethod.h"
#include "od/ed/OdDbSelectionSet.h"
#include "od/ed/OdDbUnitsFormatter.h"
#include "od/ed/OdDbUserIO.h"
#include "od/ed/OdEdBaseIO.h"
#include "od/ed/OdEdCommand.h"
#include "od/ed/OdEdFunctionIO.h"
#include "od/ed/OdEdPointDefTracker.h"
#include "od/ed/OdEdRealTracker.h"
#include "od/ed/OdEdSSetTracker.h"
#include "od/ed/OdResBuf.h"

namespace {

template <class T>
void init() {
  // A non-null desc() means the class is already registered; skipping it lets odedInitialize run
  // twice.
  if (!T::desc()) T::rxInit();
}
template <class T>
void uninit() {
  // Likewise skips a class that was never registered or is already gone.
  if (T::desc()) T::rxUninit();
}

}  // namespace

// Parents before children; removal runs the other way.
#define OD_ED_CLASSES(X)                                                                                       \
  X(OdResBuf) X(OdEdCommand) X(OdEdBaseIO) X(ExStringIO) X(OdEdBaseUserIO) X(OdEdUserIO) X(OdDbUserIO)          \
  X(OdEdFunctionIO) X(OdEdCommandContext) X(OdDbCommandContext) X(OdDbUnitsFormatter) X(OdEdInputTracker)      \
  X(OdEdPointTracker) X(OdEdPointDefTracker) X(OdEdRealTracker) X(OdEdSSetTracker) X(OdSelectionSet)           \
  X(OdDbSelectionSet) X(OdDbSelectionMethod) X(OdDbSelectionFilter) X(OdDbBaseDatabasePE)

void odedInitialize() {
// X turns each list item into one call, so X(OdResBuf) becomes init<OdResBuf>();
#define X(C) init<C>();
  OD_ED_CLASSES(X)
#undef X
  odedAttachBaseDatabasePE();
}

// Undoes odedInitialize in reverse: the attachment goes first, while the classes are still
// registered.
void odedUninitialize() {
  odedDetachBaseDatabasePE();
#define X(C) uninit<C>();
  // Children precede their parents here, for example OdDbSelectionSet before OdSelectionSet, so no
  // class loses its parent while still registered.
  X(OdDbBaseDatabasePE) X(OdDbSelectionFilter) X(OdDbSelectionMethod) X(OdDbSelectionSet) X(OdSelectionSet) X(OdEdSSetTracker)
  X(OdEdRealTracker) X(OdEdPointDefTracker) X(OdEdPointTracker) X(OdEdInputTracker) X(OdDbUnitsFormatter)
  X(OdDbCommandContext) X(OdEdCommandContext) X(OdEdFunctionIO) X(OdDbUserIO) X(OdEdUserIO) X(OdEdBaseUserIO)
  X(ExStringIO) X(OdEdBaseIO) X(OdEdCommand) X(OdResBuf)
#undef X
}
