#pragma once
// OdSmartPtr<T>: a counting pointer to a runtime-class object. Taking a T (or a class derived
// from T) adds a reference; taking any other OdRxObject asks the object for T through queryX and
// throws OdError_NotThatKindOfClass when it is not one, leaving the target unchanged. Use the
// class's cast() for the non-throwing conversion.

#include <cstddef>
#include <type_traits>
#include <utility>

#include "od/rx/OdRxObject.h"

// Marks a constructor or attach that adopts the reference the caller holds instead of adding one.
enum OdRxObjMod { kOdRxObjAttach };

// Shared by every OdSmartPtr<T>: the wrong-class and null-access errors, named with the classes.
[[noreturn]] void odrxThrowNotThatKindOfClass(const OdRxObject* pObj, const OdRxClass* pWanted);
[[noreturn]] void odrxThrowNullObjectPointer();

template <class T>
class OdSmartPtr {
public:
  using element_type = T;

  OdSmartPtr() noexcept = default;
  OdSmartPtr(std::nullptr_t) noexcept {}
  OdSmartPtr(const T* pObj) noexcept : m_p(const_cast<T*>(pObj)) { addRefIfAny(); }
  OdSmartPtr(const T* pObj, OdRxObjMod) noexcept : m_p(const_cast<T*>(pObj)) {}
  OdSmartPtr(const OdSmartPtr& other) noexcept : m_p(other.m_p) { addRefIfAny(); }
  OdSmartPtr(OdSmartPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}

  template <class U>
    requires(!std::is_same_v<U, T>)
  OdSmartPtr(const U* pObj) {
    assignFrom(pObj);
  }
  template <class U>
    requires(!std::is_same_v<U, T>)
  OdSmartPtr(const U* pObj, OdRxObjMod) {
    attachFrom(pObj);
  }
  template <class U>
    requires(!std::is_same_v<U, T>)
  OdSmartPtr(const OdSmartPtr<U>& other) {
    assignFrom(other.get());
  }
  template <class U>
    requires(!std::is_same_v<U, T>)
  OdSmartPtr(OdSmartPtr<U>&& other) {
    if constexpr (std::is_convertible_v<U*, T*>) {
      m_p = other.detach();
    } else {
      // Copy first: a wrong class throws and leaves the source as it was.
      assignFrom(other.get());
      other.release();
    }
  }

  ~OdSmartPtr() { release(); }

  OdSmartPtr& operator=(const OdSmartPtr& other) noexcept {
    OdSmartPtr(other).swap(*this);
    return *this;
  }
  OdSmartPtr& operator=(OdSmartPtr&& other) noexcept {
    OdSmartPtr(std::move(other)).swap(*this);
    return *this;
  }
  OdSmartPtr& operator=(std::nullptr_t) noexcept {
    release();
    return *this;
  }
  OdSmartPtr& operator=(const T* pObj) noexcept {
    OdSmartPtr(pObj).swap(*this);
    return *this;
  }
  template <class U>
    requires(!std::is_same_v<U, T>)
  OdSmartPtr& operator=(const U* pObj) {
    OdSmartPtr(pObj).swap(*this);
    return *this;
  }
  template <class U>
    requires(!std::is_same_v<U, T>)
  OdSmartPtr& operator=(const OdSmartPtr<U>& other) {
    OdSmartPtr(other).swap(*this);
    return *this;
  }
  template <class U>
    requires(!std::is_same_v<U, T>)
  OdSmartPtr& operator=(OdSmartPtr<U>&& other) {
    OdSmartPtr(std::move(other)).swap(*this);
    return *this;
  }

  // Drops the current object and adopts pObj's reference (no addRef).
  void attach(const T* pObj) noexcept {
    release();
    m_p = const_cast<T*>(pObj);
  }
  template <class U>
    requires(!std::is_same_v<U, T>)
  void attach(const U* pObj) {
    OdSmartPtr(pObj, kOdRxObjAttach).swap(*this);
  }
  // Hands the reference to the caller; the pointer becomes null.
  T* detach() noexcept { return std::exchange(m_p, nullptr); }
  // Drops the reference; the pointer becomes null.
  void release() noexcept {
    if (T* p = std::exchange(m_p, nullptr)) p->release();
  }

  T* get() const noexcept { return m_p; }
  bool isNull() const noexcept { return m_p == nullptr; }
  operator T*() const noexcept { return m_p; }
  // Access through a null pointer is an error, not a crash.
  T* operator->() const {
    if (!m_p) odrxThrowNullObjectPointer();
    return m_p;
  }
  T& operator*() const {
    if (!m_p) odrxThrowNullObjectPointer();
    return *m_p;
  }

  void swap(OdSmartPtr& other) noexcept { std::swap(m_p, other.m_p); }

private:
  void addRefIfAny() noexcept {
    if (m_p) m_p->addRef();
  }

  template <class U>
  void assignFrom(const U* pObj) {
    if constexpr (std::is_convertible_v<U*, T*>) {
      m_p = const_cast<T*>(static_cast<const T*>(pObj));
      addRefIfAny();
    } else {
      if (!pObj) return;
      const OdRxObject* pRx = pObj;
      OdRxObject* pAnswer = pRx->queryX(T::desc());
      if (!pAnswer) odrxThrowNotThatKindOfClass(pRx, T::desc());
      m_p = static_cast<T*>(pAnswer);
    }
  }

  template <class U>
  void attachFrom(const U* pObj) {
    if constexpr (std::is_convertible_v<U*, T*>) {
      m_p = const_cast<T*>(static_cast<const T*>(pObj));
    } else {
      if (!pObj) return;
      OdRxObject* pRx = const_cast<U*>(pObj);
      OdRxObject* pAnswer = pRx->queryX(T::desc());
      if (!pAnswer) {
        // The adopted reference is ours to drop, also when the object is of another class; it
        // goes after the error has named the object's class.
        struct DropAdopted {
          OdRxObject* p;
          ~DropAdopted() { p->release(); }
        } drop{pRx};
        odrxThrowNotThatKindOfClass(pRx, T::desc());
      }
      pRx->release();
      m_p = static_cast<T*>(pAnswer);
    }
  }

  T* m_p = nullptr;
};
