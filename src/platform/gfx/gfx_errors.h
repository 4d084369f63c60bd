// EInvalidGraphic, EPNGError, EResNotFound and EDivByZero: failures of pictures and resources.
#pragma once

#include <stdexcept>

namespace vrn::platform {

// A picture file that cannot be read (damaged or of an unsupported kind).
class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A PNG stream that the decoder refuses; the text says why.
class EPNGError : public EInvalidGraphic {
public:
    using EInvalidGraphic::EInvalidGraphic;
};

// A named resource that the module does not carry ("Resource X not found").
class EResNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Integer division by zero, as the run-time library reports it ("Division by zero").
class EDivByZero : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vrn::platform
