#pragma once
// OdRxVariant: a counted object holding one typed value (a device property, for example). Each
// getter answers only a value of its own kind, except that the integer getters also accept an
// integer of another width or sign when the value fits; anything else throws eInvalidInput, so
// a property is never read as something it is not.

#include <variant>

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/rx/OdRxObject.h"

class OdRxVariant : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdRxVariant);

  enum Type { kVoid, kBool, kInt16, kUInt16, kInt32, kUInt32, kInt64, kUInt64, kDouble, kString,
              kRxObjectPtr };

  Type varType() const { return static_cast<Type>(m_value.index()); }

  bool getBool() const;
  OdInt16 getInt16() const;
  OdUInt16 getUInt16() const;
  OdInt32 getInt32() const;
  OdUInt32 getUInt32() const;
  OdInt64 getInt64() const;
  OdUInt64 getUInt64() const;
  double getDouble() const;
  const OdString& getString() const;
  OdRxObjectPtr getRxObjectPtr() const;

  void setBool(bool value) { m_value = value; }
  void setInt16(OdInt16 value) { m_value = value; }
  void setUInt16(OdUInt16 value) { m_value = value; }
  void setInt32(OdInt32 value) { m_value = value; }
  void setUInt32(OdUInt32 value) { m_value = value; }
  void setInt64(OdInt64 value) { m_value = value; }
  void setUInt64(OdUInt64 value) { m_value = value; }
  void setDouble(double value) { m_value = value; }
  void setString(const OdString& value) { m_value = value; }
  void setRxObjectPtr(const OdRxObjectPtr& value) { m_value = value; }

  void copyFrom(const OdRxObject* pSource) override;

private:
  template <class T>
  T getInteger(Type wanted) const;

  // The alternatives follow the order of Type.
  std::variant<std::monostate, bool, OdInt16, OdUInt16, OdInt32, OdUInt32, OdInt64, OdUInt64,
               double, OdString, OdRxObjectPtr>
      m_value;
};
