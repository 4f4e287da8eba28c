#pragma once
// OdError: the platform's exception. It carries a result code and a description, already
// translated where it comes from a host resource key.

#include "od/base/OdResult.h"
#include "od/base/OdString.h"

class OdError {
public:
  // The description defaults to the code's own text.
  explicit OdError(OdResult code);
  // An error known only by its text; its code is eExtendedError.
  explicit OdError(const OdString& description);
  OdError(OdResult code, const OdString& description);
  OdError(const OdString& description, OdResult code) : OdError(code, description) {}
  virtual ~OdError() = default;

  OdError(const OdError&) = default;
  OdError& operator=(const OdError&) = default;

  OdResult code() const { return m_code; }
  const OdString& description() const { return m_description; }

private:
  OdResult m_code;
  OdString m_description;
};

// An object was taken as a class it is not (smart-pointer assignment, forced casts).
class OdError_NotThatKindOfClass : public OdError {
public:
  OdError_NotThatKindOfClass();
  // Names the class the object is and the class it was asked to be.
  OdError_NotThatKindOfClass(const OdString& objectClass, const OdString& wantedClass);
};

// An index outside an array or string.
class OdError_InvalidIndex : public OdError {
public:
  OdError_InvalidIndex();
};
