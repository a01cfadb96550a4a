/*
 * Checks how typed text becomes an ant count, a whole number, a seed or a real number. Tables pair
 * a text with the value expected, and std::nullopt means the text must be refused rather than
 * clamped or read in part. The same input often goes to several parsers, since they share a
 * notation but differ in range: -3 is a whole number but no ant count, and 0 is a craziness but no
 * speed. The regional settings test changes state of the whole process and puts it back before it
 * ends.
 */
#include "simulation/entry_text.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace antsim;

namespace {

struct CountCase { std::string text; std::optional<int32_t> count; };
// One text with two expectations, because speed refuses some values that craziness takes.
struct RealCase { std::string text; std::optional<float> craziness; std::optional<float> speed; };

// As a whole number this exceeds every integer type and the float range; after "0." the same
// digits are an ordinary fraction, so length alone must not cause a refusal.
const std::string kLongDigits(400, '7');

} // namespace

TEST(EntryText, CountsTakeSignedDecimalDigitsFromZeroToTheLimit)
{
    // The limit is inclusive: 100000 passes, 100001 does not. Surrounding spaces are dropped, but
    // a tab or newline is refused. ASCII, Persian and Arabic digits may mix in one number, and six
    // Arabic digits spelling 123456 fail only for being over the limit.
    const CountCase cases[] = {
        {"2000", 2000},         {"0", 0},              {"-0", 0},            {"+15", 15},
        {"  1500  ", 1500},     {"0001500", 1500},     {"100000", 100000},   {"100001", std::nullopt},
        {"-5", std::nullopt},   {"", std::nullopt},    {"   ", std::nullopt}, {"abc", std::nullopt},
        {"12a", std::nullopt},  {"1 2", std::nullopt}, {"+", std::nullopt},  {"-", std::nullopt},
        {"+-3", std::nullopt},  {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
        {kLongDigits, std::nullopt}, {"1.0", std::nullopt}, {"1e3", std::nullopt},
        {"0x10", std::nullopt}, {"\t12", std::nullopt}, {"12\n", std::nullopt}, {"1\x01" "2", std::nullopt},
        {"۲۰۰۰", 2000},         {"٢٠٠٠", 2000},        {"1۵0٠", 1500},       {" ۱۰ ", 10},
        {"\xFF\xFE", std::nullopt}, {"\xD9", std::nullopt}, {"١٢٣٤٥٦", std::nullopt},
    };
    for (const CountCase& c : cases)
        EXPECT_EQ(ParseAntCount(c.text), c.count) << '"' << c.text << '"';
    EXPECT_EQ(ParseWholeNumber("+-3"), std::nullopt);
    EXPECT_EQ(ParseWholeNumber("-+3"), std::nullopt);
    EXPECT_EQ(ParseWholeNumber("--3"), std::nullopt);
    EXPECT_EQ(ParseWholeNumber("-3"), -3);
    // The magnitude 2147483648 does not fit a positive int32_t, so negating after the digits are
    // gathered in that type would overflow.
    EXPECT_EQ(ParseWholeNumber("-2147483648"), INT32_MIN);
    EXPECT_EQ(ParseWholeNumber("2147483647"), INT32_MAX);
}

TEST(EntryText, RealsTakeAPointAndAnExponentAndMustStayFinite)
{
    const auto none = std::nullopt;
    // 1e-60 rounds to zero, which craziness accepts and speed refuses; 1e40 overflows float, so
    // both refuse it.
    const RealCase cases[] = {
        {"0.2", 0.2f, 0.2f},     {"1", 1.0f, 1.0f},        {"-1.5", -1.5f, -1.5f},
        {".5", 0.5f, 0.5f},      {"2.", 2.0f, 2.0f},       {"+3e2", 300.0f, 300.0f},
        {"1E-2", 0.01f, 0.01f},  {" 0.4 ", 0.4f, 0.4f},    {"0", 0.0f, none},
        {"-0", -0.0f, none},     {"1e-60", 0.0f, none},    {"1e40", none, none},
        {"3.4e38", 3.4e38f, 3.4e38f}, {"1e-40", 1e-40f, none}, // a reciprocal beyond float's range
        {"nan", none, none},     {"inf", none, none},      {"-inf", none, none},
        {"", none, none},        {".", none, none},        {"e5", none, none},
        {"1e", none, none},      {"1e+", none, none},      {"--1", none, none},
        {"0,4", none, none},     {"1.2.3", none, none},    {"0x1p3", none, none},
        {"۰٫۴", 0.4f, 0.4f},    {"٠.٢", 0.2f, 0.2f},      {"۱e۲", 100.0f, 100.0f},
        {"1\x7f", none, none},   {kLongDigits, none, none}, {"0." + kLongDigits, 0.777777777f, 0.777777777f},
    };
    for (const RealCase& c : cases) {
        EXPECT_EQ(ParseCraziness(c.text), c.craziness) << '"' << c.text << '"';
        EXPECT_EQ(ParseSpeed(c.text), c.speed) << '"' << c.text << '"';
    }
    // Rounded once from the decimal text to the nearest float.
    EXPECT_EQ(ParseReal("0.1"), 0.1f);
    // 2^24 + 1 lies halfway between the floats 16777216 and 16777218; the tie goes to the even
    // one, 16777216.
    EXPECT_EQ(ParseReal("16777217"), 16777216.0f);
    // -0.0f equals 0.0f, so the table above cannot tell whether the sign was kept.
    EXPECT_TRUE(std::signbit(*ParseCraziness("-0")));
}

TEST(EntryText, SeedsAreUnsignedWholeNumbersOf32Bits)
{
    // Unlike counts, seeds take no sign, not even a plus. The top value is 2^32 - 1 = 4294967295.
    const struct {
        std::string text;
        std::optional<uint32_t> seed;
    } cases[] = {
        {"0", 0u},               {"42", 42u},             {" 7 ", 7u},              {"۱۲", 12u},
        {"4294967295", 4294967295u}, {"4294967296", std::nullopt}, {"-1", std::nullopt},
        {"+1", std::nullopt},    {"", std::nullopt},      {"1.0", std::nullopt},    {"1e3", std::nullopt},
        {"0x10", std::nullopt},  {kLongDigits, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseSeed(c.text), c.seed) << '"' << c.text << '"';
}

TEST(EntryText, DecimalPointIgnoresTheRegionalSettings)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the pointer.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale changes nothing, so skipping here leaves nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // EXPECT rather than ASSERT, so that a failure still reaches the restoring call below.
    EXPECT_EQ(ParseReal("0.25"), 0.25f);
    EXPECT_EQ(ParseReal("0,25"), std::nullopt);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// Only well-formed UTF-8 is read: no byte sequence may pass for a character it does not encode in
// its one shortest form, whichever field it is typed into.
TEST(EntryText, MalformedUtf8IsRefusedEvenWhereItWouldSpellANumber)
{
    // Overlong forms carry the right bits in too many bytes: C0 B1 gives 0x31, the digit 1. Cases
    // that begin with a valid "1" catch a parser that stops at the bad bytes and returns 1. Some
    // literals are split because a hex escape would otherwise swallow the digit after it.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"overlong \"12\" in two bytes each", "\xC0\xB1\xC0\xB2"},
        {"overlong \"2\" with lead C1", "\xC1\xB2"},
        {"overlong \"2\" in three bytes", "\xE0\x80\xB2"},
        {"overlong \"2\" in four bytes", "\xF0\x80\x80\xB2"},
        {"overlong point in \"0.5\"", "0\xC0\xAE" "5"},
        {"overlong space before \"12\"", "\xC0\xA0" "12"},
        {"overlong Persian five in three bytes", "\xE0\x9B\xB5"},
        {"overlong Persian five in four bytes", "\xF0\x80\x9B\xB5"},
        {"surrogate after \"1\"", "1\xED\xA0\x80"},
        {"last surrogate after \"1\"", "1\xED\xBF\xBF"},
        {"above U+10FFFF after \"1\"", "1\xF4\x90\x80\x80"},
        {"lead F5 after \"1\"", "1\xF5\x80\x80\x80"},
        {"lead FF after \"1\"", "1\xFF"},
        {"stray continuation byte", "1\xB2"},
        {"Persian five cut short", "1\xDB"},
        {"four-byte sequence cut short", "1\xF0\x9F\x98"},
        {"cut short before a digit", "\xDB" "5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParseWholeNumber(c.text), std::nullopt);
        EXPECT_EQ(ParseAntCount(c.text), std::nullopt);
        EXPECT_EQ(ParseCraziness(c.text), std::nullopt);
        EXPECT_EQ(ParseSpeed(c.text), std::nullopt);
    }
    // The shortest forms next to the refused ones still read.
    EXPECT_EQ(ParseAntCount("1\xDB\xB5"), 15);
    EXPECT_EQ(ParseAntCount("\xDF\xBF"), std::nullopt); // U+07FF: well formed, but no digit
}
