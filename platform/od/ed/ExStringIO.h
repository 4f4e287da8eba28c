#pragma once
// ExStringIO: an IO stream over a scripted command line. Each text request answers the next word
// and removes it from the text: leading blanks and tabs are skipped; a word ends at a blank or
// tab outside double quotes and parentheses, and at a carriage return or line feed, which on its
// own stands for Enter (an empty answer). A word that is one double-quoted string answers its
// contents. "^C" (a caret and C) cancels; "^J" and "^M" answer an empty string. A point request
// raises OdEdOtherInput carrying the next word. Messages put to it are kept for the caller.

#include <vector>

#include "od/ed/OdEdBaseIO.h"

class ExStringIO;
using ExStringIOPtr = OdSmartPtr<ExStringIO>;

class ExStringIO : public OdEdBaseIO {
public:
  ODRX_DECLARE_MEMBERS(ExStringIO);

  static ExStringIOPtr create(const OdString& text);

  void reset(const OdString& text);
  // True when no word is left (only blanks and tabs remain).
  bool isEof() const;
  // The text not yet read.
  const OdString& getInitString() const { return m_text; }

  OdString getString(const OdString& prompt, int options = 0, OdEdInputTracker* pTracker = nullptr) override;
  void putString(const OdString& text) override;
  const std::vector<OdString>& messages() const { return m_messages; }

protected:
  ExStringIO() = default;

private:
  OdString m_text;
  std::vector<OdString> m_messages;
};
