/*
 * Reads the version out of a Debian package in memory, without unpacking anything to disk.
 * Version() walks the members of the ar archive up to the control tar, decompresses it as its name
 * tells, and passes it to controlFileOf() and then versionField(). A step that cannot make sense
 * of its input answers none, and that ends the search. UpstreamVersion() works on a version string
 * alone and needs no file.
 */
#include "support/UpdatePackage.h"

#include <QByteArray>
#include <QFile>

#include <lzma.h>
#include <zlib.h>

namespace {

// The control member is a few kilobytes; anything near these is no package of ours.
constexpr qint64 kMaxControlMemberBytes = 4 * 1024 * 1024;
// Limits the unpacked size separately, since a small compressed member can grow to many times its
// length.
constexpr qint64 kMaxControlTarBytes = 16 * 1024 * 1024;

constexpr int kArHeaderBytes = 60;
constexpr int kTarBlock = 512;

std::optional<QByteArray> inflateGzip(const QByteArray& in)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)  // gzip or zlib header
        return std::nullopt;
    QByteArray out;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    stream.avail_in = uInt(in.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = uInt(chunk.size());
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        // avail_out is the room left over: with 60000 of the 65536 bytes unused, 5536 are new.
        out.append(chunk.constData(), chunk.size() - qsizetype(stream.avail_out));
        if (out.size() > kMaxControlTarBytes) {
            result = Z_MEM_ERROR;
            break;
        }
        // The input is used up and there was room for more output, yet the end of the stream has
        // not come. The result is still Z_OK, so the test below answers none.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break;  // truncated
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

std::optional<QByteArray> inflateXz(const QByteArray& in)
{
    lzma_stream stream = LZMA_STREAM_INIT;
    // The decoder may take up to 256 MiB of memory; a stream that needs more ends in an error and
    // so gives none.
    if (lzma_stream_decoder(&stream, 256u * 1024 * 1024, 0) != LZMA_OK)
        return std::nullopt;
    QByteArray out;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<const uint8_t*>(in.constData());
    stream.avail_in = size_t(in.size());
    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK) {
        stream.next_out = reinterpret_cast<uint8_t*>(chunk.data());
        stream.avail_out = size_t(chunk.size());
        // LZMA_FINISH says that no more input will come, so a truncated stream ends in an error
        // instead of keeping the loop waiting.
        result = lzma_code(&stream, LZMA_FINISH);
        out.append(chunk.constData(), chunk.size() - qsizetype(stream.avail_out));
        if (out.size() > kMaxControlTarBytes) {
            result = LZMA_MEM_ERROR;
            break;
        }
    }
    lzma_end(&stream);
    if (result != LZMA_STREAM_END)
        return std::nullopt;
    return out;
}

// The number in an octal field of a tar header (blank or NUL ended).
std::optional<qint64> octal(const char* field, int width)
{
    qint64 value = 0;
    bool any = false;
    for (int i = 0; i < width; ++i) {
        const char c = field[i];
        if (c == ' ' && !any)
            continue;
        if (c == '\0' || c == ' ')
            break;
        // The bound is tested before the multiplication, so the value cannot overflow.
        if (c < '0' || c > '7' || value > (qint64(1) << 40))
            return std::nullopt;
        // "1750" grows as 1, 15, 125, 1000.
        value = value * 8 + (c - '0');
        any = true;
    }
    return any ? std::optional<qint64>(value) : std::nullopt;
}

QByteArray fieldText(const char* field, int width)
{
    // A field that fills its whole width has no NUL at its end, so the search for one stops at the
    // width.
    return QByteArray(field, qsizetype(qstrnlen(field, uint(width))));
}

