/*
 * Turns a ";"-separated list of type names into one QFileDialog filter string. DialogFilter looks
 * each name up through typeNamed and collects one entry per known type, and beside them the
 * patterns for a combined first entry. The types' initialize functions must have run before, since
 * a type that is still null is never matched.
 */
#include "app/files/FileTypeFilter.h"

#include "app/files/ImageFileTypes.h"
#include "app/files/ImportFileTypes.h"
#include "app/files/VelorinFileTypes.h"

#include <QStringList>

namespace FileTypeFilter {
namespace {

const FileType* typeNamed(const QString& name)
{
    for (const FileType* type : {ImportFileTypes::pText(), ImportFileTypes::pTextRTF(), ImportFileTypes::pWord97(),
                                 ImportFileTypes::pWord2007(), VelorinFileTypes::Velorin5Script(),
                                 ImageFileTypes::pJpeg(), ImageFileTypes::pPng()})
        if (type && type->name == name)
            return type;
    return nullptr;
}

} // namespace

QString DialogFilter(const QString& typeNames)
{
    QStringList entries;
    QStringList all;
    for (const QString& name : typeNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const FileType* type = typeNamed(name);
        if (!type)
            continue;
        QStringList patterns = type->patterns();
        if (type == VelorinFileTypes::Velorin5Script())
            patterns.append(QStringLiteral("*.vl4s"));
        entries.append(type->name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
        all.append(patterns);
    }
    // A single type needs no combined entry; with none known the result is an empty string.
    if (entries.size() > 1)
        entries.prepend(QStringLiteral("All readable files (") + all.join(QLatin1Char(' ')) + QLatin1Char(')'));
    return entries.join(QStringLiteral(";;"));
}

} // namespace FileTypeFilter
