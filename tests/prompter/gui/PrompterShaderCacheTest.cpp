// An OpenGL prompter surface never waits for the disk on the GUI thread:
// Qt's cache of compiled shaders would write each new shader to disk with a
// sync, on the thread that links it (seen: a 19 s stand-still of the window
// in the middle of a prompter's copy beside a disk hog). Every fdatasync and
// fsync of this program is counted by thread (common/HeldSyncs.h).

#include "common/HeldSyncs.h"
#include "prompter/gl/clsPrompterSurface.h"

#include <QDateTime>
#include <QOpenGLShaderProgram>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<bool> counting{false};
std::thread::id guiThread;
std::atomic<int> guiThreadSyncs{0};

} // namespace

void holdSync()
{
    if (counting && std::this_thread::get_id() == guiThread)
        ++guiThreadSyncs;
}

TEST(PrompterShaderCache, ASurfaceThatShowsAndCompilesShadersSyncsNothingOnTheGuiThread)
{
    guiThread = std::this_thread::get_id();
    counting = true;
    clsPrompterSurface surface;
    surface.resize(200, 120);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    EXPECT_FALSE(surface.grabFramebuffer().isNull());

    // A shader no earlier run compiled (its text names this moment), linked
    // as Qt's own window compositor links its shaders.
    surface.makeCurrent();
    QOpenGLShaderProgram program;
    const QByteArray stamp = QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    ASSERT_TRUE(program.addCacheableShaderFromSourceCode(
        QOpenGLShader::Vertex, "// " + stamp + "\nattribute vec4 p;\nvoid main() { gl_Position = p; }\n"));
    ASSERT_TRUE(program.addCacheableShaderFromSourceCode(
        QOpenGLShader::Fragment, "// " + stamp + "\nvoid main() { gl_FragColor = vec4(1.0); }\n"));
    EXPECT_TRUE(program.link()) << program.log().toStdString();
    surface.doneCurrent();
    counting = false;
    EXPECT_EQ(guiThreadSyncs, 0) << "a sync on the GUI thread";
}
