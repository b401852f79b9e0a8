/*
 * Owns the picture types as two objects that initialize creates and the accessors lend out as
 * plain pointers. All needs no initialize, and its names must match the types' names exactly for
 * FileTypeFilter to find them.
 */
#include "app/files/ImageFileTypes.h"

#include <memory>

namespace ImageFileTypes {
namespace {
std::unique_ptr<FileType> jpeg, png;
} // namespace

void initialize()
{
    jpeg = std::make_unique<FileType>(FileType{QStringLiteral("image/jpeg"), QStringLiteral(".jfif;.jpe;.jpeg;.jpg"),
                                               QStringLiteral("JPEG"), QStringLiteral("prvw")});
    png = std::make_unique<FileType>(
        FileType{QStringLiteral("image/png"), QStringLiteral(".png"), QStringLiteral("PNGf"), QStringLiteral("ogle")});
}

const FileType* pJpeg() { return jpeg.get(); }
const FileType* pPng() { return png.get(); }

QString All() { return QStringLiteral("image/jpeg;image/png;"); }

} // namespace ImageFileTypes
