// antsim: the ant colony simulation. Usage: antsim --help (command_line.h).
//
// The pictures come from the working folder, or else from where the program was installed
// (simulation/data_folder.h). The window's settings (window_settings.h) are read before it is
// built, in its language, and written when it closes.

#include "app/close_on_signal.h"
#include "app/command_line.h"
#include "app/file_commands.h"
#include "app/language.h"
#include "app/main_window.h"
#include "app/window_font.h"
#include "app/window_settings.h"
#include "simulation/data_folder.h"

#include <QApplication>
#include <QSettings>
#include <iostream>
#include <string>

using namespace antsim;

namespace {

// A start-up failure: the message on stderr and in a box captioned with the application title.
int StartupFailed(const TStatus& status)
{
    std::cerr << status.Message() << std::endl;
    ShowErrorReport(nullptr, QString::fromStdString(status.Message()));
    return 1;
}

void PrintWarnings(const QStringList& warnings)
{
    for (const QString& warning : warnings)
        std::cerr << warning.toStdString() << std::endl;
}

int Run(const TWindowOptions& options)
{
    const std::unique_ptr<QSettings> settings = UserSettings();
    QStringList warnings;
    const TWindowSettings saved = ReadWindowSettings(*settings, warnings);
    // The language is in force before the window is built, so that it comes up in it.
    const TLanguage language = options.Language.value_or(saved.Language);
    if (!ApplyLanguage(language))
        ApplyLanguage(TLanguage::Persian);

    TMainWindow window;
    // From here on SIGTERM and SIGINT close the window, and any box open at the time (once an
    // event loop turns), so that the recording and the settings are finished as on any close.
    if (!CloseOnTerminationSignals(&window))
        std::cerr << "antsim: SIGTERM and SIGINT will end the program without closing the window first" << std::endl;
    const std::string dataDir = FindDataFolder(ProgramFolder());
    if (const std::string note = DataFolderNote(dataDir); !note.empty())
        std::cerr << "antsim: " << note << std::endl;
    window.Files->DataDir = dataDir;
    if (TStatus status = window.Create(dataDir, options.Seed); !status)
        return StartupFailed(status);
    ApplyWindowSettings(window, saved, warnings);
    PrintWarnings(warnings);
    if (!options.RecordFile.empty())
        if (TStatus status = window.Run.RecordTo(options.RecordFile); !status)
            return StartupFailed(status);
    window.show();
    // A file given on the command line (or by a file manager) opens over the fresh start; one that
    // does not open is reported and the fresh start goes on.
    if (!options.OpenFile.empty())
        window.Files->OpenFile(options.OpenFile);
    // A signal taken in while a box was open at start-up has closed the window already.
    const int code = TerminationRequested() ? 0 : QApplication::exec();

    if (!SaveWindowSettings(*settings, WindowSettingsOf(window)))
        std::cerr << "antsim: cannot write the settings file \"" << settings->fileName().toStdString() << "\""
                  << std::endl;
    if (TStatus status = window.Run.FinishRecording(); !status) {
        std::cerr << status.Message() << std::endl;
        return 1;
    }
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    // --help is answered before Qt starts: it needs no display. (Qt's own arguments, such as
    // -platform, are known only once it has started; any other mistake is found then.)
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    if (const TResult<TWindowOptions> early = ParseWindowArguments(raw); early && early->Help) {
        std::cout << WindowUsage();
        return 0;
    }
    QApplication app(argc, argv);
    // The title is not the Qt display name: that one would be appended to every window caption.
    QApplication::setApplicationName(QStringLiteral("antsim"));
    QApplication::setApplicationVersion(QStringLiteral(ANTSIM_VERSION));
    const TResult<TWindowOptions> parse = ParseWindowArguments(QApplication::arguments());
    if (!parse) {
        std::cerr << "antsim: " << parse.Message() << "\n\n" << WindowUsage();
        return 2;
    }
    if (parse->Help) {
        std::cout << WindowUsage();
        return 0;
    }
    return Run(*parse);
}
