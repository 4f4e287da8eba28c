/*
 * Forwards the document's calls to one implementation object, made in the constructor and bound to
 * the host passed in. That host is kept by reference there, so it must outlive the implementation.
 */
#pragma once
// VhShadowCalculator: the front a building document holds by value; the work is done by its
// VhShadowCalculatorPrivate, which it shares.

#include <cstdint>
#include <memory>

#include "shadows/vh_shadow_calculator_private.h"

class VhShadowCalculator {
public:
  explicit VhShadowCalculator(VhShadowHost& document)
      : d_(std::make_shared<VhShadowCalculatorPrivate>(document)) {}
  virtual ~VhShadowCalculator() = default;
  // Deleting the copy operations also suppresses the implicit moves, so d_ is never left empty and
  // the forwarding calls need no null check.
  VhShadowCalculator(const VhShadowCalculator&) = delete;
  VhShadowCalculator& operator=(const VhShadowCalculator&) = delete;

  bool computeShadows(const vhShadowSettings* request) { return d_->computeShadows(request); }
  bool endTransaction(bool commit) { return d_->endTransaction(commit); }
  bool attachToDatabase() { return d_->attachToDatabase(); }
  void detachFromDatabase() { d_->detachFromDatabase(); }
  vhShadowSettings* getShadowSettings() const { return d_->getShadowSettings(); }
  vhEntityData* getShadowData(std::uint64_t handle, std::int32_t subId) { return d_->getShadowData(handle, subId); }
  // Ends in setExtraFlowData(), which refuses a record whose handle names no entity.
  bool setShadowData(const vhEntityData& record) { return d_->setExtraFlowData(record); }

  VhShadowCalculatorPrivate& impl() { return *d_; }

private:
  std::shared_ptr<VhShadowCalculatorPrivate> d_;
};
