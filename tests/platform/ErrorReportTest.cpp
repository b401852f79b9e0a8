// The reporting hook for failures that are caught and survived.

#include "platform/system/ErrorReport.h"

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// At namespace scope because a Qt message handler is a plain function pointer and can carry no
// state of its own.
std::vector<std::string> warnings;

void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings.push_back(text.toStdString());
}

// Records the Qt warnings written while it lives.
class WarningRecorder {
public:
    // Clearing here keeps the warnings of an earlier test out of the counts.
    WarningRecorder() : previous(qInstallMessageHandler(recordWarning)) { warnings.clear(); }
    ~WarningRecorder() { qInstallMessageHandler(previous); }

private:
    QtMessageHandler previous;
};

// Takes a value of any type that can be thrown, so a test can hold something that is no
// std::exception, such as the int 42. The exception_ptr keeps the exception alive after the catch
// block ends.
std::exception_ptr held(auto thrown)
{
    try {
        throw thrown;
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

TEST(ErrorReport, TheHandlerHearsTheTextAndThePlaceOfEveryKindOfFailure)
{
    std::vector<std::string> reports;
    ScopedFailureHandler hook(
        [&](const std::string& message, const char* where) { reports.push_back(std::string(where) + ": " + message); });
    reportFailure(std::runtime_error("disk full"), "saving");
    reportFailure(held(std::out_of_range("index 7")), "a lookup");
    reportFailure(held(42), "a callback");
    reportFailure(std::exception_ptr(), "nowhere");  // nothing held: nothing to report
    EXPECT_EQ(reports, (std::vector<std::string>{"saving: disk full", "a lookup: index 7",
                                                 "a callback: unknown failure"}));
}

TEST(ErrorReport, WithoutAHandlerTheFailureBecomesAWarning)
{
    WarningRecorder recorder;
    reportFailure(std::runtime_error("disk full"), "saving");
    // Asserted first, since warnings[0] would be out of range if nothing was written.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("disk full"), std::string::npos);
    EXPECT_NE(warnings[0].find("saving"), std::string::npos);
}

TEST(ErrorReport, AFailingHandlerNeitherEscapesNorLosesTheFailure)
{
    WarningRecorder recorder;
    // The handler throws without recording anything, so reportFailure must swallow that and fall
    // back to the warning, with the text of the original failure.
    ScopedFailureHandler hook([](const std::string&, const char*) { throw std::logic_error("handler broke"); });
    EXPECT_NO_THROW(reportFailure(std::runtime_error("disk full"), "saving"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("disk full"), std::string::npos);
}

TEST(ErrorReport, AScopedHandlerPutsThePreviousOneBack)
{
    std::vector<std::string> outer, inner;
    ScopedFailureHandler first([&](const std::string& message, const char*) { outer.push_back(message); });
    {
        // Takes over until the block ends, so "a" reaches inner alone; its destructor then puts
        // the outer handler back and "b" goes there.
        ScopedFailureHandler second([&](const std::string& message, const char*) { inner.push_back(message); });
        reportFailure(std::runtime_error("a"), "here");
    }
    reportFailure(std::runtime_error("b"), "here");
    EXPECT_EQ(inner, std::vector<std::string>{"a"});
    EXPECT_EQ(outer, std::vector<std::string>{"b"});
    // An empty handler is the default again.
    const FailureHandler replaced = setFailureHandler(FailureHandler());
    // setFailureHandler returns the handler it replaces: here the one ScopedFailureHandler
    // installed, and in the next call, which puts that one back, the empty one.
    EXPECT_TRUE(replaced);
    EXPECT_FALSE(setFailureHandler(replaced));
}
