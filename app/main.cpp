// antsim: the ant colony simulation. Reads its pictures from the working directory.

#include "texts.h"
#include "main_window_frame.h"

#include <QApplication>
#include <iostream>

namespace {

// A start-up failure: the message on stderr and in a box captioned with the application title.
int StartupFailed(const TStatus& status)
{
    std::cerr << status.Message() << std::endl;
    ShowErrorReport(nullptr, QString::fromStdString(status.Message()));
    return 1;
}

int Run()
{
    TMainWindow window;
    if (TStatus status = window.Create("."); !status)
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
    return Run();
}
