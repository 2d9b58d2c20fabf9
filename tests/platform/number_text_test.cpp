// Number text of the interval edit: 15 significant digits out, a leading number in.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/number_text.h"
#include "tests/support/temp_folder.h"

namespace {

using platform::FormatDouble;
using platform::ParseLeadingDouble;

TEST(NumberText, WritesFifteenSignificantDigits) {
    // 0.1 + 0.2 is 0.30000000000000004 when written with 17 digits; at 15 it rounds to 0.3.
    // Trailing zeros are dropped, and an exponent appears once the number needs more than 15
    // digits before the point, as with 1e+20.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {60.0, "60"},      {1.5, "1.5"},
        {1.67, "1.67"},    {0.1 + 0.2, "0.3"},
        {-30.0, "-30"},    {2.0 / 3.0, "0.666666666666667"},
        {1e20, "1e+20"},   {0.0, "0"},
        {INFINITY, "inf"}, {123456789012345678.0, "1.23456789012346e+17"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDouble(c.value), c.text) << c.value;
    }
}

TEST(NumberText, ReadsTheLeadingNumberAndIgnoresTheRest) {
    // Leading spaces and a sign are accepted, and reading stops at the first character that cannot
    // continue the number: the comma in "3,5" leaves 3.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"60", 60.0},   {"  2.5", 2.5}, {"12abc", 12.0}, {"1.5 秒", 1.5},
        {"-30", -30.0}, {"+4", 4.0},    {"1e3", 1000.0}, {"3,5", 3.0},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseLeadingDouble(c.text);
        // Asserted first, because reading the value of an empty optional below would be undefined.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(*parsed, c.value) << c.text;
    }
}

TEST(NumberText, TextWithoutANumberIsRefused) {
    // A sign or a point without a digit is no number either. The result is empty and not 0, so a
    // caller can tell such text from a typed zero.
    for (const char* text : {"", "abc", " ", "秒", "-", "."}) {
        EXPECT_FALSE(ParseLeadingDouble(text).has_value()) << text;
    }
}

// Builds a German locale (comma as decimal point) in a private folder, as users have it.
const char* UseCommaLocale(const std::string& folder) {
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    // A failing command, for instance where localedef is not installed, gives null and makes the
    // test skip.
    if (std::system(command.c_str()) != 0) {
        return nullptr;
    }
    // The C library looks for locales in LOCPATH when setlocale runs, so it has to be set first.
    // setlocale also returns null if it cannot load the locale, which the caller treats the same
    // way.
    setenv("LOCPATH", folder.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
}

TEST(NumberText, IgnoresTheUserLocale) {
    testing_support::TempFolder temp;
    if (UseCommaLocale(temp.Path().string()) == nullptr) {
        GTEST_SKIP() << "localedef cannot build a comma locale here";
    }
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 2.5);
    ASSERT_STREQ(printed, "2,5");  // the locale is really in force
    EXPECT_EQ(FormatDouble(2.5), "2.5");
    EXPECT_DOUBLE_EQ(*ParseLeadingDouble("2.5"), 2.5);
    // Even with the comma as the locale's decimal point, reading stops at it and gives 2.
    EXPECT_DOUBLE_EQ(*ParseLeadingDouble("2,5"), 2.0);
    // The locale belongs to the whole process; left in place, it would change number output in
    // tests that run later.
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}

}  // namespace
