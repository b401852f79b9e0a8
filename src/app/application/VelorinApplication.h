#pragma once
// The Qt application of Velorin: every event is dispatched inside a guard,
// so a failure that escapes a handler (a click, a timer's action, a paint)
// reaches the application object's unhandled-exception handler, is
// reported, and the event loop goes on.

#include <QApplication>

class VelorinApplication : public QApplication {
    Q_OBJECT
public:
    VelorinApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The default surface of OpenGL windows (compatibility profile 2.1,
    // depth 24, double buffer, swap interval 1); set before the application
    // exists.
    static void setDefaultSurfaceFormat();
};
