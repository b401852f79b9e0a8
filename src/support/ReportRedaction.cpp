/*
 * Works in two passes: the home folder's path becomes "~" first, then the result is copied piece
 * by piece, with each matched address cut down to its scheme, host and path.
 */
#include "support/ReportRedaction.h"

#include <QDir>
#include <QRegularExpression>

namespace ReportRedaction {

QString Redact(const QString& text)
{
    QString out = text;
    QString home = QDir::homePath();
    while (home.size() > 1 && home.endsWith(u'/'))
        home.chop(1);
    // The home folder itself, not a longer name that starts like it.
    if (home.size() > 1)
        out.replace(QRegularExpression(QRegularExpression::escape(home) + QStringLiteral(R"((?![\w\-]|\.\w))")),
                    QStringLiteral("~"));

    // scheme://[userinfo@]host/path[?query][#fragment]
    static const QRegularExpression address(
        QStringLiteral(R"(\b([A-Za-z][A-Za-z0-9+.\-]*://)([^\s/?#@]*@)?([^\s?#]*)(\?[^\s#]*)?(#\S*)?)"));
    QString redacted;
    qsizetype last = 0;
    for (auto it = address.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        redacted += QStringView(out).mid(last, m.capturedStart() - last);
        redacted += m.captured(1) + m.captured(3);
        last = m.capturedEnd();
    }
    // The rest after the last match, or the whole text when nothing matched.
    redacted += QStringView(out).mid(last);
    return redacted;
}

} // namespace ReportRedaction
