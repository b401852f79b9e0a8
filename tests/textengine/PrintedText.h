#pragma once
// What a printed PDF's text reads as: pdftotext -raw (poppler-utils) gives
// the text in the order the file holds it, and readingLetters makes it
// comparable with the text printed.

#include "platform/draw/Printer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

// The letters of a text: presentation forms read as the letters they show,
// white space and the direction marks a PDF reader puts around runs dropped,
// and brackets read as one mark (a bracket in right-to-left text is drawn,
// and read back, as its mirror image).
inline QString readingLetters(const QString& text)
{
    QString plain = text.normalized(QString::NormalizationForm_KC);
    plain.remove(QRegularExpression(QStringLiteral("[\\s\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    plain.replace(QRegularExpression(QStringLiteral("[()\\[\\]{}]")), QStringLiteral("|"));
    return plain;
}

// The text pdftotext reads from what 'print' puts on a PDF job of 150 dots
// per inch: in the order the file holds it (-raw), or each word with its box
// as HTML (-bbox).
inline QString printedText(const std::function<void(Printer&)>& print, const QString& mode = QStringLiteral("-raw"))
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(pdftotext.isEmpty()) << "poppler-utils is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    {
        Printer job(pdf.toStdString(), 150);
        print(job);
    }
    QProcess extract;
    extract.start(pdftotext, {mode, QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                              QStringLiteral("-")});
    EXPECT_TRUE(extract.waitForFinished(20000));
    return QString::fromUtf8(extract.readAllStandardOutput());
}