// The bytes of the file named "control" at the top of the tar archive.
std::optional<QByteArray> controlFileOf(const QByteArray& tar)
{
    QByteArray longName;
    // Each turn reads one 512-byte header and steps over its data, so the position stays on a
    // header.
    for (qsizetype at = 0; at + kTarBlock <= tar.size();) {
        const char* header = tar.constData() + at;
        if (header[0] == '\0')
            return std::nullopt;  // the end blocks
        const std::optional<qint64> size = octal(header + 124, 12);
        if (!size)
            return std::nullopt;
        const char type = header[156];
        const qsizetype dataAt = at + kTarBlock;
        // The loop condition keeps dataAt within the archive, so the difference is not negative;
        // adding the size to dataAt instead could overflow.
        if (*size > tar.size() - dataAt)
            return std::nullopt;
        QByteArray name = fieldText(header, 100);
        // A ustar header may split a long path: the front part stands at offset 345 and is joined
        // to the name with a slash.
        if (fieldText(header + 257, 5) == "ustar" && header[345] != '\0')
            name = fieldText(header + 345, 155) + '/' + name;
        // A long name read in the turn before replaces this entry's own, and is cleared so that it
        // counts for one entry.
        if (!longName.isEmpty()) {
            name = longName;
            longName.clear();
        }
        // The data of an 'L' entry is the name of the entry after it; at most 4096 bytes of it are
        // taken.
        if (type == 'L') {
            longName = fieldText(tar.constData() + dataAt, int(std::min<qint64>(*size, 4096)));
        } else if ((type == '0' || type == '\0') && (name == "control" || name == "./control")) {
            return tar.mid(dataAt, qsizetype(*size));
        }
        // Data is padded to whole blocks: 700 bytes take 1024, 512 take 512, and an empty file
        // takes none.
        at = dataAt + qsizetype((*size + kTarBlock - 1) / kTarBlock * kTarBlock);
    }
    return std::nullopt;
}

std::optional<QString> versionField(const QByteArray& control)
{
    for (const QByteArray& line : control.split('\n')) {
        if (line.trimmed().isEmpty())
            break;  // the end of the first paragraph
        // Such a line continues the field above it, so a "Version:" inside a description is not
        // taken for the field.
        if (line.startsWith(' ') || line.startsWith('\t'))
            continue;
        const qsizetype colon = line.indexOf(':');
        // The first colon ends the field name; later ones belong to the value, so "Version:
        // 1:5.0-2" gives "1:5.0-2".
        if (colon > 0 && line.left(colon).trimmed().compare("Version", Qt::CaseInsensitive) == 0) {
            const QString value = QString::fromUtf8(line.mid(colon + 1)).trimmed();
            return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
        }
    }
    return std::nullopt;
}

} // namespace

namespace UpdatePackage {

std::optional<QString> Version(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(8) != "!<arch>\n")
        return std::nullopt;
    while (!file.atEnd()) {
        // A member header is fixed-width text: the name in bytes 0 to 15, the decimal size in 48
        // to 57, and the end mark in 58 and 59.
        const QByteArray header = file.read(kArHeaderBytes);
        if (header.size() != kArHeaderBytes || header.mid(58, 2) != "`\n")
            return std::nullopt;
        bool ok = false;
        const qint64 size = header.mid(48, 10).trimmed().toLongLong(&ok);
        if (!ok || size < 0)
            return std::nullopt;
        // The name is padded with blanks and may end in a slash: "control.tar.gz/" is read as
        // "control.tar.gz".
        QByteArray name = header.left(16).trimmed();
        if (name.endsWith('/'))
            name.chop(1);
        if (name.startsWith("control.tar")) {
            // Checked before the read, so a wrong size field cannot ask for a huge buffer.
            if (size > kMaxControlMemberBytes)
                return std::nullopt;
            const QByteArray member = file.read(size);
            if (member.size() != size)
                return std::nullopt;
            std::optional<QByteArray> tar;
            if (name == "control.tar")
                tar = member;
            else if (name == "control.tar.gz")
                tar = inflateGzip(member);
            else if (name == "control.tar.xz")
                tar = inflateXz(member);
            // Still empty when unpacking failed or the name has another ending, such as
            // "control.tar.zst".
            if (!tar)
                return std::nullopt;
            const std::optional<QByteArray> control = controlFileOf(*tar);
            return control ? versionField(*control) : std::nullopt;
        }
        // Members start on even offsets.
        if (!file.seek(file.pos() + size + (size & 1)))
            return std::nullopt;
    }
    return std::nullopt;
}

QString UpstreamVersion(const QString& debianVersion)
{
    QString version = debianVersion.trimmed();
    // The epoch ends at the first colon and the revision starts at the last dash: "1:2.0-rc1-3"
    // gives "2.0-rc1". A dash in first place is left, as cutting there would leave nothing.
    if (const qsizetype colon = version.indexOf(u':'); colon >= 0)
        version = version.mid(colon + 1);
    if (const qsizetype dash = version.lastIndexOf(u'-'); dash > 0)
        version.truncate(dash);
    return version;
}

} // namespace UpdatePackage
