#pragma once
// OdStaticRxObject<T>: a runtime-class object whose lifetime is its scope (a static, a stack
// object, a member), not its references. Counting does nothing, so smart pointers to it never
// delete it; it must outlive every pointer taken to it.

#include <type_traits>
#include <utility>

#include "od/rx/OdRxObject.h"

template <class T>
class OdStaticRxObject : public T {
public:
  template <class... Args>
    requires(!(std::is_same_v<std::remove_cvref_t<Args>, OdStaticRxObject> || ...))
  explicit OdStaticRxObject(Args&&... args) : T(std::forward<Args>(args)...) {}

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }
};
