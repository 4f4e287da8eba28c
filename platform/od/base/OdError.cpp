/*
 * The constructors fill in the code and description a catcher reads. Each derived class fixes its
 * own code, so it can be caught by type or, as an OdError, told apart by code.
 */
#include "od/base/OdError.h"

OdError::OdError(OdResult code) : m_code(code), m_description(odResultText(code)) {}

OdError::OdError(const OdString& description) : m_code(eExtendedError), m_description(description) {}

OdError::OdError(OdResult code, const OdString& description) : m_code(code), m_description(description) {}

OdError_NotThatKindOfClass::OdError_NotThatKindOfClass() : OdError(eNotThatKindOfClass) {}

// The leading OdString makes each + join strings, giving for instance "Object of class A can't be
// converted to B".
OdError_NotThatKindOfClass::OdError_NotThatKindOfClass(const OdString& objectClass,
                                                       const OdString& wantedClass)
    : OdError(eNotThatKindOfClass,
              OdString("Object of class ") + objectClass + " can't be converted to " + wantedClass) {}

OdError_InvalidIndex::OdError_InvalidIndex() : OdError(eInvalidIndex) {}
