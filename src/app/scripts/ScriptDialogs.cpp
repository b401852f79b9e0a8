#include "app/scripts/ScriptDialogs.h"

#include "app/ui/ZRB.h"

#include <QDir>
#include <QFileDialog>

namespace ScriptDialogs {
namespace {

int realAlert(int kind, const QString& message, const QString& explanation, const QString& action,
              const QString& cancel, const QString& alternate)
{
    return ZRB::Alert(kind, message, explanation, action, cancel, alternate);
}

QString realOpen(QWidget* parent, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString realSave(QWidget* parent, const QString& title, const QString& folder, const QString& suggestedName,
                 const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, QDir(folder).filePath(suggestedName), filter);
}

} // namespace

AlertHook alert = realAlert;
OpenHook openFile = realOpen;
SaveHook saveFile = realSave;

void restoreDefaults()
{
    alert = realAlert;
    openFile = realOpen;
    saveFile = realSave;
}

} // namespace ScriptDialogs
