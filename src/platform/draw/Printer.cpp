#include "platform/draw/Printer.h"

#include "platform/draw/Graphics.h"

#include <QPrinter>
#include <QString>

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
    }
}
