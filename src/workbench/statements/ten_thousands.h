// TenThousandsText: a value text in ten-thousands of yuan, as the grids show 万元.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vrn::statements {

// One value text in ten-thousands with two decimals; throws on a text that is not a number.
std::string TenThousandsText(std::string_view text);
// The same without the failure: none for a text that is not a number.
std::optional<std::string> TryTenThousandsText(std::string_view text);

} // namespace vrn::statements
