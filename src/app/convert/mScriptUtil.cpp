/*
 * Looks only at the last path component: "/a.b/c" gives nothing, "x.tar.Gz" gives "Gz".
 */
#include "app/convert/mScriptUtil.h"

#include <QFileInfo>

namespace mScriptUtil {

QString GetFileTypeExtension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

} // namespace mScriptUtil
