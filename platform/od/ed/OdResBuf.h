#pragma once
// OdResBuf: a typed value in a chain of values, the result format of expressions evaluated by a
// command context (an entity name, type 320, holds a handle).

#include <cstdint>
#include <variant>

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/db/OdDbHandle.h"
#include "od/ge/OdGePoint3d.h"
#include "od/rx/OdRxObject.h"

class OdResBuf;
using OdResBufPtr = OdSmartPtr<OdResBuf>;

class OdResBuf : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdResBuf);

  // The type codes this platform reads and writes; the value kind follows from the code.
  enum ValueType : int {
    kRtNone = 5000,
    kRtDouble = 5001,
    kRtPoint3d = 5009,
    kRtShort = 5003,
    kRtString = 5005,
    kRtLong = 5010,
    kDxfEntityName = 320,  // a handle naming an object of the drawing
  };

  // A new buffer of the type with the type's zero value.
  static OdResBufPtr newRb(int type = kRtNone);

  int restype() const { return m_type; }
  // Changes the type; the value is reset to the new type's zero value.
  void setRestype(int type);

  // Accessors of the value; reading or writing a value of another kind throws eInvalidInput.
  const OdString& getString() const;
  void setString(const OdString& value);
  double getDouble() const;
  void setDouble(double value);
  OdInt32 getInt32() const;
  void setInt32(OdInt32 value);
  OdInt16 getInt16() const;
  void setInt16(OdInt16 value);
  OdDbHandle getHandle() const;
  void setHandle(const OdDbHandle& value);
  const OdGePoint3d& getPoint3d() const;
  void setPoint3d(const OdGePoint3d& value);

  OdResBufPtr next() const { return m_next; }
  // Links next after this buffer; the rest of the former chain is dropped. Returns next.
  OdResBufPtr setNext(OdResBuf* next);
  // The last buffer of the chain that starts here.
  OdResBufPtr last() const;

protected:
  OdResBuf() = default;
  ~OdResBuf() override;

private:
  using Value = std::variant<std::monostate, double, OdInt16, OdInt32, OdString, OdDbHandle, OdGePoint3d>;
  static Value zeroOf(int type);

  int m_type = kRtNone;
  Value m_value;
  OdResBufPtr m_next;
};
