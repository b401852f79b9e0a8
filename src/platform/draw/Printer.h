#pragma once
// A print job: the printer's page set-up as the engine reads it (printer
// dots) and the drawing context of the job, which can start a new sheet.
// The job may write a PDF file instead of going to a device. The readers are
// virtual so that a job of another shape (a test's) can stand in.

#include <memory>
#include <string>

class Graphics;
class QPrinter;

class Printer {
public:
    // The system's default printer at its own resolution.
    Printer();
    // A job that writes a PDF file at the given resolution (dots per inch).
    Printer(const std::string& pdfPath, int dotsPerInch);
    virtual ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    // The printable area and the whole paper, in printer dots.
    virtual int printableWidth() const;
    virtual int printableHeight() const;
    virtual int paperWidth() const;
    virtual int paperHeight() const;
    // Where the paper's corner lies from the printable area's corner: zero
    // or negative.
    virtual int paperLeft() const;
    virtual int paperTop() const;
    virtual int horizontalResolution() const;
    virtual int verticalResolution() const;
    virtual int copyCount() const;

    // The job's drawing context, from the printable area's corner.
    virtual Graphics& graphics();
    // Starts a new sheet; false when the printer refuses.
    virtual bool newPage();
    // Ends the job (a PDF file is complete afterwards).
    virtual void finish();

    // For the print dialog, which sets the job up.
    QPrinter* qprinter() { return m_printer.get(); }

private:
    void closeGraphics();

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<Graphics> m_graphics;
};
