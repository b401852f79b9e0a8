// Velorin: entry point.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velorin"));
    QApplication::setOrganizationDomain(QStringLiteral("velorin.app"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velorin"));
    window.resize(900, 650);
    window.show();
    return app.exec();
}
