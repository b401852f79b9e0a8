/*
 * Owns the script type that initialize creates; FileTypeFilter recognises it by comparing this
 * very pointer, so a copied FileType would not do.
 */
#include "app/files/VelorinFileTypes.h"

#include <memory>

namespace VelorinFileTypes {
namespace {
std::unique_ptr<FileType> velorin5Script;
} // namespace

void initialize()
{
    velorin5Script = std::make_unique<FileType>(FileType{QStringLiteral("Velorin 5 Script"), QStringLiteral(".vl5s"),
                                                         QStringLiteral("VL5S"), QStringLiteral("mVlr")});
}

const FileType* Velorin5Script() { return velorin5Script.get(); }

} // namespace VelorinFileTypes
