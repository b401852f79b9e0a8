#pragma once
// Reports a failure that nothing else handled: tells the user in a message
// dialog and, when asked, opens the report window with the failure's class,
// place, message and cleaned stack (at most kMaxStackLines lines).

#include <QString>

#include <exception>

class ZRB_clsBugReporter {
public:
    virtual ~ZRB_clsBugReporter() = default;

    QString sCompanyName;
    QString sEmailAddress;
    QString sProductName;

    // Reports an exception caught at the location, with an optional remark.
    virtual void Report(const std::exception& error, const QString& location, const QString& message);
    // Reports an error given as text; details go under "Stack: ".
    virtual void Report(const QString& message, const QString& location, const QString& details);

    // The text of the dialog's explanation for an exception.
    static QString Explanation(const std::exception& error, const QString& location, const QString& message);
    // The stack text of the mail: "0: message", then the cleaned stack lines.
    static QString StackText(const std::exception& error);
    // The name of the exception's class ("NilObjectException").
    static QString TypeOfException(const std::exception& error);

    static constexpr int kMaxStackLines = 50;

private:
    int ErrorMessage(const QString& message, const QString& explanation);
};
