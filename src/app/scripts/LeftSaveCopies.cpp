#include "app/scripts/LeftSaveCopies.h"

#include "app/scripts/ScriptCopyRecords.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptFileWriter.h"
#include "app/ui/ZRB.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace {

const QString kLeftCopyMessage = QStringLiteral("A save of \u201C%1\u201D could not finish.");
const QString kLeftCopyExplanation =
    QStringLiteral("The text it was saving is in a newer copy beside the script, \u201C%1\u201D. Open the copy in "
                   "the script's place? The script then shows its text, unsaved until you save it; the next save of "
                   "the script removes the copy.");
const QString kOpenCopy = QStringLiteral("Open Copy");
const QString kOpenSaved = QStringLiteral("Open Saved");
const QString kNotNow = QStringLiteral("Not Now");

// The copies asked about while the program runs, and those the user took
// (named by their whole paths, links resolved).
QSet<QString>& asked()
{
    static QSet<QString> copies;
    return copies;
}

QSet<QString>& taken()
{
    static QSet<QString> copies;
    return copies;
}

QString named(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

// Asks whether to open the copy in the script's place; true to open it.
bool ask(const QString& script, const QString& copy, const QString& keep)
{
    asked().insert(named(copy));
    const int answer = ScriptDialogs::alert(ZRB::Caution, kLeftCopyMessage.arg(QFileInfo(script).fileName()),
                                            kLeftCopyExplanation.arg(QFileInfo(copy).fileName()), kOpenCopy, keep,
                                            QString());
    return answer == 1;
}

} // namespace

QString LeftSaveCopies::offerAtOpen(const QString& file)
{
    const QStringList copies = ScriptFileWriter::leftCopies(file);
    // The newest copy is the text last being saved.
    if (copies.isEmpty())
        return QString();
    const QString copy = copies.first();
    if (taken().remove(named(copy)))
        return copy;
    if (asked().contains(named(copy)))
        return QString();
    return ask(file, copy, kOpenSaved) ? copy : QString();
}

void LeftSaveCopies::offerAtStart(const std::function<void(const QString& script)>& open)
{
    QSet<QString> told;
    for (const ScriptCopyRecords::Recorded& left : ScriptCopyRecords::recorded()) {
        // A script that is there, or one whose first save could not finish;
        // the newest copy its dead writes left.
        if ((QFileInfo::exists(left.script) && !QFileInfo(left.script).isFile()) || told.contains(named(left.script)))
            continue;
        const QStringList copies = ScriptFileWriter::leftCopies(left.script);
        if (copies.isEmpty() || named(copies.first()) != named(left.copy) || asked().contains(named(left.copy)))
            continue;
        told.insert(named(left.script));
        if (ask(left.script, left.copy, kNotNow)) {
            taken().insert(named(left.copy));
            open(left.script);
            // Not opened after all (the open said why): the copy stays.
            taken().remove(named(left.copy));
        }
    }
}

void LeftSaveCopies::forgetAnswers()
{
    asked().clear();
    taken().clear();
}
