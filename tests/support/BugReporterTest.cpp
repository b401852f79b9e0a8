/*
 * Runs the error reporter's real dialogs and checks the mail that comes out. A ModalScript is set
 * up before each call that opens a dialog; its steps answer the dialogs in turn while that call
 * blocks. The fixture routes mailto links to a recorder, so a report ends as a URL that the tests
 * take apart again. Further tests cover the explanation and stack text, the ways to leave without
 * sending, the fallback when no mail can be opened, and the processor names.
 */
#include "ModalScript.h"
#include "platform/system/Errors.h"
#include "support/SupportEntry.h"
#include "support/ZRB_clsBugReporter.h"
#include "support/ZRB_winBugReporter.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

// Records the mail the desktop was asked to open.
class MailRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    // Qt calls this through the meta-object system by the name "open" given in SetUp(), so it must
    // stay invokable and take one QUrl.
    Q_INVOKABLE void open(const QUrl& url) { urls << url; }
};

// Outside an anonymous namespace, so that the executable exports its name.
struct reporter_probe {
    // noipa keeps the compiler from inlining or cloning the function, so that each level of
    // recursion shows up as a frame of its own. A depth of 1 makes two nested calls before the
    // throw.
    [[gnu::noipa]] static void fail(int depth)
    {
        if (depth > 0)
            fail(depth - 1);
        else
            throw NilObjectException("probe failed");
        // Leaves work to do after the recursive call, so it cannot become a tail call that reuses
        // the frame.
        asm volatile("");
    }
};

namespace {

NilObjectException caughtProbe(int depth)
{
    try {
        reporter_probe::fail(depth);
    } catch (const NilObjectException& error) {
        // Returned by value, because the tests read the stack from the error after this handler
        // has ended.
        return error;
    }
    return NilObjectException("not thrown");
}

QString bodyOf(const QUrl& mail)
{
    // Full decoding turns %26 and the like back into the typed characters, so the result compares
    // directly with plain text.
    return QUrlQuery(mail).queryItemValue("body", QUrl::FullyDecoded);
}

class BugReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected subject, Velorin5:v5.0.10Bug_Report, has this name without its space,
        // followed by the version.
        QCoreApplication::setApplicationName("Velorin 5");
        QCoreApplication::setApplicationVersion("5.0.10");
        QDesktopServices::setUrlHandler("mailto", &mail, "open");
        reporter.sCompanyName = "Mirovane, Inc.";
        reporter.sProductName = "Velorin 5.0.10";
        reporter.sEmailAddress = "bugs@velorin.test";
    }
    // The handler refers to the fixture's own recorder, so it has to go before the fixture is
    // destroyed.
    void TearDown() override { QDesktopServices::unsetUrlHandler("mailto"); }

    // The error dialog: checks it, then asks for the mail.
    static ModalScript::Step emailReport(QString explanation, QString message = "An Unknown Error Occurred")
    {
        // Captures by value, since the step runs when the dialog is up, long after this function
        // has returned. A failed ASSERT in it leaves only the step, not the test.
        return [explanation, message](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), message);
            EXPECT_EQ(box->informativeText(), explanation);
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            ModalScript::press(box, "Email Report...");
        };
    }
    static ModalScript::Step describe(QString text, QString button = "E-mail Bug Report")
    {
        return [text, button](QWidget* w) {
            auto* window = dynamic_cast<ZRB_winBugReporter*>(w);
            ASSERT_TRUE(window);
            EXPECT_EQ(window->stMessage()->text(),
                      "Velorin 5.0.10 has encountered a serious error.  Please e-mail Mirovane, Inc. with details "
                      "of how and where this problem occurred, so that it can be fixed in a future release.");
            window->userDescription()->setPlainText(text);
            ModalScript::press(window, button);
        };
    }

    MailRecorder mail;
    ZRB_clsBugReporter reporter;
};

} // namespace

TEST_F(BugReport, ExplanationsNameTheClassAndPlace)
{
    const NilObjectException nil("x");
    // An empty message ends the sentence after the place; otherwise two spaces and the message
    // follow. The exception's own text, "x", is not part of it.
    EXPECT_EQ(ZRB_clsBugReporter::Explanation(nil, "UnhandledException", ""),
              "NilObjectException occurred in UnhandledException");
    EXPECT_EQ(ZRB_clsBugReporter::Explanation(nil, "Save", "Disk full"), "NilObjectException occurred in Save.  Disk full");
    EXPECT_EQ(ZRB_clsBugReporter::TypeOfException(std::runtime_error("y")), "std::runtime_error");
    EXPECT_EQ(ZRB_clsBugReporter::TypeOfException(OutOfBoundsException("z")), "OutOfBoundsException");
}

