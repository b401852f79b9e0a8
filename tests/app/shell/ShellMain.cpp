// Main of the application shell's tests: the application's own
// QApplication (which reports failures that reach the event loop), on the
// X server, with the user's folders in a temporary folder.

#include "app/application/VelorinApplication.h"
#include "common/TestHome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no display; the tests themselves get one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    pointUserFoldersAt(home);
    if (home.isValid())
        qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8());
    VelorinApplication::setDefaultSurfaceFormat();
    VelorinApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
