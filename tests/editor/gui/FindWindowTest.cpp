// The Find window on real windows: both modes, Return, the beep, the result
// texts, the editor it acts on, and a fresh window after a close.

#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/ScriptLoad.h"
#include "app/scripts/clsScriptManager.h"
#include "app/settings/ZRB_Preferences.h"
#include "common/FixedMetrics.h"
#include "editor/controls/clsPictureButton.h"
#include "editor/search/IScriptSearchEditor.h"
#include "editor/search/clsMarkupColors.h"
#include "editor/search/clsScriptSearch.h"
#include "editor/search/winScriptSearch.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SlowDocument : public FTDocument {
public:
    SlowDocument(FormattedText* view, const bool& slow) : FTDocument(view), m_slow(slow) {}
    void insertString(const Text& text, const FTCharacterStyle* style) override
    {
        FTDocument::insertString(text, style);
        if (!m_slow)
            return;
        // A busy wait of 1,000,000 ns, one millisecond, after the real insertion. It runs no event
        // loop, so events reach the program only where the replacing code itself lets them in.
        QElapsedTimer held;
        held.start();
        while (held.nsecsElapsed() < 1000000) {
        }
    }

private:
    // A reference to the editor's flag and not a copy, so switching the flag slows or frees a
    // document that already exists. The editor must therefore outlive the document's last
    // insertion.
    const bool& m_slow;
};

// An editor window as far as the Find window sees one: a text view, the
// search operations on it and the window's colours, with every call to the
// search operations counted.
class FindTestEditor : public QWidget, public IScriptEditorWindow, public IScriptSearchEditor {
public:
    FindTestEditor()
    {
        resize(300, 200);
        view = new FormattedText(this);
        // The document can be slowed down: each insertion then takes a
        // millisecond, as on a slow machine, so that Replace All lasts.
        view->NewDocument = [this] { return std::make_shared<SlowDocument>(view, slow); };
        view->setGeometry(0, 0, 300, 200);
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(12);
        // Comes after the document factory is set, so that a document made from here on is one
        // that can be slowed.
        view->openControl();
    }

    // IScriptEditorWindow: only the widget matters here.
    QWidget* widget() override { return this; }
    std::shared_ptr<clsScript> Script() const override { return nullptr; }
    void setScript(const std::shared_ptr<clsScript>&) override {}
    void PreferencesChanged() override {}
    void RefreshScriptList() override {}
    void RefreshRecents() override {}
    void SetTabPanel(int) override {}
    void changeFont(const QString&) override {}
    void DonePrompting() override {}
    std::shared_ptr<FTDocument> getDoc() override { return view->getDoc(); }
    std::string getXML() override { return {}; }
    void RefreshScript() override {}
    void ScrollToOffset(const FTInsertionOffset&) override {}
    void setRTF(std::string_view) override {}
    void setText(std::string_view utf8) override { view->setText(utf8); }
    void setText(const Text& text) { view->setText(text); }
    void setXML(std::string_view) override {}
    void Show() override { show(); }
    void Close() override { close(); }

    // IScriptSearchEditor, as the editor window implements it.
    bool FindNext(const Text& term) override { return ++calls, search.FindNext(term); }
    // The count goes up before the search runs, so it tells that the window called the editor at
    // all, whether or not anything matched. Tests use it to tell a miss from a press the window
    // turned down itself.
    void Replace(const Text& term, const Text& replacement) override { ++calls, search.Replace(term, replacement); }
    bool ReplaceAndFind(const Text& term, const Text& replacement) override
    {
        return ++calls, search.ReplaceAndFind(term, replacement);
    }
    int32_t ReplaceAll(const Text& term, const Text& replacement, int32_t* found) override
    {
        return ++calls, search.ReplaceAll(term, replacement, found);
    }
    int32_t ColorAll(const Text& term, Color colour) override { return ++calls, search.ColorAll(term, colour); }
    Color DefaultColor() const override { return markup.DefaultColor(); }
    const std::vector<Color>& MarkupColors() const override { return markupList; }

    Text text() const { return view->getDoc()->getText(); }
    bool selected() const { return view->getDoc()->isSelected(); }

