#pragma once
// OdRxObject: the root of every runtime-class object. It carries no state of its own: reference
// counting is supplied by the concrete class (OdRxObjectImpl, OdStaticRxObject, or the class's
// own members), and the class identity comes from the descriptor its class registered.

#include <atomic>

class OdRxClass;
class OdRxObject;
template <class T>
class OdSmartPtr;
using OdRxObjectPtr = OdSmartPtr<OdRxObject>;
class OdString;

// Called when a drawing is saved, so a class may file itself under another application name.
using OdRxAppNameChangeFunc = void (*)(const OdRxClass* pClass, OdString& newAppName, int saveVersion);

// Declares the runtime-class members of a class; pair it with one of the definition macros of
// "od/rx/OdRxDefineMembers.h" in the class's .cpp. Use it under `public:`; it leaves the access
// public.
//   desc()              the class's descriptor, null while the class is not registered
//   isA()               the descriptor of the object's class
//   queryX(cls)         the object itself for its own class, else the class's protocol extension
//                       for `cls`, else the parent's answer; the answer carries a reference
//   cast(obj)           a smart pointer to obj as this class, null when it is not one; never throws
//   createObject()      a new instance through the registered pseudo-constructor
//   rxInit()/rxUninit() register and remove the class (314 when registered, 255 when not)
#define ODRX_DECLARE_MEMBERS(ClassName)                                      \
 private:                                                                    \
  static std::atomic<OdRxClass*> g_pDesc;                                    \
                                                                             \
 public:                                                                     \
  static OdSmartPtr<ClassName> cast(const OdRxObject* pObj);                 \
  static OdRxClass* desc();                                                  \
  OdRxClass* isA() const override;                                           \
  OdRxObject* queryX(const OdRxClass* pClass) const override;               \
  static OdSmartPtr<ClassName> createObject();                               \
  static OdRxObjectPtr pseudoConstructor();                                  \
  static void rxInit(OdRxAppNameChangeFunc pAppNameChangeFunc);             \
  static void rxInit();                                                      \
  static void rxUninit()

class OdRxObject {
public:
  OdRxObject() = default;
  virtual ~OdRxObject() = default;

  // The root class "OdRxObject"; registered by odInitialize.
  static OdRxClass* desc();
  // Every object is an OdRxObject: a counted pointer to it, null for null.
  static OdRxObjectPtr cast(const OdRxObject* pObj);

  // The object itself when it is of pClass (counted for the caller), else a protocol extension
  // registered for pClass on the object's class or one of its parents, else null. Null for null.
  virtual OdRxObject* queryX(const OdRxClass* pClass) const;
  // queryX that throws OdError_NotThatKindOfClass instead of answering null.
  virtual OdRxObject* x(const OdRxClass* pClass) const;
  // The descriptor of the object's class; null while that class is not registered.
  virtual OdRxClass* isA() const;

  virtual void addRef() = 0;
  virtual void release() = 0;
  virtual long numRefs() const = 0;

  // True when the object's class is pClass or derives from it.
  bool isKindOf(const OdRxClass* pClass) const;

  // A new object of the same class (through its pseudo-constructor) that copied this one.
  virtual OdRxObjectPtr clone() const;
  // Copies the state of pSource into this object; classes that can be cloned override it. The
  // root refuses with eNotApplicable.
  virtual void copyFrom(const OdRxObject* pSource);

  // Registration of the root class itself; odInitialize and odUninitialize call them.
  static void rxInit();
  static void rxUninit();

private:
  static std::atomic<OdRxClass*> g_pDesc;
};

#include "od/rx/OdSmartPtr.h"
