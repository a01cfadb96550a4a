#pragma once
// Text read from a file or typed by a user, made safe to show in a message on a terminal or in a
// box: control characters (and bytes that are not UTF-8) written as \xNN, so that an escape
// sequence in a file never reaches the terminal raw, and a long value cut to its start.

#include <cstddef>
#include <string>
#include <string_view>

namespace antsim {

/// Values shown in messages are cut to this many bytes.
inline constexpr size_t kMaxShownBytes = 200;

/// `text` with C0 and C1 control characters, DEL and bytes outside UTF-8 as \xNN (a C1 character
/// as the bytes of its UTF-8 form), cut after `maxBytes` bytes of the text (never inside a
/// character) with "… (N bytes)" telling its whole size.
std::string ShownText(std::string_view text, size_t maxBytes = kMaxShownBytes);

} // namespace antsim