    FormattedText* view = nullptr;
    bool slow = false;
    int calls = 0;
    // Asks for the view at each use, so it does not matter that the view is still null when this
    // member is built and is made only in the constructor's body.
    clsScriptSearch search{{[this] { return view; }, {}, {}}};
    clsMarkupColors markup;
    // Filled from the member above it, so the two must stay declared in this order.
    std::vector<Color> markupList = markup.MarkupColorList();
};

// Renders the widget itself and not the screen, so windows lying over it do not show in the
// picture. The picture is saved for a person to look at and returned for the pixel checks.
QImage snapFindWindow(QWidget* w, const QString& name)
{
    const QString dir = QStringLiteral(VELORIN_TEST_OUTPUT_DIR) + QStringLiteral("/snapshots");
    QDir().mkpath(dir);
    const QImage image = w->grab().toImage();
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

class FindWindowTest : public ::testing::Test {
protected:
    FindWindowTest()
    {
        // Preferences are cleared before the test values go in, so settings left by an earlier
        // test do not carry over.
        ZRB_Preferences::Reset();
        ZRB_Preferences::TestSetup();
        winScriptSearch::setBeep([this] { ++beeps; });
        editorA.setText(U"the cat sat on the mat");
        editorB.setText(U"another cat here");
        editorA.show();
        // The manager's current editor is what the window acts on; editor B stays in the
        // background until a test activates it.
        manager.Activate(&editorA);
    }
    ~FindWindowTest() override
    {
        // The pointer is null if the window was closed and has deleted itself, so it is not
        // deleted twice. Deleting it here, in the destructor's body, happens while the manager and
        // both editors still exist, as members go only afterwards.
        if (winScriptSearch* w = window)
            delete w;
        // The beep hook holds this fixture's address and must not outlast it.
        winScriptSearch::setBeep({});
    }

    // The shared window, opened from the current editor in the mode.
    winScriptSearch* open(bool replace)
    {
        // While a window is open this gives the same one again, so a second call switches its mode
        // and keeps what was typed. The manager is set before loading, so that the window has it
        // when it loads.
        window = winScriptSearch::Instance();
        window->setScriptManager(&manager);
        window->Load(replace);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }

    // Declared first, so it is in force before the editors below are built and ends after they are
    // gone.
    FixedMetricsScope metrics;
    int beeps = 0;
    clsScriptManager manager;
    FindTestEditor editorA;
    FindTestEditor editorB;
    // Turns null by itself when the window is deleted, which is how a test sees that a close has
    // finished.
    QPointer<winScriptSearch> window;
};

// The control's geometry is in its parent's coordinates, so this holds for controls placed
// directly in the window. The mask drops the alpha byte, so the result compares with plain
// 0xRRGGBB values.
QRgb findWindowControlCentre(const QImage& image, const QWidget* control)
{
    const QPoint c = control->geometry().center();
    return image.pixel(c.x(), c.y()) & 0xFFFFFF;
}

// Whether any pixel of the rectangle differs from the window's background.
bool findWindowDrawsIn(const QImage& image, const QRect& place)
{
    // The background is sampled near the left edge at half height: for the window's 167 pixels, at
    // (2, 83). No control may be drawn there, or the comparison turns round.
    const QRgb background = image.pixel(2, image.height() / 2);
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

TEST_F(FindWindowTest, ShowsBothModesAtTheirPlaces)
{
    winScriptSearch* w = open(false);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Find"));
    EXPECT_EQ(w->size(), QSize(482, 167));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(w->minimumSize(), w->maximumSize());
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(w->pbNext()->isDefault());
    EXPECT_EQ(w->efFind()->geometry(), QRect(131, 14, 331, 22));
    EXPECT_EQ(w->efFind()->toolTip(), QStringLiteral("Enter a term to find in your script"));
    // Qt reads a single ampersand in a button's text as a shortcut mark; the doubled one shows as
    // one "&".
    EXPECT_EQ(w->pbReplaceAndFind()->text(), QStringLiteral("Replace && Find"));
    EXPECT_EQ(w->cvColor(4)->geometry(), QRect(254, 80, 22, 22));
    EXPECT_EQ(w->cvColor(0)->toolTip(), QStringLiteral("Change color of all matches"));
    EXPECT_TRUE(w->stResult()->text().isEmpty());
    EXPECT_FALSE(w->stResult()->isEnabled());

    QImage image = snapFindWindow(w, "find-window-find-only");
    EXPECT_TRUE(w->efFind()->isVisible());
    EXPECT_TRUE(w->pbNext()->isVisible());
    for (QWidget* hidden : std::initializer_list<QWidget*>{w->efReplaceWith(), w->replaceLabel(), w->pbReplaceAll(),
                                                           w->pbReplace(), w->pbReplaceAndFind(), w->cvColor(0)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // The result line is there, empty until a search misses.
    EXPECT_TRUE(w->stResult()->isVisible());
    // Empty space where the replace controls would stand; the find field and
    // Next are drawn.
    EXPECT_FALSE(findWindowDrawsIn(image, QRect(20, 46, 450, 60)));
    EXPECT_FALSE(findWindowDrawsIn(image, QRect(20, 125, 350, 24)));
    EXPECT_TRUE(findWindowDrawsIn(image, w->efFind()->geometry()));
    EXPECT_TRUE(findWindowDrawsIn(image, w->pbNext()->geometry()));

    // The same window in replace mode: every control, the colour buttons in
    // the editor's default and markup colours (black; red, black, green, yellow).
    w->efFind()->setText(QStringLiteral("typed"));
    // Loading again must reuse the open window and leave the typed term alone, which the next two
    // checks confirm.
    open(true);
    EXPECT_EQ(window.data(), w);
    EXPECT_EQ(w->efFind()->text(), QStringLiteral("typed"));
    QTest::qWait(50);
    image = snapFindWindow(w, "find-window-replace");
    EXPECT_TRUE(w->efReplaceWith()->isVisible());
    EXPECT_TRUE(findWindowDrawsIn(image, w->efReplaceWith()->geometry()));
    EXPECT_TRUE(findWindowDrawsIn(image, w->pbReplaceAll()->geometry()));
    const QRgb expected[5] = {0x000000, 0xFF0000, 0x000000, 0x00FF00, 0xFFFF00};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(findWindowControlCentre(image, w->cvColor(i)), expected[i]) << "colour button " << i + 1;
}

TEST_F(FindWindowTest, ReturnPressesNextInBothModes)
{
    for (bool replace : {false, true}) {
        winScriptSearch* w = open(replace);
        // The blanks and capitals are deliberate: the term must still find "cat" in the text.
        w->efFind()->setText(QStringLiteral("  CAT "));
        w->efFind()->setFocus();
        // Puts the caret back at the start, so the second pass does not begin where the first
        // one's match left it.
        editorA.view->getDoc()->setInsertionPoint(0, 0, true);
        QTest::keyClick(w->efFind(), Qt::Key_Return);
        EXPECT_TRUE(editorA.selected());
        // The count runs on through both passes, as the editor belongs to the fixture: one call
        // after the first, two after the second.
        EXPECT_EQ(editorA.calls, replace ? 2 : 1);
        EXPECT_EQ(beeps, 0);
    }
}

TEST_F(FindWindowTest, ABlankTermBeepsWithoutCallingTheEditor)
{
    winScriptSearch* w = open(true);
    w->efFind()->setText(QStringLiteral("   "));
    for (QPushButton* b : {w->pbNext(), w->pbReplace(), w->pbReplaceAll(), w->pbReplaceAndFind()}) {
        b->click();
        EXPECT_EQ(w->stResult()->text(), QStringLiteral("Not found"));
    }
    // The colour buttons share one handler, called here directly. With the four buttons above that
    // makes five beeps.
    w->HandleColor(1);
    EXPECT_EQ(beeps, 5);
    EXPECT_EQ(editorA.calls, 0);
}

TEST_F(FindWindowTest, ShowsCountsAndBeepsOnlyOnAMiss)
{
    winScriptSearch* w = open(true);
    w->efFind()->setText(QStringLiteral("at"));
    w->efReplaceWith()->setText(QStringLiteral("AT"));
    // "the cat sat on the mat": three.
    w->pbReplaceAll()->click();
    EXPECT_EQ(w->stResult()->text(), QStringLiteral("3 replaced"));
    EXPECT_EQ(editorA.text(), U"the cAT sAT on the mAT");

    w->efFind()->setText(QStringLiteral("mat"));
    // "mat" has become "mAT" by the replacement above; it is still counted, as case is ignored.
    QTest::mouseClick(w->cvColor(1), Qt::LeftButton);
    EXPECT_EQ(w->stResult()->text(), QStringLiteral("1 colored"));

    w->efFind()->setText(QStringLiteral("dog"));
    w->pbReplaceAll()->click();
    // Replace All finding nothing reports a zero count without a beep; only the Next press below,
    // which misses, raises the count to 1.
    EXPECT_EQ(w->stResult()->text(), QStringLiteral("0 replaced"));
    EXPECT_EQ(beeps, 0);
    w->pbNext()->click();
    EXPECT_EQ(w->stResult()->text(), QStringLiteral("Not found"));
    EXPECT_EQ(beeps, 1);
    // Replace with a selection that differs from the term shows nothing.
    editorA.view->getDoc()->selectSegment(0, 0, 0, 3);
    // Characters 0 to 3, "the", are selected while the term is "dog", so nothing may be replaced.
    // The earlier "Not found" goes too, and no beep is added.
    w->pbReplace()->click();
    EXPECT_EQ(w->stResult()->text(), QString());
    EXPECT_EQ(editorA.text(), U"the cAT sAT on the mAT");
    EXPECT_EQ(beeps, 1);
}

// A miss in the find-only form shows "Not found" as the replace form does,
// besides the beep; a new search clears it.
TEST_F(FindWindowTest, AMissInTheFindOnlyFormShowsNotFound)
{
    winScriptSearch* w = open(false);
    w->efFind()->setText(QStringLiteral("dog"));
    QTest::mouseClick(w->pbNext(), Qt::LeftButton);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(w->stResult()->isVisible());
    EXPECT_EQ(w->stResult()->text(), QStringLiteral("Not found"));
    QTest::qWait(50);
    const QImage image = snapFindWindow(w, "find-window-find-only-not-found");
    EXPECT_TRUE(findWindowDrawsIn(image, w->stResult()->geometry())) << "the words are drawn";

    w->efFind()->setText(QStringLiteral("cat"));
    QTest::mouseClick(w->pbNext(), Qt::LeftButton);
    EXPECT_TRUE(editorA.selected());
    EXPECT_TRUE(w->stResult()->text().isEmpty());
    EXPECT_EQ(beeps, 1);
}

TEST_F(FindWindowTest, ActsOnTheEditorActivatedLast)
{
    winScriptSearch* w = open(false);
    w->efFind()->setText(QStringLiteral("cat"));
    // The switch comes after the window was loaded with editor A current, so the window must look
    // up the editor at the press and not keep the one it opened with.
    manager.Activate(&editorB);
    w->pbNext()->click();
    EXPECT_TRUE(editorB.selected());
    EXPECT_FALSE(editorA.selected());
    EXPECT_EQ(editorA.calls, 0);
    EXPECT_EQ(editorB.calls, 1);

    // No current editor: the buttons go disabled at activation and a press
    // does nothing.
    manager.Deactivate(&editorB);
    w->Event_Activate();
    EXPECT_FALSE(w->pbNext()->isEnabled());
    EXPECT_FALSE(w->cvColor(0)->isEnabled());
    w->pbNext()->click();
    // A click on a disabled button does nothing in Qt, so the action is also called directly to
    // check that it copes by itself with there being no editor.
    w->pbNext_Action();
    EXPECT_EQ(editorB.calls, 1);
    EXPECT_EQ(beeps, 0);
}

TEST_F(FindWindowTest, ClosingAndReopeningGivesEmptyFields)
{
    winScriptSearch* w = open(true);
    w->efFind()->setText(QStringLiteral("cat"));
    w->efReplaceWith()->setText(QStringLiteral("dog"));
    w->pbReplaceAll()->click();
    ASSERT_FALSE(w->stResult()->text().isEmpty());
    w->close();
    // A window deleted on close goes only once the event loop runs, so this waits in steps of 10
    // ms, about a second at most. From here on the old raw pointer must not be used.
    for (int i = 0; i < 100 && !window.isNull(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(window.isNull());
    winScriptSearch* again = open(true);
    EXPECT_TRUE(again->efFind()->text().isEmpty());
    EXPECT_TRUE(again->efReplaceWith()->text().isEmpty());
    EXPECT_TRUE(again->stResult()->text().isEmpty());
}

// Replace All always says what it did, in a line that holds the whole
// sentence: the count with its thousands marked, and "N of M" when its
// progress window's Cancel stopped it part way (what was replaced stays).
TEST_F(FindWindowTest, ReplaceAllSaysHowManyItReplacedAlsoWhenCancelled)
{
    Text many;
    for (int i = 0; i < 12068; ++i)
        many += U"cat ";
    editorA.setText(many);
    winScriptSearch* w = open(true);
    w->efFind()->setText(QStringLiteral("cat"));
    w->efReplaceWith()->setText(QStringLiteral("dog"));
    w->pbReplaceAll()->click();
    EXPECT_EQ(w->stResult()->text(), QStringLiteral("12,068 replaced"));
    EXPECT_TRUE(w->stResult()->isVisible());
    const QFontMetrics metrics(w->stResult()->font());
    EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("22,534 of 57,239 replaced")), w->stResult()->width())
        << "the line holds the longest sentence";
    QTest::qWait(50);
    const QImage done = snapFindWindow(w, "find-window-replaced-count");
    EXPECT_TRUE(findWindowDrawsIn(done, w->stResult()->geometry())) << "the count is drawn";

    // Slowed down, the progress window shows; its Cancel stops the work.
    Text some;
    for (int i = 0; i < 3000; ++i)
        some += U"dog ";
    editorA.setText(some);
    // Switched on after the text is set, so that only the replacing is slowed. With one insertion
    // for each match, 3000 matches take at least three seconds.
    editorA.slow = true;
    QTimer cancel;
    int cancelled = 0;
    // The click below returns only when Replace All ends, so Cancel has to be pressed from a timer
    // that fires while the work lets events through. The test for an earlier cancel keeps it to
    // one press for the run.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        QProgressDialog* progress = ScriptLoad::progressWindow();
        if (progress && progress->isVisible() && !progress->wasCanceled()) {
            progress->cancel();
            ++cancelled;
        }
    });
    cancel.start(20);
    w->efFind()->setText(QStringLiteral("dog"));
    w->efReplaceWith()->setText(QStringLiteral("cow"));
    w->pbReplaceAll()->click();
    cancel.stop();
    editorA.slow = false;
    ASSERT_EQ(cancelled, 1);
    const QString said = w->stResult()->text();
    const QStringList words = said.split(QLatin1Char(' '));
    // A sentence such as "1,200 of 3,000 replaced" splits into four words, while a run that
    // finished would give just two.
    ASSERT_EQ(words.size(), 4) << qPrintable(said);
    EXPECT_EQ(words[1], QStringLiteral("of"));
    EXPECT_EQ(words[2], QStringLiteral("3,000"));
    EXPECT_EQ(words[3], QStringLiteral("replaced"));
    // The thousands comma has to go first, because toInt gives 0 for text such as "1,200".
    const int replaced = QString(words[0]).remove(QLatin1Char(',')).toInt();
    EXPECT_GT(replaced, 0);
    EXPECT_LT(replaced, 3000);
    // What it says is what the script holds.
    const Text now = editorA.text();
    int cows = 0;
    // Steps past the three letters of each hit. The text held only "dog" before, so each "cow" is
    // one replacement, and the count must equal the number shown.
    for (std::size_t at = now.find(U"cow"); at != Text::npos; at = now.find(U"cow", at + 3))
        ++cows;
    EXPECT_EQ(cows, replaced);
    QTest::qWait(50);
    snapFindWindow(w, "find-window-replaced-part");
}

} // namespace
