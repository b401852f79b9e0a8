/*
 * Hands exceptions that escape Qt event delivery to the object App() returns, and sets the format
 * new OpenGL surfaces start from.
 */
#include "app/application/VelorinApplication.h"

#include "app/application/Velorin.h"

#include <QLoggingCategory>
#include <QSurfaceFormat>

Q_DECLARE_LOGGING_CATEGORY(lcApp)

VelorinApplication::VelorinApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VelorinApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // App() can be null here, so the failure is then only logged. Either way the exception
        // ends in this catch, because Qt does not support exceptions unwinding through its event
        // loop.
        if (Velorin* app = App())
            app->Event_UnhandledException(std::current_exception());
        else
            qCWarning(lcApp) << "A failure reached the event loop before the application object existed.";
        return false;
    }
}

void VelorinApplication::setDefaultSurfaceFormat()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(1);
    QSurfaceFormat::setDefaultFormat(format);
}
