#pragma once
// OdRxVariantValue: a counted pointer to an OdRxVariant that is made from a value, or taken from
// a dictionary entry:
//   props->putAt("DoubleBufferEnabled", OdRxVariantValue(true));
//   double coef = OdRxVariantValue(props->getAt("RegenCoef"))->getDouble();
// Taking an object that is no variant throws OdError_NotThatKindOfClass. Each constructor makes a
// new variant of exactly its argument's type; integer types without their own constructor (long
// long, unsigned char, ...) do not compile rather than pick one by accident.

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/rx/OdRxObjectImpl.h"
#include "od/rx/OdRxVariant.h"
#include "od/rx/OdSmartPtr.h"

class OdRxVariantValue : public OdSmartPtr<OdRxVariant> {
public:
  using Base = OdSmartPtr<OdRxVariant>;

  OdRxVariantValue() : Base(make()) {}
  OdRxVariantValue(bool value) : Base(make()) { get()->setBool(value); }
  OdRxVariantValue(OdInt16 value) : Base(make()) { get()->setInt16(value); }
  OdRxVariantValue(OdUInt16 value) : Base(make()) { get()->setUInt16(value); }
  OdRxVariantValue(OdInt32 value) : Base(make()) { get()->setInt32(value); }
  OdRxVariantValue(OdUInt32 value) : Base(make()) { get()->setUInt32(value); }
  OdRxVariantValue(OdInt64 value) : Base(make()) { get()->setInt64(value); }
  OdRxVariantValue(OdUInt64 value) : Base(make()) { get()->setUInt64(value); }
  OdRxVariantValue(double value) : Base(make()) { get()->setDouble(value); }
  OdRxVariantValue(const OdString& value) : Base(make()) { get()->setString(value); }
  // Text literals are strings, not booleans.
  OdRxVariantValue(const char* utf8) : Base(make()) { get()->setString(OdString(utf8)); }
  OdRxVariantValue(const OdChar* text) : Base(make()) { get()->setString(OdString(text)); }

  // The variant an entry holds; throws OdError_NotThatKindOfClass for another kind of object.
  // A null entry gives a null pointer.
  OdRxVariantValue(const OdRxObjectPtr& pObj) : Base(pObj) {}
  OdRxVariantValue(const Base& pVariant) : Base(pVariant) {}

private:
  static Base make() { return OdRxObjectImpl<OdRxVariant>::createObject(); }
};
