// The font box and the size box: the recent fonts in the settings, the
// question about a font that is not installed, writes from code that raise
// nothing, the size box's key filter and its bounds; and the colour swatch.

#include "app/settings/ZRB_Preferences.h"
#include "app/ui/ZRB.h"
#include "editor/controls/cboFontComboBox.h"
#include "editor/controls/cboFontSizeComboBox.h"
#include "editor/util/mScriptEditorUtil.h"
#include "platform/draw/Picture.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList storedRecentFonts()
{
    QStringList out;
    for (int n = 1; n <= 5; ++n)
        out << QString::fromStdString(ZRB_Preferences::StringValue(cboFontComboBox::recentKey(n), "<none>"));
    return out;
}

// Installed fonts, each once (case ignored), in the box's order.
QStringList installedFonts()
{
    QStringList names = QFontDatabase::families();
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    names.removeDuplicates();
    return names;
}

class FontBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZRB_Preferences::Reset();
        ZRB_Preferences::TestSetup();
        ZRB::setAlertHandler([this](int kind, const QString& message, const QString&) {
            ++questions;
            lastKind = kind;
            lastMessage = message;
            // The dialog takes the focus: that loss of focus must not ask again.
            if (box) {
                QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QApplication::sendEvent(box.get(), &out);
            }
            return answer;
        });
        box = std::make_unique<cboFontComboBox>();
        box->FontChanged = [this] { ++changes; };
    }
    void TearDown() override
    {
        box.reset();
        ZRB::setAlertHandler({});
        ZRB_Preferences::Reset();
    }
    // What the user does: types a name and presses Return.
    void type(const QString& name)
    {
        box->setEditText(name);
        QTest::keyClick(box.get(), Qt::Key_Return);
    }

    std::unique_ptr<cboFontComboBox> box;
    int changes = 0;
    int questions = 0;
    int lastKind = -1;
    QString lastMessage;
    int answer = 1; // "No"
};

TEST_F(FontBox, RecentFontsAfterSixChoicesAndTheRows)
{
    const QStringList fonts = installedFonts();
    ASSERT_GE(fonts.size(), 6);
    // First start: the installed fonts at once, no separator.
    EXPECT_EQ(box->itemText(0), fonts[0]);
    EXPECT_EQ(box->count(), fonts.size());

    for (int i = 0; i < 6; ++i)
        type(fonts[i]);
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(box->Font(), fonts[5]);
    EXPECT_EQ(storedRecentFonts(), (QStringList{fonts[5], fonts[4], fonts[3], fonts[2], fonts[1]}));
    // Five recent rows, a separator, the installed fonts; the shown row is
    // the recent one.
    EXPECT_EQ(box->count(), 5 + 1 + fonts.size());
    EXPECT_TRUE(box->itemText(5).isEmpty());
    EXPECT_EQ(box->itemText(6), fonts[0]);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(box->currentText(), fonts[5]);

    // The newest again: reported, nothing rewritten.
    ZRB_Preferences::setStringValue(cboFontComboBox::recentKey(5), "marker");
    box->setFont(fonts[0]);
    type(fonts[5]);
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(storedRecentFonts()[4], "marker");

    // An older recent font moves to the top; the list stays five long.
    // (Typed into the text field itself this time.)
    box->setEditText(fonts[3]);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(storedRecentFonts(), (QStringList{fonts[3], fonts[5], fonts[4], fonts[2], "marker"}));
}

TEST_F(FontBox, ChoiceFromTheListIsTakenAtOnce)
{
    const QStringList fonts = installedFonts();
    box->setCurrentIndex(2);
    emit box->activated(2);
    EXPECT_EQ(box->Font(), fonts[2]);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(storedRecentFonts()[0], fonts[2]);
}

