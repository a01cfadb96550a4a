/*
 * Turns a run's description into labelled text, hashes it with SHA-256 and keeps the front of the
 * digest as the run's identity. The same code writes that identity as the last line of a result
 * and takes it off again; both ways share one prefix, so what ResultIdentityLine writes
 * SplitResultIdentity finds.
 */
#include "tools/run_identity.h"

#include <QCryptographicHash>
#include <QByteArray>

namespace antsim {

namespace {

constexpr std::string_view kIdentityPrefix = "# run ";
constexpr qsizetype kIdentityBytes = 16;

std::string Hex(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

} // namespace

std::string ProgramVersion() { return ANTSIM_VERSION; }

std::string HexDigest(std::string_view bytes)
{
    return Hex(QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                        QCryptographicHash::Sha256));
}

std::string RunIdentity(const TRunDescription& run)
{
    // One line per item, each item's text free of line feeds (a fingerprint is written in hex).
    std::string text = "antsim-run " + ProgramVersion() + "\n";
    text += "pictures " + Hex(QByteArray::fromStdString(run.PicturesFingerprint)) + "\n";
    // A start digest takes the seed's place, so runs from one saved start do not differ by their
    // Seed fields.
    text += run.StartDigest.empty() ? "seed " + std::to_string(run.Seed) + "\n" : "start " + run.StartDigest + "\n";
    text += "ticks " + std::to_string(run.Ticks) + "\n";
    for (const TAction& action : run.Actions)
        text += "at " + FormatAction(action) + "\n";
    if (!run.Until.empty()) // absent from runs without one, whose identities stay as they were
        text += "until " + run.Until + "\n";
    // A byte is two hex digits, so 16 bytes keep the first 32 of the digest's 64 characters.
    return HexDigest(text).substr(0, 2 * kIdentityBytes);
}

std::string ResultIdentityLine(const std::string& identity) { return std::string(kIdentityPrefix) + identity + "\n"; }

std::pair<std::string, std::string> SplitResultIdentity(const std::string& text)
{
    if (!text.ends_with('\n'))
        return {text, {}};
    // The search starts before the closing line feed, so it finds the end of the line before; a
    // text of one line has none and starts at 0.
    const size_t start = text.rfind('\n', text.size() - 2);
    const size_t lineStart = start == std::string::npos ? 0 : start + 1;
    const std::string_view line = std::string_view(text).substr(lineStart, text.size() - 1 - lineStart);
    if (!line.starts_with(kIdentityPrefix))
        return {text, {}};
    return {text.substr(0, lineStart), std::string(line.substr(kIdentityPrefix.size()))};
}

} // namespace antsim
