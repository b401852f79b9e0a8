#pragma once
// A Word document (.docx) whose text is as long as asked: word/document.xml
// holds the same paragraph again and again, deflated as a word processor
// deflates it, so that a document of a hundred megabytes of paragraphs
// takes a few hundred kilobytes on the disk. Made by the test itself (zlib),
// a zip of three entries with no extra fields.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace bigdocx {

struct Entry {
    QByteArray name;
    QByteArray deflated;
    uint32_t crc = 0;
    uint32_t size = 0;
};

// Deflates the parts of one entry in turn, as if they were one text.
inline Entry deflatedEntry(const QByteArray& name, const std::vector<QByteArray>& parts, qint64 repeatMiddle)
{
    Entry entry;
    entry.name = name;
    z_stream z{};
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(1 << 16, Qt::Uninitialized);
    const auto feed = [&](const QByteArray& bytes, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
        z.avail_in = uInt(bytes.size());
        entry.crc = uint32_t(crc32(entry.crc, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
        entry.size += uint32_t(bytes.size());
        int done = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            done = deflate(&z, flush);
            entry.deflated.append(out.constData(), out.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && done == Z_OK));
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        const qint64 times = parts.size() == 3 && i == 1 ? repeatMiddle : 1;
        for (qint64 t = 0; t < times; ++t)
            feed(parts[i], i + 1 == parts.size() && t + 1 == times ? Z_FINISH : Z_NO_FLUSH);
    }
    deflateEnd(&z);
    return entry;
}

inline void put16(QByteArray& b, uint32_t v)
{
    b.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
inline void put32(QByteArray& b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// Writes the document to path with about textBytes of paragraphs; false
// when it could not be written.
inline bool write(const QString& path, qint64 textBytes)
{
    const QByteArray paragraph =
        "<w:p><w:r><w:t>The quick brown fox jumps over the lazy dog again and again.</w:t></w:r></w:p>";
    QByteArray block;
    while (block.size() < 64 * 1024)
        block += paragraph;
    std::vector<Entry> entries;
    entries.push_back(deflatedEntry(
        "[Content_Types].xml",
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        1));
    entries.push_back(deflatedEntry(
        "_rels/.rels",
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"word/document.xml\"/></Relationships>"},
        1));
    entries.push_back(deflatedEntry(
        "word/document.xml",
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
         "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>",
         block, "</w:body></w:document>"},
        textBytes / block.size() + 1));

    QByteArray zip;
    QByteArray directory;
    for (const Entry& e : entries) {
        const uint32_t offset = uint32_t(zip.size());
        for (QByteArray* header : {&zip, &directory}) {
            const bool central = header == &directory;
            put32(*header, central ? 0x02014b50 : 0x04034b50);
            if (central)
                put16(*header, 20);  // made by
            put16(*header, 20);      // needed to extract
            put16(*header, 0);       // flags
            put16(*header, 8);       // deflated
            put16(*header, 0);       // time
            put16(*header, 0x21);    // date: 1980-01-01
            put32(*header, e.crc);
            put32(*header, uint32_t(e.deflated.size()));
            put32(*header, e.size);
            put16(*header, uint32_t(e.name.size()));
            put16(*header, 0);  // extra
            if (central) {
                put16(*header, 0);  // comment
                put16(*header, 0);  // disk
                put16(*header, 0);  // internal attributes
                put32(*header, 0);  // external attributes
                put32(*header, offset);
            }
            header->append(e.name);
        }
        zip.append(e.deflated);
    }
    const uint32_t directoryAt = uint32_t(zip.size());
    zip.append(directory);
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, uint32_t(entries.size()));
    put16(zip, uint32_t(entries.size()));
    put32(zip, uint32_t(directory.size()));
    put32(zip, directoryAt);
    put16(zip, 0);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(zip) == zip.size();
}

} // namespace bigdocx
