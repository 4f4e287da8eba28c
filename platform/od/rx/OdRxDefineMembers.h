#pragma once
// Definitions of the members ODRX_DECLARE_MEMBERS declares; one macro per class, in its .cpp.
//
//   ODRX_DEFINE_MEMBERS_EX(Class, Parent, pseudoConstructor, dwgVer, maintVer, proxyFlags,
//                          "RegisteredName", "DXFNAME", "Application name", customFlags)
//       the general form; pseudoConstructor may be nullptr (createObject then refuses).
//   ODRX_DXF_DEFINE_MEMBERS(Class, Parent, pseudoConstructor, dwgVer, maintVer, proxyFlags,
//                           "DXFNAME", "Application name")
//       a class filed in drawings, registered under its own C++ name.
//   ODRX_DEFINE_MEMBERS(Class, Parent, pseudoConstructor)
//       a class that is not filed: versions 0, no proxy flags, no DXF or application name.
//   ODRX_NO_CONS_DEFINE_MEMBERS(Class, Parent)
//       the same without a pseudo-constructor.
//
// The pseudo-constructor is usually Class::pseudoConstructor, defined by hand or by
//   ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(Class)  new OdRxObjectImpl<Class> (Class does not count)
//   ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(Class)   new Class (Class counts itself, starting at 1)
//
// queryX answers in a fixed order: the object itself for its own class, then the protocol
// extension attached to its own class, then Parent::queryX (which repeats this for the parent).

#include <atomic>

#include "od/base/OdError.h"
#include "od/base/OdString.h"
#include "od/rx/OdRxClass.h"
#include "od/rx/OdRxClassDictionary.h"
#include "od/rx/OdRxObject.h"
#include "od/rx/OdRxObjectImpl.h"

// Shared bodies of the generated members, so the macros stay thin.
OdRxObject* odrxQueryXSelfOrExtension(const OdRxObject* pSelf, const OdRxClass* pOwnClass,
                                      const OdRxClass* pClass);
OdRxObjectPtr odrxCreateByClass(const OdRxClass* pClass, const char* className);

#define ODRX_DEFINE_MEMBERS_EX(ClassName, ParentClass, PseudoConstr, DwgVer, MaintVer,          \
                               ProxyFlags, RegName, DxfName, AppName, CustomFlags)              \
  OdRxClass* ClassName::desc() { return g_pDesc.load(std::memory_order_acquire); }              \
  OdRxClass* ClassName::isA() const { return ClassName::desc(); }                               \
  OdRxObject* ClassName::queryX(const OdRxClass* pClass) const {                                \
    if (OdRxObject* pAnswer = odrxQueryXSelfOrExtension(this, ClassName::desc(), pClass))       \
      return pAnswer;                                                                           \
    return ParentClass::queryX(pClass);                                                         \
  }                                                                                             \
  OdSmartPtr<ClassName> ClassName::cast(const OdRxObject* pObj) {                               \
    if (!pObj) return OdSmartPtr<ClassName>();                                                  \
    return OdSmartPtr<ClassName>(static_cast<ClassName*>(pObj->queryX(ClassName::desc())),      \
                                 kOdRxObjAttach);                                               \
  }                                                                                             \
  OdSmartPtr<ClassName> ClassName::createObject() {                                             \
    return OdSmartPtr<ClassName>(odrxCreateByClass(ClassName::desc(), RegName));                \
  }                                                                                             \
  void ClassName::rxInit(OdRxAppNameChangeFunc pAppNameChangeFunc) {                            \
    odrxInitClassSlot(g_pDesc, OdString(RegName), ParentClass::desc(), PseudoConstr, DwgVer,    \
                      MaintVer, ProxyFlags, OdString(DxfName), OdString(AppName),               \
                      pAppNameChangeFunc, CustomFlags);                                         \
  }                                                                                             \
  void ClassName::rxInit() { ClassName::rxInit(nullptr); }                                      \
  void ClassName::rxUninit() { odrxUninitClassSlot(g_pDesc, OdString(RegName)); }               \
  std::atomic<OdRxClass*> ClassName::g_pDesc { nullptr }

#define ODRX_DXF_DEFINE_MEMBERS(ClassName, ParentClass, PseudoConstr, DwgVer, MaintVer,         \
                                ProxyFlags, DxfName, AppName)                                   \
  ODRX_DEFINE_MEMBERS_EX(ClassName, ParentClass, PseudoConstr, DwgVer, MaintVer, ProxyFlags,    \
                         #ClassName, DxfName, AppName, 0)

#define ODRX_DEFINE_MEMBERS(ClassName, ParentClass, PseudoConstr)                               \
  ODRX_DEFINE_MEMBERS_EX(ClassName, ParentClass, PseudoConstr, 0, 0, 0, #ClassName, "", "", 0)

#define ODRX_NO_CONS_DEFINE_MEMBERS(ClassName, ParentClass)                                     \
  ODRX_DEFINE_MEMBERS(ClassName, ParentClass, nullptr)

#define ODRX_DEFINE_PSEUDOCONSTRUCTOR_IMPL(ClassName)                                           \
  OdRxObjectPtr ClassName::pseudoConstructor() {                                                \
    return OdRxObjectPtr(OdRxObjectImpl<ClassName>::createObject());                            \
  }                                                                                             \
  static_assert(true)

#define ODRX_DEFINE_PSEUDOCONSTRUCTOR_NEW(ClassName)                                            \
  OdRxObjectPtr ClassName::pseudoConstructor() {                                                \
    return OdRxObjectPtr(static_cast<OdRxObject*>(new ClassName), kOdRxObjAttach);              \
  }                                                                                             \
  static_assert(true)
