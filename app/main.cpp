// antsim: the ant colony simulation. Reads its pictures from the working directory.
//
//   antsim [--record FILE]
//
// --record FILE writes every action to FILE as a session the moment it is taken, and on closing
// the frame the session ends at, with the picture of that frame as FILE.png.

#include "close_on_signal.h"
#include "main_window_frame.h"
#include "texts.h"

#include <QApplication>
#include <iostream>
#include <optional>
#include <string>

namespace {

constexpr const char* kUsage = "Usage: antsim [--record FILE]\n";

struct TWindowOptions {
    std::string RecordFile;
};

// The arguments Qt left; nothing, with the reason in `error`, when they do not read.
std::optional<TWindowOptions> ParseArguments(const QStringList& args, std::string& error)
{
    TWindowOptions options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        QString value;
        if (arg == QLatin1String("--record") && i + 1 < args.size())
            value = args[++i];
        else if (arg.startsWith(QLatin1String("--record=")))
            value = arg.mid(int(sizeof "--record=") - 1);
        else if (arg == QLatin1String("--record")) {
            error = "option '--record' needs a file name";
            return std::nullopt;
        } else {
            error = "unknown argument '" + arg.toStdString() + "'";
            return std::nullopt;
        }
        if (value.isEmpty() || !options.RecordFile.empty()) {
            error = value.isEmpty() ? "option '--record' needs a file name" : "option '--record' given more than once";
            return std::nullopt;
        }
        options.RecordFile = value.toStdString();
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
    if (TStatus status = window.Create("."); !status)
        return StartupFailed(status);
    if (!options.RecordFile.empty())
        if (TStatus status = window.Form->RecordSessionTo(options.RecordFile); !status)
            return StartupFailed(status);
    if (!CloseOnTerminationSignals(&window))
        std::cerr << "antsim: SIGTERM and SIGINT will end the program without closing the window first" << std::endl;
    window.show();
    const int code = QApplication::exec();
    if (TStatus status = window.Form->FinishRecording(); !status) {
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
