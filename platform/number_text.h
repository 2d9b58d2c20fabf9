// Numbers in edit controls: written with 15 significant digits, read as a leading number,
// always in the C locale whatever the user's locale is.
#pragma once

#include <optional>
#include <string>

namespace platform {

// "%.*g" with 15 significant digits: 60.0 gives "60".
std::string FormatDouble(double value);

// Like sscanf "%lf": leading white space skipped, the longest leading number taken and the
// rest ignored. Empty when the text does not begin with a number.
std::optional<double> ParseLeadingDouble(const std::string& text);

}  // namespace platform
