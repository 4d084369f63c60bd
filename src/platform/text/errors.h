// EConvertError: the failure of a text-to-number conversion.
#pragma once

#include <stdexcept>
#include <string>

namespace vrn::platform {

// Conversion failures of the run-time library ("'x' is not a valid floating point value").
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vrn::platform
