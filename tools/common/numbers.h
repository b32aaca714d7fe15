// The one number grammar of the tools, for `set`, config.toml, and command
// options alike:
//   integer  an optional sign and decimal digits ("010" is ten: no octal),
//            or 0x and one to eight hex digits, which give the 32 bits as
//            they are (0xFFFFFFFF is -1);
//   float    an optional sign, decimal digits with an optional fraction and
//            exponent; the value must be finite as a single-precision float
//            (no nan, inf or 1e300).
// A float field that must hold a non-finite value or an exact bit pattern is
// written by its bits: `bits:0x7FC00000` in `set`, `{ bits = 0x7FC00000 }` in
// config.toml.
#pragma once

#include <cstdint>
#include <string>

namespace tool {

bool ParseInt32(const std::string& text, int32_t* value);
bool ParseFloat32(const std::string& text, float* value);
// A finite decimal number in double precision (command options such as --seconds).
bool ParseDecimal(const std::string& text, double* value);
// "bits:0x" and one to eight hex digits: the raw bits of a float field.
bool ParseFloatBits(const std::string& text, uint32_t* bits);
// "WIDTHxHEIGHT", both decimal integers.
bool ParseSize(const std::string& text, int32_t* width, int32_t* height);

}  // namespace tool
