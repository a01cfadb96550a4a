// Fuzz target: arbitrary bytes as the text of the count, craziness and speed fields.
#include "simulation/entry_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace antsim;

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Whether `text` is well-formed UTF-8, by the table of well-formed byte sequences in the Unicode
// standard (each lead byte with the range its next byte must lie in): an account independent of
// the decoder's own.
bool WellFormedUtf8(std::string_view text)
{
    size_t i = 0;
    const auto in = [&](size_t at, unsigned low, unsigned high) {
        return at < text.size() && static_cast<unsigned char>(text[at]) >= low &&
               static_cast<unsigned char>(text[at]) <= high;
    };
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        if (b <= 0x7F)
            length = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            length = in(i + 1, 0x80, 0xBF) ? 2 : 0;
        else if (b == 0xE0)
            length = in(i + 1, 0xA0, 0xBF) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
        else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF)
            length = in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
        else if (b == 0xED)
            length = in(i + 1, 0x80, 0x9F) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
        else if (b == 0xF0)
            length = in(i + 1, 0x90, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
        else if (b >= 0xF1 && b <= 0xF3)
            length = in(i + 1, 0x80, 0xBF) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
        else if (b == 0xF4)
            length = in(i + 1, 0x80, 0x8F) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::optional<int32_t> whole = ParseWholeNumber(text);
    const std::optional<int32_t> count = ParseAntCount(text);
    Require(!count || (*count >= 0 && *count <= kMaxAntCount));
    Require(count.has_value() == (whole && *whole >= 0 && *whole <= kMaxAntCount));

    const std::optional<float> real = ParseReal(text);
    Require(!real || std::isfinite(*real));
    // Every whole number is a real too, and reads as the nearest float.
    Require(!whole || (real && *real == static_cast<float>(*whole)));

    const std::optional<float> craziness = ParseCraziness(text);
    Require(craziness.has_value() == real.has_value());

    // Text that is not well-formed UTF-8 is never read as a value, in any field.
    if (!WellFormedUtf8(text))
        Require(!whole && !real);

    const std::optional<float> speed = ParseSpeed(text);
    if (speed) {
        const auto reciprocal = static_cast<float>(1.0L / *speed);
        Require(*speed != 0 && std::isfinite(reciprocal) && reciprocal != 0);
    }
    return 0;
}
