#pragma once
// A keyword of the caller's list was typed: its index in the list and its global name. Not a
// cancel, so it is its own exception and not an OdError.

#include "od/base/OdString.h"

class OdEdKeyword {
public:
  OdEdKeyword(int index, const OdString& keyword) : m_index(index), m_keyword(keyword) {}
  int keywordIndex() const { return m_index; }
  const OdString& keyword() const { return m_keyword; }

private:
  int m_index;
  OdString m_keyword;
};
