#pragma once
// Small Debian packages made in memory for the update tests: an ar archive
// of "debian-binary", an uncompressed "control.tar" with the control file and
// a "data.tar" with one file of payload bytes, as dpkg-deb -Znone writes them.

#include <QByteArray>
#include <QString>

namespace DebianPackageMaker {

inline QByteArray octalField(qint64 value, int width)
{
    QByteArray text = QByteArray::number(value, 8).rightJustified(width - 1, '0');
    text += '\0';
    return text;
}

// One regular file in a tar archive: header block, data, padding.
inline QByteArray tarEntry(const QByteArray& name, const QByteArray& data)
{
    QByteArray header(512, '\0');
    header.replace(0, name.size(), name);
    header.replace(100, 8, octalField(0644, 8));
    header.replace(108, 8, octalField(0, 8));
    header.replace(116, 8, octalField(0, 8));
    header.replace(124, 12, octalField(data.size(), 12));
    header.replace(136, 12, octalField(0, 12));
    header[156] = '0';
    header.replace(257, 8, QByteArray("ustar  \0", 8));
    header.replace(148, 8, QByteArray(8, ' '));
    int sum = 0;
    for (char c : header)
        sum += uchar(c);
    header.replace(148, 8, QByteArray::number(sum, 8).rightJustified(6, '0') + QByteArray("\0 ", 2));
    QByteArray entry = header + data;
    entry += QByteArray((512 - data.size() % 512) % 512, '\0');
    return entry;
}

inline QByteArray tarOf(const QByteArray& name, const QByteArray& data)
{
    return tarEntry("./", {}) + tarEntry(name, data) + QByteArray(1024, '\0');
}

inline QByteArray arMember(const QByteArray& name, const QByteArray& data)
{
    QByteArray header = name.leftJustified(16, ' ') + QByteArray("0").leftJustified(12, ' ') +
                        QByteArray("0").leftJustified(6, ' ') + QByteArray("0").leftJustified(6, ' ') +
                        QByteArray("100644").leftJustified(8, ' ') +
                        QByteArray::number(data.size()).leftJustified(10, ' ') + "`\n";
    QByteArray member = header + data;
    if (data.size() % 2)
        member += '\n';
    return member;
}

// A package whose control file says the version (no "Version:" line when
// the version is empty), carrying the payload as its one file.
inline QByteArray make(const QString& version, const QByteArray& payload = QByteArray(1000, 'p'))
{
    QByteArray control = "Package: velorin\n";
    if (!version.isEmpty())
        control += "Version: " + version.toUtf8() + "\n";
    control += "Architecture: amd64\nMaintainer: Velorin <support@velorin.app>\nDescription: teleprompter\n";
    return "!<arch>\n" + arMember("debian-binary", "2.0\n") + arMember("control.tar", tarOf("./control", control)) +
           arMember("data.tar", tarOf("./usr/share/velorin/payload", payload));
}

} // namespace DebianPackageMaker
