/*
 * Parses numbers under one grammar. Each parser checks the whole text against the grammar before
 * converting, so strtol and strtod never get to accept forms of their own such as octal, "nan",
 * "inf" or hex floats. A value is written only on success.
 */
#include "tools/common/numbers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tool {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ParseHex32(const char* p, uint32_t* bits) {
    // Needs a lowercase or uppercase x after the 0. A sign is not allowed.
    if (p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return false;
    p += 2;
    size_t n = std::strlen(p);
    // "0x" alone or more than eight digits is refused, so the value always fits 32 bits.
    if (n == 0 || n > 8 || std::strspn(p, "0123456789abcdefABCDEF") != n) return false;
    *bits = uint32_t(std::strtoul(p, nullptr, 16));
    return true;
}

// [sign] digits [. digits] [e [sign] digits], or [sign] . digits ...
bool IsDecimal(const char* p) {
    if (*p == '+' || *p == '-') ++p;
    size_t whole = 0, fraction = 0;
    while (IsDigit(*p)) ++p, ++whole;
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) ++p, ++fraction;
    }
    // A lone "." or an empty text is refused, while "5." and ".5" pass.
    if (whole + fraction == 0) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        // "1e" and "1e+" are refused: an exponent needs digits.
        if (!IsDigit(*p)) return false;
        while (IsDigit(*p)) ++p;
    }
    return *p == 0;
}

}  // namespace

bool ParseInt32(const std::string& text, int32_t* value) {
    uint32_t bits = 0;
    if (ParseHex32(text.c_str(), &bits)) {
        *value = int32_t(bits);
        return true;
    }
    const char* p = text.c_str();
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // A sign must be followed by at least one digit and nothing but digits, so "-" and "1 " fail.
    if (!IsDigit(*p) || std::strspn(p, "0123456789") != std::strlen(p)) return false;
    int64_t n = 0;
    for (; *p; ++p) {
        n = n * 10 + (*p - '0');
        // The stop at 2147483648 lets "-2147483648" through, and it keeps n small so a long digit
        // run cannot overflow.
        if (n > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) n = -n;
    if (n < INT32_MIN || n > INT32_MAX) return false;
    *value = int32_t(n);
    return true;
}

bool ParseDecimal(const std::string& text, double* value) {
    if (!IsDecimal(text.c_str())) return false;
    double d = std::strtod(text.c_str(), nullptr);
    // Text that passes the grammar can still overflow, as "1e400" gives infinity, which is refused
    // here.
    if (!std::isfinite(d)) return false;
    *value = d;
    return true;
}

bool ParseFloat32(const std::string& text, float* value) {
    if (!IsDecimal(text.c_str())) return false;
    float f = std::strtof(text.c_str(), nullptr);
    // In single precision "1e300" is already infinite, so it fails here although ParseDecimal
    // accepts it.
    if (!std::isfinite(f)) return false;
    *value = f;
    return true;
}

bool ParseFloatBits(const std::string& text, uint32_t* bits) {
    return text.compare(0, 5, "bits:") == 0 && ParseHex32(text.c_str() + 5, bits);
}

bool ParseSize(const std::string& text, int32_t* width, int32_t* height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    std::string w = text.substr(0, x), h = text.substr(x + 1);
    if (w.empty() || h.empty() || !IsDigit(w[0]) || !IsDigit(h[0])) return false;
    // Refuses hex on either side. For "640x0x1E0", h is "0x1E0", which ParseInt32 alone would
    // accept.
    return ParseInt32(w, width) && ParseInt32(h, height) && w.find("0x") != 0 && h.find("0x") != 0;
}

}  // namespace tool
