#pragma once
// OdRxObjectImpl<T>: gives T a thread-safe intrusive reference count. A new object starts with one
// reference, owned by whoever made it; the last release deletes it.

#include <atomic>
#include <cassert>
#include <type_traits>
#include <utility>

#include "od/rx/OdRxObject.h"

template <class T, class TInterface = T>
class OdRxObjectImpl : public T {
public:
  template <class... Args>
    requires(!(std::is_same_v<std::remove_cvref_t<Args>, OdRxObjectImpl> || ...))
  explicit OdRxObjectImpl(Args&&... args) : T(std::forward<Args>(args)...) {}

  // The count belongs to this object; a copy would share nothing sensible.
  OdRxObjectImpl(const OdRxObjectImpl&) = delete;
  OdRxObjectImpl& operator=(const OdRxObjectImpl&) = delete;

  void addRef() override { m_nRefCounter.fetch_add(1, std::memory_order_relaxed); }
  void release() override {
    // acq_rel: the deleting thread must see every write made through the other references.
    const long before = m_nRefCounter.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "release without a reference");
    if (before == 1) delete this;
  }
  long numRefs() const override { return m_nRefCounter.load(std::memory_order_relaxed); }

  // A new default-constructed object, adopted by the returned pointer (count 1).
  static OdSmartPtr<TInterface> createObject() {
    return OdSmartPtr<TInterface>(static_cast<TInterface*>(new OdRxObjectImpl<T, TInterface>),
                                  kOdRxObjAttach);
  }

private:
  std::atomic<long> m_nRefCounter{1};
};
