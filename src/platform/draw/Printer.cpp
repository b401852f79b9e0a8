#include "platform/draw/Printer.h"

#include "platform/draw/Graphics.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPrinter>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

// A font file made of the tables of a font Qt has (enough for Qt to take it
// as an application font); empty where it has none.
QByteArray fontFileOf(const QRawFont& raw)
{
    static const char* const tags[] = {"CFF ", "OS/2", "cmap", "cvt ", "fpgm", "gasp", "glyf", "head",
                                       "hhea", "hmtx", "loca", "maxp", "name", "post", "prep"};
    std::vector<std::pair<const char*, QByteArray>> tables;
    for (const char* tag : tags) {
        const QByteArray table = raw.fontTable(tag);
        if (!table.isEmpty())
            tables.emplace_back(tag, table);
    }
    if (tables.empty())
        return {};
    const auto put16 = [](QByteArray& to, uint32_t v) {
        to.append(char(v >> 8));
        to.append(char(v));
    };
    const auto put32 = [&](QByteArray& to, uint32_t v) {
        put16(to, v >> 16);
        put16(to, v & 0xFFFF);
    };
    const bool outlines = !raw.fontTable("glyf").isEmpty();
    QByteArray file;
    put32(file, outlines ? 0x00010000u : 0x4F54544Fu);
    const auto count = static_cast<uint32_t>(tables.size());
    uint32_t power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    put16(file, count);
    put16(file, power * 16);
    put16(file, log);
    put16(file, count * 16 - power * 16);
    uint32_t offset = 12 + 16 * count;
    for (const auto& [tag, table] : tables) {
        file.append(tag, 4);
        uint32_t sum = 0;
        for (qsizetype k = 0; k < table.size(); k += 4) {
            uint32_t word = 0;
            for (qsizetype i = 0; i < 4; ++i)
                word = word << 8 | (k + i < table.size() ? static_cast<uint8_t>(table[k + i]) : 0u);
            sum += word;
        }
        put32(file, sum);
        put32(file, offset);
        put32(file, static_cast<uint32_t>(table.size()));
        offset += (static_cast<uint32_t>(table.size()) + 3) & ~3u;
    }
    for (const auto& [tag, table] : tables) {
        file.append(table);
        file.append(QByteArray((4 - table.size() % 4) % 4, '\0'));
    }
    return file;
}

// Qt's PDF output embeds the fonts of a job as the job ends, and in reading
// them leaves a font file it shares with the screen's faces (a colour emoji
// font's, at least) set to another size than those faces take it at: from
// then on Qt measures and draws its glyphs with other advances (every emoji
// narrower) than the text was laid out with. A change of the fonts on offer
// makes Qt set every face up anew, as it was before: a copy of a font's
// tables is added as an application font and taken away again.
void setQtFacesUpAnew()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    // The interface's font, or (where it has no tables, a Type 1 font) one
    // of the families every machine the program runs on has.
    for (const QFont& font : {QGuiApplication::font(), QFont(QStringLiteral("DejaVu Sans")),
                              QFont(QStringLiteral("Liberation Sans"))}) {
        const int id = QFontDatabase::addApplicationFontFromData(fontFileOf(QRawFont::fromFont(font)));
        if (id >= 0) {
            QFontDatabase::removeApplicationFont(id);
            return;
        }
    }
}

} // namespace

Printer::Printer() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

Printer::Printer(const std::string& pdfPath, int dotsPerInch)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(QString::fromStdString(pdfPath));
    m_printer->setResolution(dotsPerInch);
}

// Not the virtual finish: a subclass is gone by now.
Printer::~Printer() { closeGraphics(); }

int Printer::printableWidth() const { return m_printer->pageRect(QPrinter::DevicePixel).toRect().width(); }
int Printer::printableHeight() const { return m_printer->pageRect(QPrinter::DevicePixel).toRect().height(); }
int Printer::paperWidth() const { return m_printer->paperRect(QPrinter::DevicePixel).toRect().width(); }
int Printer::paperHeight() const { return m_printer->paperRect(QPrinter::DevicePixel).toRect().height(); }
int Printer::paperLeft() const { return -m_printer->pageRect(QPrinter::DevicePixel).toRect().left(); }
int Printer::paperTop() const { return -m_printer->pageRect(QPrinter::DevicePixel).toRect().top(); }
int Printer::horizontalResolution() const { return m_printer->logicalDpiX(); }
int Printer::verticalResolution() const { return m_printer->logicalDpiY(); }
int Printer::copyCount() const { return m_printer->copyCount(); }

Graphics& Printer::graphics()
{
    if (!m_graphics)
        m_graphics = std::make_unique<Graphics>(m_printer.get());
    return *m_graphics;
}

bool Printer::newPage()
{
    // The printer starts a sheet only while a painter is open on it.
    graphics().painter();
    return m_printer->newPage();
}

void Printer::finish() { closeGraphics(); }

void Printer::closeGraphics()
{
    if (m_graphics) {
        m_graphics->flush();
        m_graphics.reset();
        setQtFacesUpAnew();
    }
}
