// Decimal floating literal conversion: a prefixed decimal text ("#f1.5",
// "#d-2e10", "#t.25") into the bytes of an IEEE single, double or 80-bit
// extended value, least significant byte first. The conversion runs on its
// own 72-bit mantissa arithmetic and power-of-ten table, not on the host's
// floating point, so it gives the same bytes on every host.
#pragma once

enum {
    CONVERT_OK = 0,
    CONVERT_OVERFLOW = 1,   // out holds infinity with the number's sign
    CONVERT_UNDERFLOW = 2,  // out holds zero bytes (subnormal results too)
    CONVERT_SYNTAX = 3,     // out is not written
};

// text: "#" and a format letter (f single, d double, t extended), then an
// optional sign, digits with an optional point, and an optional exponent
// ("e" or "E", optional sign, optional digits). out receives 4, 8 or 10
// bytes as the format needs.
int convert(const char *text, char *out);
