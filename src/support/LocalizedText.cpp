#include "support/LocalizedText.h"

#include <QByteArray>
#include <QCoreApplication>

namespace {

// Replaces the first "%" at or after `from`; answers where the next search starts.
qsizetype replaceFirst(QString& text, qsizetype from, const QString& value)
{
    const qsizetype at = text.indexOf(u'%', from);
    if (at < 0)
        return text.size();
    text.replace(at, 1, value);
    return at + value.size();
}

} // namespace

QString LocalizedText::text() const
{
    const QByteArray whole(key);
    const qsizetype point = whole.indexOf('.');
    const QByteArray context = point < 0 ? QByteArray() : whole.left(point);
    const QString found = QCoreApplication::translate(context.constData(), key);
    // translate() gives the key itself back when no translation has it.
    return found == QLatin1String(key) ? QString::fromUtf8(english) : found;
}

QString LocalizedText::with(const QString& value) const
{
    QString result = text();
    replaceFirst(result, 0, value);
    return result;
}

QString LocalizedText::with(std::initializer_list<QString> values) const
{
    QString result = text();
    qsizetype from = 0;
    for (const QString& value : values)
        from = replaceFirst(result, from, value);
    return result;
}
