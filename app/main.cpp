// antsim: the ant colony simulation. Reads its pictures from the working directory.
//
//   antsim [--seed N] [--record FILE]
//
// --seed N starts the random source from N (0 to 4294967295; default 0).
// --record FILE writes every action to FILE as a session the moment it is taken, and on closing
// the frame the session ends at, with the picture of that frame as FILE.png.

#include "app/close_on_signal.h"
#include "app/main_window.h"
#include "app/texts.h"
#include "app/window_font.h"
#include "simulation/entry_text.h"

#include <QApplication>
#include <QStringList>
#include <iostream>
#include <optional>
#include <string>

using namespace antsim;

namespace {

constexpr const char* kUsage = "Usage: antsim [--seed N] [--record FILE]\n";

struct TWindowOptions {
    uint32_t Seed = 0;
    std::string RecordFile;
};

// The arguments Qt left; nothing, with the reason in `error`, when they do not read.
std::optional<TWindowOptions> ParseArguments(const QStringList& args, std::string& error)
{
    TWindowOptions options;
    bool seedGiven = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString name = arg, value;
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        if (arg.startsWith(QLatin1String("--")) && equals > 0) {
            name = arg.left(equals);
            value = arg.mid(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        }
        if (name != QLatin1String("--seed") && name != QLatin1String("--record")) {
            error = "unknown argument '" + arg.toStdString() + "'";
            return std::nullopt;
        }
        const std::string option = name.toStdString();
        if (value.isEmpty()) {
            error = "option '" + option + "' needs " + (option == "--seed" ? "a number" : "a file name");
            return std::nullopt;
        }
        if (option == "--seed" ? seedGiven : !options.RecordFile.empty()) {
            error = "option '" + option + "' given more than once";
            return std::nullopt;
        }
        if (option == "--record") {
            options.RecordFile = value.toStdString();
            continue;
        }
        const std::optional<uint32_t> seed = ParseSeed(value.toStdString());
        if (!seed) {
            error = "bad seed '" + value.toStdString() + "': expected a whole number from 0 to 4294967295";
            return std::nullopt;
        }
        options.Seed = *seed;
        seedGiven = true;
    }
    return options;
}

// A start-up failure: the message on stderr and in a box captioned with the application title.
int StartupFailed(const TStatus& status)
{
    std::cerr << status.Message() << std::endl;
    ShowErrorReport(nullptr, QString::fromStdString(status.Message()));
    return 1;
}

int Run(const TWindowOptions& options)
{
    TMainWindow window;
    if (TStatus status = window.Create(".", options.Seed); !status)
        return StartupFailed(status);
    if (!options.RecordFile.empty())
        if (TStatus status = window.Run.RecordTo(options.RecordFile); !status)
            return StartupFailed(status);
    if (!CloseOnTerminationSignals(&window))
        std::cerr << "antsim: SIGTERM and SIGINT will end the program without closing the window first" << std::endl;
    window.show();
    const int code = QApplication::exec();
    if (TStatus status = window.Run.FinishRecording(); !status) {
        std::cerr << status.Message() << std::endl;
        return 1;
    }
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The title is not the Qt display name: that one would be appended to every window caption.
    QApplication::setApplicationName(QStringLiteral("antsim"));
    std::string error;
    const std::optional<TWindowOptions> options = ParseArguments(QApplication::arguments(), error);
    if (!options) {
        std::cerr << "antsim: " << error << "\n\n" << kUsage;
        return 2;
    }
    return Run(*options);
}
