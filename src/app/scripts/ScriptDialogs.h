#pragma once
// The dialogs that scripts and the script manager show, behind functions
// that tests replace: the message dialog (ZRB::Alert) with the action as its
// default button or with another default, the open dialog and the save
// dialog. Each hook is set to the real dialog until replaced;
// ScriptDialogs::restoreDefaults puts the real ones back.

#include <QString>

#include <functional>

class QWidget;

namespace ScriptDialogs {

// kind, message, explanation, action, cancel and alternate captions; the
// answer as ZRB::Alert gives it (1 action, 2 cancel, 3 alternate).
using AlertHook = std::function<int(int kind, const QString& message, const QString& explanation,
                                    const QString& action, const QString& cancel, const QString& alternate)>;
// The same for a question whose default button (what Return presses) is
// given: 1 the action, 2 the cancel, 3 the alternate button.
using QuestionHook = std::function<int(int kind, const QString& message, const QString& explanation,
                                       const QString& action, const QString& cancel, const QString& alternate,
                                       int defaultButton)>;
// parent, filter (QFileDialog form); the chosen file or empty.
using OpenHook = std::function<QString(QWidget* parent, const QString& filter)>;
// parent, title, starting folder, suggested name, filter; the chosen file or empty.
using SaveHook = std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                                       const QString& suggestedName, const QString& filter)>;

extern AlertHook alert;
extern QuestionHook question;
extern OpenHook openFile;
extern SaveHook saveFile;

void restoreDefaults();

} // namespace ScriptDialogs
