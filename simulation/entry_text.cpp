/*
 * Turns typed UTF-8 text into numbers in two stages: Normalise decodes it and reduces it to
 * trimmed ASCII, then each parser holds the result to its own grammar and range. The ant count
 * goes through ParseWholeNumber, craziness and speed through ParseReal, while the seed is
 * converted on its own. Failure at either stage comes back as an empty optional, without a reason.
 * The one thing kept between calls is the locale handle in CLocale.
 */
#include "simulation/entry_text.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace antsim {

namespace {

constexpr char32_t kPersianZero = 0x06F0;
constexpr char32_t kArabicIndicZero = 0x0660;
constexpr char32_t kArabicDecimalSeparator = 0x066B;

// Decodes one UTF-8 sequence at `pos`; nothing for a malformed one: a stray continuation byte, a
// sequence cut short, a longer form than the character needs (C0 B1 is not "1"), a surrogate
// (U+D800…U+DFFF) or a value above U+10FFFF.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t code = 0;
    char32_t least = 0; // the smallest value that needs this many bytes
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(text[pos++]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        // Each continuation byte adds six bits: DB B5 starts as 0x1B and becomes 0x6F5, the
        // Persian digit five.
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return std::nullopt;
    return code;
}

// The text in plain ASCII with Persian and Arabic digits translated and surrounding spaces
// dropped; nothing when it holds any other character outside printable ASCII.
std::optional<std::string> Normalise(std::string_view utf8)
{
    std::string ascii;
    ascii.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> code = DecodeUtf8(utf8, pos);
        if (!code)
            return std::nullopt;
        if (*code >= kPersianZero && *code < kPersianZero + 10)
            ascii += char('0' + (*code - kPersianZero));
        else if (*code >= kArabicIndicZero && *code < kArabicIndicZero + 10)
            ascii += char('0' + (*code - kArabicIndicZero));
        else if (*code == kArabicDecimalSeparator)
            ascii += '.';
        else if (*code >= 0x20 && *code < 0x7F)
            ascii += char(*code);
        else
            return std::nullopt;
    }
    const size_t first = ascii.find_first_not_of(' ');
    // Empty or all-space text gives an empty string rather than nothing, so the parsers have to
    // refuse it themselves.
    if (first == std::string::npos)
        return std::string();
    return ascii.substr(first, ascii.find_last_not_of(' ') - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Skips digits from `pos`; true when there was at least one.
bool SkipDigits(const std::string& s, size_t& pos)
{
    const size_t start = pos;
    while (pos < s.size() && IsDigit(s[pos]))
        ++pos;
    return pos > start;
}

// Checks the whole grammar before conversion, because strtold would also take "inf", "nan" and
// hexadecimal, and would stop silently at trailing text.
bool IsDecimalNumber(const std::string& s)
{
    size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
        ++pos;
    bool digits = SkipDigits(s, pos);
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        // SkipDigits stands first so that it runs even when digits were already found; the other
        // way round, "1.5" would leave pos on the 5 and be refused. A lone "." has digits on
        // neither side and fails.
        digits = SkipDigits(s, pos) || digits;
    }
    if (!digits)
        return false;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        ++pos;
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
            ++pos;
        if (!SkipDigits(s, pos))
            return false;
    }
    return pos == s.size();
}

// Created on first use and then kept, so that reading a decimal point does not depend on the
// locale the program has set.
locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

std::optional<int32_t> ParseWholeNumber(std::string_view utf8)
{
    const std::optional<std::string> text = Normalise(utf8);
    if (!text || text->empty())
        return std::nullopt;
    // One sign at most, then digits only.
    const size_t digits = (text->front() == '+' || text->front() == '-') ? 1 : 0;
    // The size test comes first so that a lone sign is refused before the next character is looked
    // at. The digit test also stops "+-5", which would otherwise lose its plus below and be read
    // as -5.
    if (digits == text->size() || !IsDigit((*text)[digits]))
        return std::nullopt;
    // from_chars takes a minus sign but not a plus.
    const char* first = text->data() + (text->front() == '+' ? 1 : 0);
    const char* last = text->data() + text->size();
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

std::optional<float> ParseReal(std::string_view utf8)
{
    const std::optional<std::string> text = Normalise(utf8);
    if (!text || !IsDecimalNumber(*text))
        return std::nullopt;
    const long double value = strtold_l(text->c_str(), nullptr, CLocale());
    const auto single = static_cast<float>(value);
    // A value such as 1e39 becomes infinity in the narrowing and is refused, while 1e-60 becomes 0
    // and is accepted.
    if (!std::isfinite(single))
        return std::nullopt;
    return single;
}

std::optional<int32_t> ParseAntCount(std::string_view utf8)
{
    const std::optional<int32_t> count = ParseWholeNumber(utf8);
    if (!count || *count < 0 || *count > kMaxAntCount)
        return std::nullopt;
    return count;
}

std::optional<float> ParseCraziness(std::string_view utf8) { return ParseReal(utf8); }

bool IsValidSpeed(float speed)
{
    if (!std::isfinite(speed) || speed == 0)
        return false;
    // THormiguita::Step scales the heading by the speed and then back by its reciprocal, so both
    // must be usable floats. A speed of 1e-39 is finite, but its reciprocal, about 1e39, is too
    // large for a float.
    const auto reciprocal = static_cast<float>(1.0L / speed);
    return std::isfinite(reciprocal) && reciprocal != 0;
}

std::optional<float> ParseSpeed(std::string_view utf8)
{
    const std::optional<float> speed = ParseReal(utf8);
    if (!speed || !IsValidSpeed(*speed))
        return std::nullopt;
    return speed;
}

std::optional<uint32_t> ParseSeed(std::string_view utf8)
{
    const std::optional<std::string> text = Normalise(utf8);
    // The emptiness test is needed because all_of is true for empty text. ParseWholeNumber cannot
    // serve here, since seeds run past the signed 32-bit limit.
    if (!text || text->empty() || !std::all_of(text->begin(), text->end(), IsDigit))
        return std::nullopt;
    uint32_t value = 0;
    const char* last = text->data() + text->size();
    const auto [end, error] = std::from_chars(text->data(), last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

} // namespace antsim
