// The file types as data, and the file dialogs' filters made from them.

#include "app/files/FileTypeFilter.h"
#include "app/files/ImageFileTypes.h"
#include "app/files/ImportFileTypes.h"
#include "app/files/VelorinFileTypes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Each test calls this first, so in a shared process the initializers run several times. The exact
// comparisons of All() and of the filters hold only if a repeated call adds no name twice.
void initFileTypes()
{
    ImportFileTypes::initialize();
    VelorinFileTypes::initialize();
    ImageFileTypes::initialize();
}

TEST(FileTypes, EachTypeHoldsItsRow)
{
    initFileTypes();
    struct Row {
        const FileType* type;
        const char *name, *extensions, *macType, *macCreator;
    };
    // Extensions are one string, each with its dot, separated by semicolons and without a trailing
    // one.
    const Row rows[] = {
        {ImportFileTypes::pText(), "text/plain", ".asc;.ascii;.text;.txt", "TEXT", "????"},
        {ImportFileTypes::pTextRTF(), "Rich Text Format (RTF)", ".rtf", "RTF", "????"},
        {ImportFileTypes::pWord97(), "Word 97 Format (doc)", ".doc", "WDBN", "MSWD"},
        {ImportFileTypes::pWord2007(), "Word 2007 Format (docx)", ".docx", "DOCX", "????"},
        {VelorinFileTypes::Velorin5Script(), "Velorin 5 Script", ".vl5s", "VL5S", "mVlr"},
        {ImageFileTypes::pJpeg(), "image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw"},
        {ImageFileTypes::pPng(), "image/png", ".png", "PNGf", "ogle"},
    };
    for (const Row& r : rows) {
        // Stops the test before the checks below would dereference a null type.
        ASSERT_NE(r.type, nullptr) << r.name;
        EXPECT_EQ(r.type->name, r.name);
        EXPECT_EQ(r.type->extensions, r.extensions) << r.name;
        EXPECT_EQ(r.type->macType, r.macType) << r.name;
        EXPECT_EQ(r.type->macCreator, r.macCreator) << r.name;
    }
    // Every name in the list ends with a semicolon, including the last, so another type's name can
    // be appended directly, as the script dialog's filter does.
    EXPECT_EQ(ImportFileTypes::All(), "text/plain;Rich Text Format (RTF);Word 97 Format (doc);Word 2007 Format (docx);");
    EXPECT_EQ(ImageFileTypes::All(), "image/jpeg;image/png;");
}

TEST(FileTypes, DialogFiltersKeepTheNamesAndOfferEveryExtension)
{
    initFileTypes();
    // A single type gives a single entry: ".asc;.ascii" turns into "*.asc *.ascii" in parentheses
    // after the name.
    EXPECT_EQ(ImportFileTypes::pText()->dialogFilter(), "text/plain (*.asc *.ascii *.text *.txt)");
    EXPECT_EQ(FileTypeFilter::DialogFilter(ImageFileTypes::All()),
              "All readable files (*.jfif *.jpe *.jpeg *.jpg *.png);;image/jpeg (*.jfif *.jpe *.jpeg *.jpg);;"
              "image/png (*.png)");
    // The open dialog of scripts: the import types and the script type,
    // which also offers the previous version's scripts.
    EXPECT_EQ(FileTypeFilter::DialogFilter(ImportFileTypes::All() + VelorinFileTypes::Velorin5Script()->name),
              "All readable files (*.asc *.ascii *.text *.txt *.rtf *.doc *.docx *.vl5s *.vl4s);;"
              "text/plain (*.asc *.ascii *.text *.txt);;Rich Text Format (RTF) (*.rtf);;"
              "Word 97 Format (doc) (*.doc);;Word 2007 Format (docx) (*.docx);;Velorin 5 Script (*.vl5s *.vl4s)");
    // The save dialog: the script type only.
    EXPECT_EQ(FileTypeFilter::DialogFilter(VelorinFileTypes::Velorin5Script()->name), "Velorin 5 Script (*.vl5s *.vl4s)");
    // An unknown name yields no entry, and with no types left the combined "All readable files"
    // entry is omitted as well.
    EXPECT_EQ(FileTypeFilter::DialogFilter("no such type;"), "");
}

TEST(FileTypes, TheFiltersSelectTheFilesQtWouldShow)
{
    initFileTypes();
    QTemporaryDir dir;
    const QStringList files = {"a.txt", "b.TXT", "c.rtf", "d.docx", "e.doc", "f.vl5s", "g.vl4s", "h.png", "i.jpeg",
                               "j.pdf", "notes"};
    // Empty files are enough, because QDir's name filters look at names and not at content.
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The patterns of the first ("All readable files") entry, as QFileDialog uses them.
    const QString filter = FileTypeFilter::DialogFilter(ImportFileTypes::All() + VelorinFileTypes::Velorin5Script()->name);
    // Entries are separated by ";;", so section 0 is the combined entry.
    const QString first = filter.section(";;", 0, 0);
    // Takes what follows the first parenthesis, drops the closing one and splits at blanks: "All
    // readable files (*.asc *.ascii)" would give "*.asc" and "*.ascii". This needs a label without
    // a parenthesis of its own; "Rich Text Format (RTF) (*.rtf)" would be cut at the wrong place.
    const QStringList patterns = first.mid(first.indexOf('(') + 1).chopped(1).split(' ');
    QDir d(dir.path());
    d.setNameFilters(patterns);
    // "b.TXT" matches "*.txt" because QDir's name filters ignore case unless told otherwise. The
    // images, the PDF and the name without an extension must be left out.
    EXPECT_EQ(d.entryList(QDir::Files, QDir::Name),
              (QStringList{"a.txt", "b.TXT", "c.rtf", "d.docx", "e.doc", "f.vl5s", "g.vl4s"}));
}

} // namespace
