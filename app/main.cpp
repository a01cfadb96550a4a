// antsim: the ant colony simulation. Reads its pictures from the working directory.

#include "texts.h"
#include "main_window.h"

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
    return Run();
}
