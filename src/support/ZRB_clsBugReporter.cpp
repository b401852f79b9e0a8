/*
 * Tells the user about an error in a warning box and, if they choose to email a report, opens a
 * ZRB_winBugReporter filled with the details. One Report overload takes an exception and derives
 * the type name, explanation and stack text from it; the other takes ready texts. Both assert that
 * the company name, email address and product name are set, so these must be filled in before
 * either is called.
 */
#include "support/ZRB_clsBugReporter.h"

#include "app/ui/ZRB_Debug.h"
#include "support/ZRB_StackCleaner.h"
#include "support/ZRB_winBugReporter.h"

#include <QMessageBox>
#include <QPushButton>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

void ZRB_clsBugReporter::Report(const std::exception& error, const QString& location, const QString& message)
{
    ZRB_Debug::Assert(!sCompanyName.isEmpty());
    ZRB_Debug::Assert(!sEmailAddress.isEmpty());
    ZRB_Debug::Assert(!sProductName.isEmpty());
    const int answer = ErrorMessage(QStringLiteral("An Unknown Error Occurred"), Explanation(error, location, message));
    const QString stack = StackText(error);
    if (answer != 3)
        return;
    ZRB_winBugReporter window;
    window.sCompanyName = sCompanyName;
    window.sProductName = sProductName;
    window.sEmailAddress = sEmailAddress;
    window.askToSend(QStringLiteral("RuntimeException: ") + TypeOfException(error), location, stack);
}

void ZRB_clsBugReporter::Report(const QString& message, const QString& location, const QString& details)
{
    ZRB_Debug::Assert(!sCompanyName.isEmpty());
    ZRB_Debug::Assert(!sEmailAddress.isEmpty());
    ZRB_Debug::Assert(!sProductName.isEmpty());
    // The details are not shown in the box; they go only to the report window.
    if (ErrorMessage(message, location) != 3)
        return;
    ZRB_winBugReporter window;
    window.sCompanyName = sCompanyName;
    window.sProductName = sProductName;
    window.sEmailAddress = sEmailAddress;
    window.askToSend(message, location, details);
}

QString ZRB_clsBugReporter::Explanation(const std::exception& error, const QString& location, const QString& message)
{
    // Gives, for example, "std::runtime_error occurred in Window1.Open.  Disk full"; without a
    // message it ends after the location.
    QString text = TypeOfException(error) + QStringLiteral(" occurred in ") + location;
    if (!message.isEmpty())
        text += QStringLiteral(".  ") + message;
    return text;
}

QString ZRB_clsBugReporter::StackText(const std::exception& error)
{
    const QString L = QLatin1String(ZRB_winBugReporter::kLineEnd);
    // Our exceptions carry no error number of their own.
    QString text = QStringLiteral("0: ") + QString::fromUtf8(error.what()) + L;
    const QStringList lines = ZRB_StackCleaner::CleanStack(error);
    // Frames past kMaxStackLines are cut off. An exception without a recorded stack leaves just
    // the first line.
    for (qsizetype i = 0; i < lines.size() && i < kMaxStackLines; ++i)
        text += lines[i] + L;
    return text;
}

QString ZRB_clsBugReporter::TypeOfException(const std::exception& error)
{
    // Through a reference to a polymorphic class, typeid names the object's actual type, not
    // std::exception.
    const char* mangled = typeid(error).name();
    int status = 0;
    // With a null buffer the function allocates the result with malloc, so it must be released
    // with free, after the QString has copied it. On failure it returns null, which free accepts,
    // and the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

// Returns 1 for OK, 3 for the email button and 0 when neither was clicked. Both Report methods
// test for 3, so the number must change in all three places together.
int ZRB_clsBugReporter::ErrorMessage(const QString& message, const QString& explanation)
{
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    QPushButton* action = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton* alternate = box.addButton(QStringLiteral("Email Report..."), QMessageBox::ActionRole);
    box.setDefaultButton(action);
    box.setText(message);
    box.setInformativeText(explanation);
    box.exec();
    if (box.clickedButton() == action)
        return 1;
    if (box.clickedButton() == alternate)
        return 3;
    return 0;
}
