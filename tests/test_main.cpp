// Runs the tests with a Qt application object: painting text into pictures needs one.
#include "tests/test_support.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Settings (QSettings, and any program a test starts) go to a folder of the tests' own: the
    // user's settings are never read or written.
    const antsim::TTempDir settingsHome;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(settingsHome.path().string()));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
