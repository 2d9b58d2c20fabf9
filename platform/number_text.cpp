// Locale-independent number text for the data exchange.
#include "platform/number_text.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cstdlib>

namespace platform {

namespace {

locale_t CLocale() {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c_locale;
}

}  // namespace

std::string FormatDouble(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

std::optional<double> ParseLeadingDouble(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = strtod_l(begin, &end, CLocale());
    if (end == begin) {
        return std::nullopt;
    }
    return value;
}

}  // namespace platform
