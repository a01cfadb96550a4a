#pragma once
// The window program's command line:
//
//   antsim [--seed N] [--record FILE] [--lang fa|en] [FILE.antstate | FILE.antsession]
//   antsim --help

#include "app/language.h"
#include "raster/status.h"

#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>

namespace antsim {

struct TWindowOptions {
    uint32_t Seed = 0;
    std::string RecordFile;
    /// The language asked for; none: the one remembered (Persian at first).
    std::optional<TLanguage> Language;
    /// A saved state or a session to open once the window is up.
    std::string OpenFile;
    bool Help = false;
};

/// Reads `args` (the program's name first, then what Qt left of the arguments): the options, or a
/// message naming the bad argument. "--name value" and "--name=value" both work; "--" ends the
/// options, so that a file may begin with "-".
TResult<TWindowOptions> ParseWindowArguments(const QStringList& args);

/// The usage text, ending in a newline.
std::string WindowUsage();

} // namespace antsim