TEST_F(FontBox, UnknownFontIsPutToTheUser)
{
    const QStringList fonts = installedFonts();
    box->setFont(fonts[0]);

    answer = 1; // "No": the old font comes back silently
    type(QStringLiteral("No Such Font 123"));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(lastKind, ZRB::Question);
    EXPECT_EQ(lastMessage, QStringLiteral("The font you selected is not available on your system. Would you like to "
                                          "use it anyway?"));
    EXPECT_EQ(box->Font(), fonts[0]);
    EXPECT_EQ(box->currentText(), fonts[0]);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(storedRecentFonts()[0], "<none>");

    answer = 3; // "Yes"
    type(QStringLiteral("No Such Font 123"));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(box->Font(), QStringLiteral("No Such Font 123"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(storedRecentFonts()[0], QStringLiteral("No Such Font 123"));

    // Now a recent row: no question the next time, and the row's spelling.
    type(fonts[1]);
    type(QStringLiteral("no such font 123"));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(box->Font(), QStringLiteral("No Such Font 123"));

    // An empty entry shows the current font again.
    box->setEditText(QStringLiteral("   "));
    QTest::keyClick(box.get(), Qt::Key_Return);
    EXPECT_EQ(box->currentText(), QStringLiteral("No Such Font 123"));
    EXPECT_EQ(changes, 3);
}

// Names are compared without case: a font of the list typed in other letters
// goes by the list's spelling, and the current font in other letters is no
// change at all.
TEST_F(FontBox, ANameInOtherLettersGoesByTheListsSpelling)
{
    const QStringList fonts = installedFonts();
    type(fonts[1]);
    type(fonts[0]);
    type(fonts[1].toLower());
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(box->Font(), fonts[1]);
    EXPECT_EQ(storedRecentFonts(), (QStringList{fonts[1], fonts[0], "<none>", "<none>", "<none>"}));

    type(fonts[1].toUpper());
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(box->currentText(), fonts[1]);
    EXPECT_EQ(storedRecentFonts(), (QStringList{fonts[1], fonts[0], "<none>", "<none>", "<none>"}));
}

TEST_F(FontBox, WritesFromCodeRaiseNothing)
{
    const QStringList fonts = installedFonts();
    box->setFont(fonts[1]);
    EXPECT_EQ(box->currentText(), fonts[1]);
    EXPECT_EQ(box->currentIndex(), 1);
    // The same name in other letters changes nothing, not even the text.
    box->setFont(fonts[1].toUpper());
    EXPECT_EQ(box->currentText(), fonts[1]);
    // A name no row holds: shown, no row selected, nobody asked.
    box->setFont(QStringLiteral("Missing Face"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Missing Face"));
    EXPECT_EQ(box->currentIndex(), -1);
    // Losing the focus with the text as written asks nothing.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box.get(), &out);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(storedRecentFonts()[0], "<none>");
}

TEST_F(FontBox, TypedNameIsTakenOnLossOfFocusAskingOnce)
{
    box->setEditText(QStringLiteral("Not Installed Face"));
    answer = 1;
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box.get(), &out);
    // The handler's own focus-out during the question asked nothing more.
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(box->Font(), QString());
    EXPECT_EQ(changes, 0);
}

class SizeBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        box.FontSizeChanged = [this] { ++changes; };
        box.setFontSize(12);
    }
    cboFontSizeComboBox box;
    int changes = 0;
};

TEST_F(SizeBox, OnlyDigitsBackspaceAndDeleteReachTheText)
{
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(box.currentText(), "12");
    EXPECT_EQ(box.currentIndex(), 2);
    box.setEditText(QString());
    QTest::keyClicks(&box, QStringLiteral("a-1x.2 "));
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Minus);
    QTest::keyClick(&box, Qt::Key_Plus);
    // A paste of anything but digits is swallowed as typing it would be.
    QGuiApplication::clipboard()->setText(QStringLiteral("x9"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_4);
    EXPECT_EQ(box.currentText(), "124");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.currentText(), "12");
    // Keys sent to the text field itself pass the same filter.
    QTest::keyClicks(box.lineEdit(), QStringLiteral("b-7"));
    EXPECT_EQ(box.currentText(), "127");
    EXPECT_EQ(changes, 0);
    QTest::keyClick(box.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box.FontSize(), 127);
    EXPECT_EQ(changes, 1);
}

