/*
 * Asks for a text and then a point through the context's database input and drops both answers.
 * Nothing is caught here, so a cancel at either prompt goes straight to the caller and skips what
 * follows.
 */
#include "commands/vh_dummy_cmd.h"

#include "engine/engine_names.h"
#include "od/base/OdError.h"
#include "od/ed/OdDbCommandContext.h"
#include "od/ed/OdDbUserIO.h"

const OdString VhDummyCmd::groupName() const { return OdString(kVhCommandGroup); }

void VhDummyCmd::execute(OdEdCommandContext* pCmdCtx) {
  auto* context = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (context == nullptr) throw OdError_NotThatKindOfClass(OdString(u"OdEdCommandContext"), OdString(u"OdDbCommandContext"));
  OdDbUserIO* io = context->dbUserIO();
  if (io == nullptr) throw OdError_NotThatKindOfClass(OdString(u"OdEdUserIO"), OdString(u"OdDbUserIO"));
  (void)io->getString(OdString(kTextPrompt), 0, OdString(), OdString());
  (void)io->getPoint(OdString(kPointPrompt), 0, nullptr, OdString(), nullptr);
}
