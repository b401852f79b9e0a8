/*
 * Derives wildcard patterns from the ";"-separated extensions, so ".asc; .txt;" gives "*.asc" and
 * "*.txt"; dialogFilter joins them behind the name.
 */
#include "app/files/FileType.h"

QStringList FileType::patterns() const
{
    QStringList result;
    for (const QString& extension : extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        result.append(QLatin1Char('*') + extension.trimmed());
    return result;
}

QString FileType::dialogFilter() const { return name + QStringLiteral(" (") + patterns().join(QLatin1Char(' ')) + QLatin1Char(')'); }
