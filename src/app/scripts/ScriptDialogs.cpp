/*
 * Gives scripts their message, open and save dialogs through four global hooks, each starting out
 * at a function here that shows the real one.
 */
#include "app/scripts/ScriptDialogs.h"

#include "app/ui/ZRB.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ScriptDialogs {
namespace {

// Passes six arguments, so the default button is the one ZRB::Alert picks itself; realQuestion
// names it.
int realAlert(int kind, const QString& message, const QString& explanation, const QString& action,
              const QString& cancel, const QString& alternate)
{
    return ZRB::Alert(kind, message, explanation, action, cancel, alternate);
}

int realQuestion(int kind, const QString& message, const QString& explanation, const QString& action,
                 const QString& cancel, const QString& alternate, int defaultButton)
{
    return ZRB::Alert(kind, message, explanation, action, cancel, alternate, defaultButton);
}

QString realOpen(QWidget* parent, const QString& filter)
{
    // Title and starting folder are left to Qt; a cancelled dialog gives a null string.
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString realSave(QWidget* parent, const QString& title, const QString& folder, const QString& suggestedName,
                 const QString& filter)
{
    QFileDialog dialog(parent, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(suggestedName);
    // A name typed without an extension gets the suggested one.
    dialog.setDefaultSuffix(QFileInfo(suggestedName).suffix());
    // constFirst needs a non-empty list, hence the second test.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

AlertHook alert = realAlert;
QuestionHook question = realQuestion;
OpenHook openFile = realOpen;
SaveHook saveFile = realSave;

// Resets all four hooks, whichever were replaced; a hook added above needs its line here, or a
// test's replacement would outlast the test.
void restoreDefaults()
{
    alert = realAlert;
    question = realQuestion;
    openFile = realOpen;
    saveFile = realSave;
}

} // namespace ScriptDialogs
