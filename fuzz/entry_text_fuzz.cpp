// Fuzz target: arbitrary bytes as the text of the count, craziness and speed fields.
#include "entry_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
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

    const std::optional<float> speed = ParseSpeed(text);
    if (speed) {
        const auto reciprocal = static_cast<float>(1.0L / *speed);
        Require(*speed != 0 && std::isfinite(reciprocal) && reciprocal != 0);
    }
    return 0;
}
