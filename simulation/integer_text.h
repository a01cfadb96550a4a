#pragma once
// Whole numbers in the plain text of files and command lines: ASCII digits with an optional sign,
// nothing before or after them, and within the type's range.

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace antsim {

/// The number `text` spells (a leading '+' allowed), or nothing when it is not exactly one whole
/// number that fits in `Int`.
template <class Int>
std::optional<Int> ParseInteger(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    Int value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace antsim
