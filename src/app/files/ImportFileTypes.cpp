/*
 * Owns the four importable document types, created by initialize and lent out by the accessors as
 * plain pointers. FileTypeFilter compares the names in All with each type's name exactly, so a
 * name changed in one place must change in the other, or that type drops out of the dialog.
 */
#include "app/files/ImportFileTypes.h"

#include <memory>

namespace ImportFileTypes {
namespace {
std::unique_ptr<FileType> text, textRTF, word97, word2007;
} // namespace

// Running this again would replace the objects and leave pointers handed out earlier dangling.
void initialize()
{
    text = std::make_unique<FileType>(FileType{QStringLiteral("text/plain"), QStringLiteral(".asc;.ascii;.text;.txt"),
                                               QStringLiteral("TEXT"), QStringLiteral("????")});
    textRTF = std::make_unique<FileType>(FileType{QStringLiteral("Rich Text Format (RTF)"), QStringLiteral(".rtf"),
                                                  QStringLiteral("RTF"), QStringLiteral("????")});
    word97 = std::make_unique<FileType>(FileType{QStringLiteral("Word 97 Format (doc)"), QStringLiteral(".doc"),
                                                 QStringLiteral("WDBN"), QStringLiteral("MSWD")});
    word2007 = std::make_unique<FileType>(FileType{QStringLiteral("Word 2007 Format (docx)"), QStringLiteral(".docx"),
                                                   QStringLiteral("DOCX"), QStringLiteral("????")});
}

const FileType* pText() { return text.get(); }
const FileType* pTextRTF() { return textRTF.get(); }
const FileType* pWord97() { return word97.get(); }
const FileType* pWord2007() { return word2007.get(); }

QString All() { return QStringLiteral("text/plain;Rich Text Format (RTF);Word 97 Format (doc);Word 2007 Format (docx);"); }

} // namespace ImportFileTypes
