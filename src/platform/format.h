#pragma once
// printf-style formatting into std::string, and number text for files and
// protocols. Both always write '.' as the decimal point, whatever locale the
// process runs under (Qt sets the C library's locale from the environment).

#include <cstdarg>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#if defined(__GNUC__)
#define ORVO_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ORVO_PRINTF(fmt, args)
#endif

std::string Format(const char* fmt, ...) ORVO_PRINTF(1, 2);
std::string VFormat(const char* fmt, va_list args) ORVO_PRINTF(1, 0);

// Shortest text that reads back to the same double ("0.1", "1e+300", "-2").
std::string FormatNumber(double v);
std::string FormatInt(std::int64_t v);

// Whole-string parses with '.' as the decimal point; leading and trailing
// spaces and one sign are allowed, anything else is not. ParseDouble gives
// finite numbers only: "nan" and "inf" are refused.
std::optional<double> ParseDouble(std::string_view text);
std::optional<std::int64_t> ParseInt(std::string_view text);