// The standard edit keys work on the text: Select All, Cut, a paste of
// digits, Undo and Redo.
TEST_F(SizeBox, TheEditKeysWorkOnTheText)
{
    const Qt::KeyboardModifiers C = Qt::ControlModifier;
    QTest::keyClick(&box, Qt::Key_A, C);
    EXPECT_EQ(box.lineEdit()->selectedText(), "12");
    QTest::keyClick(&box, Qt::Key_X, C);
    EXPECT_EQ(box.currentText(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");
    QGuiApplication::clipboard()->setText(QStringLiteral("36"));
    QTest::keyClick(&box, Qt::Key_V, C);
    EXPECT_EQ(box.currentText(), "36");
    QTest::keyClick(&box, Qt::Key_Z, C);
    EXPECT_EQ(box.currentText(), "");
    QTest::keyClick(&box, Qt::Key_Z, C | Qt::ShiftModifier);
    EXPECT_EQ(box.currentText(), "36");
    EXPECT_EQ(changes, 0);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.FontSize(), 36);
    EXPECT_EQ(changes, 1);
}

TEST_F(SizeBox, OnlyWholeNumbersFromOneToAThousandAreTaken)
{
    const struct {
        const char* text;
        int size;
        int changes;
        const char* shown;
    } cases[] = {
        {"200", 200, 1, "200"},  {"1000", 1000, 1, "1000"}, {"1", 1, 1, "1"},       {"18", 18, 1, "18"},
        {"1001", 12, 0, "12"},   {"0", 12, 0, "12"},        {"", 12, 0, "12"},      {"-12", 12, 0, "12"},
        {"99999999", 12, 0, "12"}, {"12.5", 12, 0, "12"},   {"14pt", 12, 0, "12"},  {" 24 ", 24, 1, "24"},
        {"12", 12, 0, "12"},
    };
    for (const auto& c : cases) {
        box.setFontSize(12);
        changes = 0;
        // As pasted: no key filter on the way.
        box.setEditText(QString::fromLatin1(c.text));
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(box.FontSize(), c.size) << c.text;
        EXPECT_EQ(changes, c.changes) << c.text;
        EXPECT_EQ(box.currentText(), QString::fromLatin1(c.shown)) << c.text;
    }
    // A size of the list selects its row; one off the list selects none.
    box.setEditText("24");
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_EQ(box.currentIndex(), 5);
    box.setEditText("200");
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST_F(SizeBox, ListChoiceAndLossOfFocusAreTaken)
{
    box.setCurrentIndex(8);
    emit box.activated(8);
    EXPECT_EQ(box.FontSize(), 72);
    EXPECT_EQ(changes, 1);

    box.setEditText("36");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&box, &out);
    EXPECT_EQ(box.FontSize(), 36);
    EXPECT_EQ(changes, 2);

    // From code: shown, not reported.
    box.setFontSize(48);
    EXPECT_EQ(box.currentText(), "48");
    EXPECT_EQ(box.currentIndex(), 7);
    EXPECT_EQ(changes, 2);
}

TEST(ColorIcon, PlainSwatchOfTheColourAndSize)
{
    for (const auto& [w, h] : {std::pair{16, 16}, std::pair{32, 16}}) {
        const auto icon = mScriptEditorUtil::ColorIcon(Color(0x1A1919), w, h);
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(icon->width(), w);
        ASSERT_EQ(icon->height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(icon->pixel(x, y), Color(0x1A1919)) << x << "," << y;
    }
    EXPECT_EQ(mScriptEditorUtil::ColorIcon(Color(0xFF0000), 0, 16), nullptr);
    EXPECT_EQ(mScriptEditorUtil::ColorIcon(Color(0xFF0000), 16, -1), nullptr);
}

} // namespace
