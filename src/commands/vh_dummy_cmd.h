#pragma once
// VhDummyCmd: asks for a text and then a point and does nothing with them. The engine never runs
// it itself; a host runs it to exercise its input answers (clicks, keys, typed text, cancel).

#include "od/ed/OdEdCommand.h"

class VhDummyCmd : public OdEdCommand {
public:
  static constexpr char16_t kGlobalName[] = u"VhDummyCmd";
  static constexpr char16_t kTextPrompt[] = u"Dammi una stringa: ";
  static constexpr char16_t kPointPrompt[] = u"Dammi un punto: ";

  const OdString groupName() const override;
  const OdString globalName() const override { return OdString(kGlobalName); }
  // Raises the platform's wrong-class error when the context is no database command context.
  void execute(OdEdCommandContext* pCmdCtx) override;
};
