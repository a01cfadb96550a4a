#pragma once
// Reading the parameter fields: a whole number for the ant count, a real for craziness and speed.
//
// Surrounding spaces are ignored. Persian (U+06F0…U+06F9) and Arabic-Indic (U+0660…U+0669) digits
// read as 0…9 and the Arabic decimal separator (U+066B) as a decimal point; the point is the
// decimal separator whatever the regional settings. Anything else that is not plain ASCII, and any
// text outside the grammar, is refused.

#include <cstdint>
#include <optional>
#include <string_view>

namespace antsim {

/// The largest ant count the entry accepts.
inline constexpr int32_t kMaxAntCount = 100000;

/// An optional sign and decimal digits, as a 32-bit whole number; nothing for other text.
std::optional<int32_t> ParseWholeNumber(std::string_view utf8);
/// A decimal number with an optional sign, point and exponent ("-1.5e3", ".5", "2."), rounded to
/// a float; nothing for other text or for a value that is not finite as a float.
std::optional<float> ParseReal(std::string_view utf8);

/// A count for the population: a whole number from 0 to kMaxAntCount.
std::optional<int32_t> ParseAntCount(std::string_view utf8);
/// A craziness: any finite real.
std::optional<float> ParseCraziness(std::string_view utf8);
/// A speed: a finite real that is not 0 and whose reciprocal is a finite, non-zero float.
std::optional<float> ParseSpeed(std::string_view utf8);
/// Whether `speed` is such a speed.
bool IsValidSpeed(float speed);
/// A seed for the random source: a whole number from 0 to 4294967295, without a sign.
std::optional<uint32_t> ParseSeed(std::string_view utf8);

} // namespace antsim