TEST_F(BugReport, OkEndsTheReport)
{
    ModalScript script({[](QWidget* w) { ModalScript::press(w, "OK"); }});
    reporter.Report(NilObjectException("x"), "UnhandledException", "");
    EXPECT_EQ(script.done(), 1u);
    // Gives a window that might open late the time to appear before the list of seen dialogs is
    // checked.
    QTest::qWait(100);
    EXPECT_EQ(script.seen, QStringList{"QMessageBox"}) << "no report window";
    EXPECT_TRUE(mail.urls.isEmpty());
}

TEST_F(BugReport, TheMailCarriesTheWholeReportEncoded)
{
    const QString home = QDir::homePath();
    // Holds the characters that would break an unencoded URL, a line break and the home directory,
    // which the report must shorten to "~".
    const QString typed = "Pressed A&B? then C=D #2 in " + home + "/news.rtf\nsecond line";
    ModalScript script({emailReport("Crash", "Something broke"), describe(typed)});
    reporter.Report("Something broke", "Crash", "frame one\r\nframe two");
    ASSERT_EQ(mail.urls.size(), 1);
    const QUrl url = mail.urls[0];
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "bugs@velorin.test");
    const QUrlQuery query(url);
    // Subject and body are the two items; an unencoded "&" in the typed text would split off a
    // third.
    EXPECT_EQ(query.queryItems().size(), 2) << "\"&\" and \"?\" stay inside the body";
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Velorin5:v5.0.10Bug_Report");
    const QString L = "\r\n";
    const QString system = ZRB_winBugReporter::GetSystemInformation();
    EXPECT_TRUE(system.startsWith("OS version: ")) << system.toStdString();
    EXPECT_TRUE(system.contains(L + L + "CPU type: "));
    EXPECT_FALSE(system.endsWith(L));
    // The report joins its sections with CRLF, but the line break the user typed stays a plain
    // "\n".
    EXPECT_EQ(bodyOf(url), "Something broke" + L + "Location: Crash" + L + L + system + L + L +
                               "User description: Pressed A&B? then C=D #2 in ~/news.rtf\nsecond line" + L + L +
                               "Stack: " + L + "frame one\r\nframe two" + L + L + L + "Other Messages: ");
    EXPECT_FALSE(url.toEncoded().contains(' ')) << "every part is percent-encoded";
    EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains(home));
}

TEST_F(BugReport, AnExceptionsMailNamesItsClassAndStack)
{
    const NilObjectException error = caughtProbe(1);
    ModalScript script({emailReport("NilObjectException occurred in Save.  while saving"), describe("saving")});
    reporter.Report(error, "Save", "while saving");
    ASSERT_EQ(mail.urls.size(), 1);
    const QStringList lines = bodyOf(mail.urls[0]).split("\r\n");
    // A report made from an exception opens with its class, where the string overload above opens
    // with the message.
    EXPECT_EQ(lines[0], "RuntimeException: NilObjectException");
    const qsizetype stack = lines.indexOf("Stack: ");
    ASSERT_GT(stack, 0);
    EXPECT_EQ(lines[stack + 1], "0: probe failed");
    // The frame is shown with a dot in place of "::" and without its parameter type.
    EXPECT_EQ(lines[stack + 2], "Sub reporter_probe.fail()") << lines.join("\n").toStdString();
}

TEST_F(BugReport, StackTextKeepsFiftyLines)
{
    const QStringList deep = ZRB_clsBugReporter::StackText(caughtProbe(70)).split("\r\n", Qt::SkipEmptyParts);
    // Depth 70 nests 71 calls, more than the limit keeps. The extra 1 is the "0: message" line,
    // which comes on top of the limit.
    EXPECT_EQ(deep.size(), 1 + ZRB_clsBugReporter::kMaxStackLines);
    EXPECT_EQ(ZRB_clsBugReporter::StackText(std::runtime_error("plain")), "0: plain\r\n");
}

