/*
 * Finds a database's command host by casting its level host across.
 */
#include "commands/vh_command_host.h"

#include "elements/vh_level_host.h"

VhCommandHost* commandHostOf(const OdDbDatabase* pDb) { return dynamic_cast<VhCommandHost*>(levelHostOf(pDb)); }
