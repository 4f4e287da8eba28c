#pragma once
// Runs a sample writer on the platform alone (no engine): the platform started with host
// services that print nothing, a failure's description on the standard error.

#include <functional>

class OdDbHostAppServices;

namespace vhsample {

// 0 when write returned; 1 when it threw the platform's error.
int runOnPlatform(const std::function<void(OdDbHostAppServices& host)>& write);

}  // namespace vhsample