TEST_F(BugReport, ABlankDescriptionIsAskedAboutOnce)
{
    const auto alertAnswer = [](QString button) {
        return [button](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), "No Description.");
            ModalScript::press(box, button);
        };
    };
    // Spaces alone count as blank. Cancel returns to the window with the text untouched, and
    // Submit sends it as it is, so the same window is answered twice and the script needs four
    // steps.
    ModalScript script({
        describe("   "),
        alertAnswer("Cancel"),
        [](QWidget* w) {  // back in the window, the text as it was
            auto* window = dynamic_cast<ZRB_winBugReporter*>(w);
            ASSERT_TRUE(window);
            EXPECT_EQ(window->userDescription()->toPlainText(), "   ");
            ModalScript::press(window, "E-mail Bug Report");
        },
        alertAnswer("Submit"),
    });
    ZRB_winBugReporter window;
    window.sCompanyName = "Mirovane, Inc.";
    window.sProductName = "Velorin 5.0.10";
    window.sEmailAddress = "bugs@velorin.test";
    window.askToSend("Only a summary");
    EXPECT_EQ(script.done(), 4u);
    ASSERT_EQ(mail.urls.size(), 1);
    const QString L = "\r\n";
    // The three typed spaces follow the heading's own one, which makes four after the colon. Place
    // and stack were not passed, yet their headings are still written.
    EXPECT_EQ(bodyOf(mail.urls[0]), "Only a summary" + L + "Location: " + L + L +
                                        ZRB_winBugReporter::GetSystemInformation() + L + L + "User description:    " +
                                        L + L + "Stack: " + L + L + L + L + "Other Messages: ");
}

TEST_F(BugReport, CancelEscapeAndCloseSendNothing)
{
    // Escape and close are queued with a zero timer, so they arrive once the step has returned and
    // the dialog's event loop is running. Passing w as context drops the call if the window is
    // gone by then.
    const std::vector<ModalScript::Step> ways = {
        [](QWidget* w) { ModalScript::press(w, "Cancel"); },
        [](QWidget* w) { QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Escape); }); },
        [](QWidget* w) { QTimer::singleShot(0, w, [w] { w->close(); }); },
    };
    for (const auto& way : ways) {
        ModalScript script({way});
        ZRB_winBugReporter window;
        window.askToSend("x", "y", "z");
        EXPECT_EQ(script.done(), 1u);
    }
    EXPECT_TRUE(mail.urls.isEmpty());
}

TEST_F(BugReport, WithoutAMailProgramTheReportIsShown)
{
    QDesktopServices::unsetUrlHandler("mailto");
    QString shown;
    ModalScript script({describe("typed"), [&](QWidget* w) {
                            EXPECT_EQ(w->objectName(), "reportForCopying");
                            if (auto* text = w->findChild<QPlainTextEdit*>())
                                shown = text->toPlainText();
                            ModalScript::press(w, "Close");
                        }});
    ZRB_winBugReporter window;
    window.sCompanyName = "Mirovane, Inc.";
    window.sProductName = "Velorin 5.0.10";
    window.sEmailAddress = "bugs@velorin.test";
    // Stands in for a desktop that cannot open the link, which sends askToSend() on to the window
    // that shows the report for copying.
    window.openUrl = [](const QUrl&) { return false; };
    window.askToSend("Summary line", "Here", "stack line");
    // The text is read back from a text widget, so its lines end in "\n", not in the CRLF of the
    // mail.
    EXPECT_TRUE(shown.startsWith("To: bugs@velorin.test\nSubject: Velorin5:v5.0.10Bug_Report\n\nSummary line\n"))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains("User description: typed\n"));
}

TEST_F(BugReport, AFailureInASlotIsReportedAndTheProgramGoesOn)
{
    bool wentOn = false;
    ModalScript script({[](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->informativeText(), "NilObjectException occurred in UnhandledException");
        ModalScript::press(box, "OK");
    }});
    // Started from a timer so that the failure happens inside the event loop. It is caught within
    // the callback because exceptions must not travel through Qt's event loop.
    QTimer::singleShot(0, [&] {
        try {
            reporter_probe::fail(0);
        } catch (...) {
            EXPECT_TRUE(SupportEntry::ReportUnhandledException(std::current_exception()));
        }
        wentOn = true;
    });
    // Runs the event loop until the callback has got past the dialog, for at most ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return wentOn; }, 10000));
    EXPECT_EQ(script.done(), 1u);
}

#include "BugReporterTest.moc"

// The codes have gaps, so the table also tries values inside and just past the known ranges, such
// as 5, 0x102 and 0x13D, and a negative one. Each must give "unknown" and not a neighbour's name.
TEST(BugReportProcessor, NamesByTheProcessorTypeCode)
{
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {0, "68000"},         {1, "68010"},           {2, "68020"},        {3, "68030"},
        {4, "68040"},         {0x101, "PowerPC 601"}, {0x103, "PowerPC 603"}, {0x104, "PowerPC 604"},
        {0x106, "PowerPC 603e"}, {0x107, "PowerPC 603ev"}, {0x108, "G3"},   {0x109, "PowerPC 604e"},
        {0x10A, "PowerPC 604ev"}, {0x10C, "G4"},      {0x110, "G4 Version 2.0"}, {0x13C, "G5"},
        {5, "unknown"},       {0x102, "unknown"},     {-1, "unknown"},     {0x13D, "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZRB_winBugReporter::typeOfCPU(c.code), c.name) << c.code;
}
