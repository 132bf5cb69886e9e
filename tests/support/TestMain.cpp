#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Every test binary runs with a real QApplication so that widgets, timers and
// sockets behave as in the program. Without a display the offscreen platform is
// used; a caller that sets QT_QPA_PLATFORM (e.g. "xcb" under Xvfb) keeps it.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and data folders go to the test locations, never the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
