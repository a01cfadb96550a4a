// antsim: the ant colony simulation. Reads its pictures from the working directory.

#include "simulation_init.h"
#include "texts.h"
#include "unit1.h"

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
    if (TStatus status = InitSimulation("."); !status)
        return StartupFailed(status);
    TForm1 form;
    if (TStatus status = form.FormCreate("."); !status)
        return StartupFailed(status);
    form.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The title is not the Qt display name: that one would be appended to every window caption.
    QApplication::setApplicationName(QStringLiteral("antsim"));
    const int exitCode = Run();
    ReleaseSimulation();
    return exitCode;
}
