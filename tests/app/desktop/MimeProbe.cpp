// Prints the MIME type a fresh process sees for each file named on the
// command line, one per line (the desktop registration test runs it).

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QMimeDatabase db;
    for (const QString& path : app.arguments().mid(1))
        out << db.mimeTypeForFile(path).name() << '\n';
    return 0;
}
