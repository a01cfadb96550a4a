// antsim: the ant colony simulation. Reads its pictures from the working directory.
// Usage: antsim [--seed N]   (N: the random source's seed, 0 to 4294967295; default 0)

#include "entry_text.h"
#include "texts.h"
#include "main_window_frame.h"

#include <QApplication>
#include <QStringList>
#include <iostream>
#include <optional>

namespace {

// A start-up failure: the message on stderr and in a box captioned with the application title.
int StartupFailed(const TStatus& status)
{
    std::cerr << status.Message() << std::endl;
    ShowErrorReport(nullptr, QString::fromStdString(status.Message()));
    return 1;
}

// The seed from "--seed N" or "--seed=N" among the arguments Qt left; 0 without one; nothing (and
// a message on stderr) for anything else.
std::optional<uint32_t> SeedArgument(const QStringList& args)
{
    uint32_t seed = 0;
    for (qsizetype i = 1; i < args.size(); ++i) {
        QString value;
        if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            value = args[++i];
        else if (args[i].startsWith(QLatin1String("--seed=")))
            value = args[i].mid(7);
        else {
            std::cerr << "antsim: unexpected argument '" << args[i].toStdString() << "'\nUsage: antsim [--seed N]"
                      << std::endl;
            return std::nullopt;
        }
        const std::optional<uint32_t> parsed = ParseSeed(value.toStdString());
        if (!parsed) {
            std::cerr << "antsim: bad seed '" << value.toStdString()
                      << "': expected a whole number from 0 to 4294967295" << std::endl;
            return std::nullopt;
        }
        seed = *parsed;
    }
    return seed;
}

int Run(uint32_t seed)
{
    TMainWindow window;
    if (TStatus status = window.Create(".", seed); !status)
        return StartupFailed(status);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The title is not the Qt display name: that one would be appended to every window caption.
    QApplication::setApplicationName(QStringLiteral("antsim"));
    const std::optional<uint32_t> seed = SeedArgument(QApplication::arguments());
    if (!seed)
        return 2;
    return Run(*seed);
}
