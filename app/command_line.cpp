/*
 * Turns the window program's argument list into a TWindowOptions or an error about the first
 * argument that does not fit, and holds the usage text. One pass sorts the arguments into files,
 * flags and options with a value; a small table decides which names take a value and words the
 * complaint when it is missing. Parsing only fills the result, so --help is just a flag there and
 * the arguments after it are still checked.
 */
#include "app/command_line.h"

#include "simulation/entry_text.h"

namespace antsim {

namespace {

// The options that take a value, and what the value is, for messages.
struct TValued {
    const char* Name;
    const char* Needs;
};
// A name added here is accepted by the parser at once, but its value is read as a seed until it
// gets a branch of its own there.
constexpr TValued kValued[] = {{"--seed", "a number"}, {"--record", "a file name"}, {"--lang", "'fa' or 'en'"}};

// Matches the whole name, so abbreviations are not found. The pointer leads into the constant
// table and stays valid; null means the name takes no value or is unknown.
const TValued* Valued(const QString& name)
{
    for (const TValued& option : kValued)
        if (name == QLatin1String(option.Name))
            return &option;
    return nullptr;
}

} // namespace

TResult<TWindowOptions> ParseWindowArguments(const QStringList& args)
{
    TWindowOptions options;
    QStringList given;
    const auto fail = [](std::string message) { return TStatus::Error(std::move(message)); };
    bool optionsEnded = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            if (!options.OpenFile.empty())
                return fail("only one file can be opened at the start; '" + options.OpenFile + "' and '" +
                            arg.toStdString() + "' were given");
            options.OpenFile = arg.toStdString();
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.Help = true;
            continue;
        }
        QString name = arg, value;
        bool hasValue = false;
        // Only the first "=" splits, so "--record=a=b" names the file "a=b".
        if (const qsizetype equals = arg.indexOf(QLatin1Char('=')); arg.startsWith(QLatin1String("--")) && equals > 0) {
            name = arg.left(equals);
            value = arg.mid(equals + 1);
            hasValue = true;
        }
        const TValued* option = Valued(name);
        if (!option)
            return fail("unknown argument '" + arg.toStdString() + "'");
        // The next argument is taken whatever it looks like: in "--seed --lang", "--lang" becomes
        // the seed's text and is refused as a bad seed. "--seed=" already has its (empty) value,
        // so it fails below instead of swallowing the next argument.
        if (!hasValue && i + 1 < args.size()) {
            value = args[++i];
            hasValue = true;
        }
        if (!hasValue || value.isEmpty())
            return fail("option '" + name.toStdString() + "' needs " + option->Needs);
        // The name is compared after the split, so "--seed 1 --seed=2" counts as a repeat too.
        if (given.contains(name))
            return fail("option '" + name.toStdString() + "' given more than once");
        given << name;
        if (name == QLatin1String("--record")) {
            options.RecordFile = value.toStdString();
        } else if (name == QLatin1String("--lang")) {
            options.Language = LanguageFromCode(value);
            if (!options.Language)
                return fail("bad language '" + value.toStdString() + "': expected 'fa' (Persian) or 'en' (English)");
        } else {
            // Only --seed is left of the table's names here.
            const std::optional<uint32_t> seed = ParseSeed(value.toStdString());
            if (!seed)
                return fail("bad seed '" + value.toStdString() + "': expected a whole number from 0 to 4294967295");
            options.Seed = *seed;
        }
    }
    return options;
}

std::string WindowUsage()
{
    return "Usage: antsim [--seed N] [--record FILE] [--lang fa|en] [FILE.antstate | FILE.antsession]\n"
           "\n"
           "The ant colony simulation in its window.\n"
           "\n"
           "  FILE           a saved state or a session to open at the start\n"
           "  --seed N       start the random source from N (0 to 4294967295; default 0)\n"
           "  --record FILE  write every action to FILE as a session the moment it is taken; on\n"
           "                 closing, the frame the session ends at, and the picture of that frame\n"
           "                 as FILE.png\n"
           "  --lang fa|en   the window's language: Persian, right to left (as designed), or\n"
           "                 English; remembered for the next start (the View menu changes it too)\n"
           "  -h, --help     print this help and exit\n"
           "\n"
           "The pictures are read from the working folder, or, when it has none, from the folder the\n"
           "program was installed with (PREFIX/share/antsim, beside PREFIX/bin). The window remembers\n"
           "its size, docks, run rate, overlays, folder, recent files and language in\n"
           "~/.config/antsim/antsim.ini.\n";
}

} // namespace antsim
