// The host's texts for the engine's resource keys: a small built-in English table, as the host
// application ships its own translations. Texts may be templates with %s placeholders that the
// engine fills.
#pragma once

#include <string_view>

namespace vhhost {

// The text of the key, or null when the table has none.
const char16_t* hostText(std::u16string_view key);

}  // namespace vhhost
