/*
 * Walks a text one UTF-8 character at a time, copying printable characters and writing control
 * characters and stray bytes as escapes, until the text ends or the next character would cross the
 * byte limit. CharacterLength sets the stride; where it returns 0, ShownText escapes a single byte
 * and moves on by one, so each pass makes progress.
 */
#include "simulation/shown_text.h"

#include <cstdio>

namespace antsim {

namespace {

void AppendEscaped(std::string& out, unsigned char byte)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", unsigned(byte));
    out += escaped;
}

// The length of the well-formed UTF-8 character at the start of `text`; 0 when there is none.
size_t CharacterLength(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    // Lead and continuation bytes alone let some bad codes through: E0 80 80 decodes to 0, below
    // the minimum 0x800, and ED A0 80 to the surrogate 0xD800.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

std::string ShownText(std::string_view text, size_t maxBytes)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t length = CharacterLength(text.substr(at));
        // The limit counts bytes of the source, not of the output, where an escaped byte takes
        // four characters.
        if (length > 0 && at + length > maxBytes)
            break;
        if (length == 0 && at + 1 > maxBytes)
            break;
        const auto lead = static_cast<unsigned char>(text[at]);
        const bool control = length == 1 ? lead < 0x20 || lead == 0x7F
                                         : length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        if (length == 0 || control) {
            for (size_t i = 0; i < std::max<size_t>(length, 1); ++i)
                AppendEscaped(out, static_cast<unsigned char>(text[at + i]));
        } else {
            out.append(text.substr(at, length));
        }
        at += std::max<size_t>(length, 1);
    }
    if (at < text.size())
        out += "… (" + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace antsim
