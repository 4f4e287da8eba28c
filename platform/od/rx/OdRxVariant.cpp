/*
 * Implements the checked getters and the copying of a variant. The getters for booleans, doubles,
 * strings and objects go through expect, which wants the exact type, while the integer getters go
 * through getInteger, which converts when the value fits. Both end in throwWrongType, which names
 * the held and the wanted type.
 */
#include "od/rx/OdRxVariant.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "od/base/OdError.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(OdRxVariant);
ODRX_DEFINE_MEMBERS(OdRxVariant, OdRxObject, OdRxVariant::pseudoConstructor);

namespace {
const char* typeName(OdRxVariant::Type type) {
  switch (type) {
    case OdRxVariant::kVoid: return "nothing";
    case OdRxVariant::kBool: return "a boolean";
    case OdRxVariant::kInt16: return "a 16-bit integer";
    case OdRxVariant::kUInt16: return "an unsigned 16-bit integer";
    case OdRxVariant::kInt32: return "a 32-bit integer";
    case OdRxVariant::kUInt32: return "an unsigned 32-bit integer";
    case OdRxVariant::kInt64: return "a 64-bit integer";
    case OdRxVariant::kUInt64: return "an unsigned 64-bit integer";
    case OdRxVariant::kDouble: return "a double";
    case OdRxVariant::kString: return "a string";
    case OdRxVariant::kRxObjectPtr: return "an object";
  }
  return "an unknown type";
}

[[noreturn]] void throwWrongType(OdRxVariant::Type held, OdRxVariant::Type wanted) {
  throw OdError(eInvalidInput, OdString("The variant holds ") + OdString(typeName(held)) +
                                   OdString(", not ") + OdString(typeName(wanted)));
}

template <class T>
const T& expect(const auto& value, OdRxVariant::Type held, OdRxVariant::Type wanted) {
  // The reference points into the variant itself, so what getString returns is good only until the
  // variant is set again or destroyed.
  if (const T* p = std::get_if<T>(&value)) return *p;
  throwWrongType(held, wanted);
}
}  // namespace

template <class T>
T OdRxVariant::getInteger(Type wanted) const {
  // Stays empty when the held value is no integer or does not fit, and both cases give the same
  // error. A kInt32 holding 70000 is above 32767, so getInt16 throws, while getInt64 returns
  // 70000.
  std::optional<T> result;
  std::visit(
      [&](const auto& held) {
        using H = std::decay_t<decltype(held)>;
        // bool counts as an integral type in C++, so it is excluded by name; std::in_range does
        // not accept it either.
        if constexpr (std::is_integral_v<H> && !std::is_same_v<H, bool>) {
          // in_range compares the mathematical values, so a held -1 does not fit an unsigned type
          // instead of wrapping to a large number.
          if (std::in_range<T>(held)) result = static_cast<T>(held);
        }
      },
      m_value);
  if (!result) throwWrongType(varType(), wanted);
  return *result;
}

bool OdRxVariant::getBool() const { return expect<bool>(m_value, varType(), kBool); }
OdInt16 OdRxVariant::getInt16() const { return getInteger<OdInt16>(kInt16); }
OdUInt16 OdRxVariant::getUInt16() const { return getInteger<OdUInt16>(kUInt16); }
OdInt32 OdRxVariant::getInt32() const { return getInteger<OdInt32>(kInt32); }
OdUInt32 OdRxVariant::getUInt32() const { return getInteger<OdUInt32>(kUInt32); }
OdInt64 OdRxVariant::getInt64() const { return getInteger<OdInt64>(kInt64); }
OdUInt64 OdRxVariant::getUInt64() const { return getInteger<OdUInt64>(kUInt64); }
double OdRxVariant::getDouble() const { return expect<double>(m_value, varType(), kDouble); }
const OdString& OdRxVariant::getString() const {
  return expect<OdString>(m_value, varType(), kString);
}
OdRxObjectPtr OdRxVariant::getRxObjectPtr() const {
  return expect<OdRxObjectPtr>(m_value, varType(), kRxObjectPtr);
}

void OdRxVariant::copyFrom(const OdRxObject* pSource) {
  OdSmartPtr<OdRxVariant> pOther(pSource);  // throws for an object that is no variant
  // A null source gives a null pointer above without throwing, so it needs its own check. Both
  // errors come before the assignment and leave this variant unchanged.
  if (pOther.isNull()) throw OdError(eNullObjectPointer, OdString("copyFrom: no source"));
  // A held object is not cloned: both variants then point to the same one.
  m_value = pOther->m_value;
}
