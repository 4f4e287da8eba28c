#pragma once
// The input exceptions of the editor. A command's input ends, besides returning its value, with
// one of these: cancel (Escape), other input (text no operation could read; Enter reaches a text
// prompt as other input with empty text) and empty input (Enter where the caller asked for it).
// Each derives from the one before, so a handler of OdEdCancel also catches the other two.

#include "od/base/OdError.h"
#include "od/base/OdString.h"

class OdEdCancel : public OdError {
public:
  OdEdCancel() : OdError(eCancelled, OdString("Cancelled")) {}

protected:
  explicit OdEdCancel(const OdString& description) : OdError(eCancelled, description) {}
};

class OdEdOtherInput : public OdEdCancel {
public:
  explicit OdEdOtherInput(const OdString& text = OdString()) : OdEdCancel(OdString("Other input")), m_text(text) {}
  // The text that was typed; empty for Enter.
  const OdString& string() const { return m_text; }

private:
  OdString m_text;
};

class OdEdEmptyInput : public OdEdOtherInput {
public:
  OdEdEmptyInput() = default;
};
