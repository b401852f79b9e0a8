// Main of the prompter's window tests: the OpenGL surface format the
// application asks for (compatibility 2.1) set before the QApplication
// exists, on the X server, with the user's folders in a temporary folder.

#include "app/application/VelorinApplication.h"
#include "common/TestHome.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    pointUserFoldersAt(home);
    VelorinApplication::setDefaultSurfaceFormat();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
