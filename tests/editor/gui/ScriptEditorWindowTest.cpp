// The script editor window on a real script: its look, its timers over
// activation, its tabs, the script list across two windows and the screens.

#include "EditorWindowFixture.h"
#include "common/ScreenPixels.h"

#include "app/pictures/HIDPIPicture.h"
#include "app/ui/EventCanvas.h"
#include "app/ui/ZRB.h"
#include "editor/controls/cCustomTabs.h"
#include "editor/controls/clsEditorPictureButton.h"
#include "editor/controls/clsScriptEditorToolbar.h"
#include "editor/window/ccScriptFileMenu.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "editor/window/ccScriptList.h"
#include "textengine/view/FormattedText.h"

#include <QGuiApplication>
#include <cstdio>
#include <map>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QScreen>
#include <QStackedWidget>

namespace {

bool nearRgb(QRgb pixel, uint32_t rgb, int tolerance = 3)
{
    return std::abs(qRed(pixel) - int((rgb >> 16) & 0xFF)) <= tolerance &&
           std::abs(qGreen(pixel) - int((rgb >> 8) & 0xFF)) <= tolerance &&
           std::abs(qBlue(pixel) - int(rgb & 0xFF)) <= tolerance;
}

// Pixels of a colour within a rectangle of the image.
int countRgb(const QImage& image, const QRect& area, uint32_t rgb, int tolerance = 3)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (nearRgb(image.pixel(x, y), rgb, tolerance))
                ++n;
    return n;
}

} // namespace

TEST_F(EditorWindowFixture, AnOpenedScriptShowsOnTheHomePageInsideItsFrame)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    QTest::qWait(50);
    auto* text = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    ASSERT_TRUE(text);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("evening-news.vl5s"));

    const QImage shot = editor->content()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(1091, 547));
    ASSERT_TRUE(shot.save(outputPath(QStringLiteral("script-editor.png"))));

    // The editor's background around the pages.
    EXPECT_TRUE(nearRgb(shot.pixel(5, 300), 0x505153));
    EXPECT_TRUE(nearRgb(shot.pixel(1075, 300), 0x505153));
    // The frame: left, right and bottom edges of the page panel, open at the top.
    for (int y : {100, 300, 520}) {
        EXPECT_TRUE(nearRgb(shot.pixel(10, y), 0x878787)) << y;
        EXPECT_TRUE(nearRgb(shot.pixel(1055, y), 0x878787)) << y;
    }
    for (int x : {10, 500, 1055})
        EXPECT_TRUE(nearRgb(shot.pixel(x, 526), 0x878787)) << x;
    // The Home page's separator at y 140 across the panel.
    for (int x : {15, 500, 1050})
        EXPECT_TRUE(nearRgb(shot.pixel(x, 140), 0x878787)) << x;
    EXPECT_FALSE(nearRgb(shot.pixel(500, 139), 0x878787));

    // Home is the selected tab and page.
    EXPECT_EQ(editor->ccTabMain->Value(), 1);
    EXPECT_EQ(editor->ppMain->currentIndex(), 1);
    // The selected tab is the green one, the others grey.
    EXPECT_GT(countRgb(shot, QRect(10 + 25 + 90, 45, 90, 26), 0x3A9E48, 40), 200);
    EXPECT_LT(countRgb(shot, QRect(10 + 25, 45, 90, 26), 0x3A9E48, 40), 20);

    // The text view: the script's text, dark on white, from its top left.
    const QRect view = text->geometry().translated(10, 73);
    EXPECT_EQ(view, QRect(20, 150, 1025, 364));
    EXPECT_GT(countRgb(shot, view, 0xFFFFFF, 2), view.width() * view.height() / 2);
    EXPECT_GT(countRgb(shot, QRect(view.left(), view.top(), 400, 40), 0x000000, 60), 50);
    EXPECT_GT(countRgb(shot, view, 0x000000, 60), 300);

    // The palette's pictures are on: the bold button shows its light glyph.
    const QImage bold = editor->btnBold->grab().toImage();
    EXPECT_GT(countRgb(bold, bold.rect(), 0xE2E4E7, 20), 20);
}

TEST_F(EditorWindowFixture, ActivationRunsTheTimersAndDeactivationStopsThem)
{
    for (const bool spelling : {true, false}) {
        ZRB_Preferences::setBooleanValue("SpellCheckEnabled", spelling);
        winScriptEditor* editor = openScript();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(activate(editor));
        QTest::qWait(20);
        EXPECT_EQ(editor->tmrUpdateUI->mode(), Timer::Mode::Multiple);
        EXPECT_EQ(editor->tmrUpdateUI->period(), 250);
        EXPECT_EQ(editor->tmrSpellCheck->mode(), spelling ? Timer::Mode::Multiple : Timer::Mode::Off);
        EXPECT_EQ(editor->tmrSpellCheck->period(), 2000);
        EXPECT_EQ(manager.GetCurrentEditor(), editor);
        // tmrStart ran once; the font-size timer never runs.
        EXPECT_EQ(editor->tmrStart->mode(), Timer::Mode::Off);
        EXPECT_EQ(editor->tmrFontSize->mode(), Timer::Mode::Off);

        QWidget other;
        other.resize(200, 100);
        other.show();
        ASSERT_TRUE(activate(&other));
        QTest::qWait(20);
        EXPECT_EQ(editor->tmrUpdateUI->mode(), Timer::Mode::Off);
        EXPECT_EQ(editor->tmrSpellCheck->mode(), Timer::Mode::Off);
        // The manager keeps its current editor until that window closes.
        EXPECT_EQ(manager.GetCurrentEditor(), editor);
        QPointer<winScriptEditor> guard(editor);
        editor->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(guard);
        EXPECT_EQ(manager.GetCurrentEditor(), nullptr);
        EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
    }
}

TEST_F(EditorWindowFixture, TabsSelectPagesAndTheTextViewTakesTheFocusOnHome)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    auto* text = editor->findChild<FormattedText*>(QStringLiteral("ftcScript"));
    int changes = 0;
    const auto previous = editor->ccTabMain->change;
    editor->ccTabMain->change = [&](cCustomTabs* tabs) {
        ++changes;
        previous(tabs);
    };
    for (int bad : {-1, 3}) {
        editor->SetTabPanel(bad);
        EXPECT_EQ(editor->ppMain->currentIndex(), 1);
    }
    EXPECT_EQ(changes, 0);
    editor->SetTabPanel(0);
    EXPECT_EQ(editor->ppMain->currentIndex(), 0);
    EXPECT_EQ(changes, 1);
    editor->SetTabPanel(2);
    EXPECT_EQ(editor->ppMain->currentIndex(), 2);
    editor->SetTabPanel(1);
    EXPECT_EQ(editor->ppMain->currentIndex(), 1);
    QTest::qWait(20);
    EXPECT_TRUE(text->hasFocus());
    // Home again: no change, but the focus comes back.
    editor->btnBold->setFocus();
    editor->SetTabPanel(1);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(text->hasFocus());
}

TEST_F(EditorWindowFixture, AReorderInOneScriptListReachesTheManagerAndEveryPanel)
{
    winScriptEditor* first = openScript();
    ASSERT_TRUE(first);
    // A second, untitled script beside it.
    manager.FileNewAction();
    ASSERT_EQ(manager.ScriptList().ItemCount(), 2);
    auto* second = dynamic_cast<winScriptEditor*>(manager.ScriptList().Item(1)->Editor());
    ASSERT_TRUE(second);
    const QString untitled = manager.ScriptList().Item(1)->Title();
    const QStringList before{QStringLiteral("evening-news.vl5s"), untitled};
    EXPECT_EQ(first->oScriptList->titles(), before);
    EXPECT_EQ(second->oScriptList->titles(), before);

    first->btnScriptList_Action();
    ASSERT_TRUE(first->oScriptList->isVisible());
    QListWidget* list = first->oScriptList->lst;
    // The drop moves the row in the list's model; the order follows 50 ms later.
    ASSERT_TRUE(list->model()->moveRow(QModelIndex(), 1, QModelIndex(), 0));
    EXPECT_EQ(manager.ScriptList().Item(0)->Title(), QStringLiteral("evening-news.vl5s"));
    // The order reaches the manager from the 50 ms timer (allowing for a
    // slow machine).
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager.ScriptList().Item(0)->Title() == untitled; }, 2000));
    const QStringList after{untitled, QStringLiteral("evening-news.vl5s")};
    EXPECT_EQ(manager.ScriptList().Item(0)->Title(), untitled);
    EXPECT_EQ(first->oScriptList->titles(), after);
    EXPECT_EQ(second->oScriptList->titles(), after);
    // After the rebuild nothing is selected.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // Every row alike: grey with light grey text.
    list->doItemsLayout();
    const QImage rows = list->viewport()->grab().toImage();
    EXPECT_TRUE(nearRgb(rows.pixel(rows.width() - 5, 2), 0x7D7D7D, 2));
    EXPECT_GT(countRgb(rows, QRect(0, 0, rows.width(), 40), 0xCDCDCD, 30), 5);
}

// Every open editor's script list follows each window that opens or
// closes: the rows already there stay (a reload compares them), so the
// n-th window costs the others a comparison per row, not n new rows.
TEST_F(EditorWindowFixture, AnotherWindowKeepsTheRowsOfEveryScriptListAlreadyOpen)
{
    winScriptEditor* first = openScript();
    ASSERT_TRUE(first);
    manager.FileNewAction();
    manager.FileNewAction();
    QListWidget* list = first->oScriptList->lst;
    ASSERT_EQ(list->count(), 3);
    const QList<QListWidgetItem*> rows{list->item(0), list->item(1), list->item(2)};

    manager.FileNewAction();
    ASSERT_EQ(list->count(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->item(i), rows[i]) << "row " << i;
    EXPECT_EQ(first->oScriptList->titles().value(3), manager.ScriptList().Item(3)->Title());

    // A window that closes takes its row; the others keep theirs, titled as
    // their scripts are.
    IScriptEditorWindow* third = manager.ScriptList().Item(2)->Editor();
    ASSERT_TRUE(third);
    third->widget()->close();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0), rows[0]);
    EXPECT_EQ(list->item(1), rows[1]);
    QStringList titles;
    for (int32_t i = 0; i < manager.ScriptList().ItemCount(); ++i)
        titles << manager.ScriptList().Item(i)->Title();
    EXPECT_EQ(first->oScriptList->titles(), titles);
}

// The drawn part of each palette control as the screen shows it: the box, in
// device pixels, of the pixels that differ from the control's background
// (its corner), a margin of two points inside its edge left out (a border).
struct InkBox {
    QString name;
    QSize size;
};

std::vector<InkBox> paletteInk(winScriptEditor* editor)
{
    const std::pair<const char*, QWidget*> controls[] = {
        {"bold", editor->btnBold},           {"italic", editor->btnItalic},
        {"underline", editor->btnUnderline}, {"align left", editor->btnAlignLeft},
        {"align center", editor->btnAlignCenter}, {"align right", editor->btnAlignRight},
        {"indent", editor->btnIndent},       {"find", editor->btnFind},
        {"replace", editor->btnReplace},     {"cue point", editor->btnCuePoint},
        {"script list", editor->btnScriptList},
    };
    std::vector<InkBox> out;
    for (const auto& [name, control] : controls) {
        const double ratio = editor->devicePixelRatioF();
        const QPoint at = control->mapToGlobal(QPoint(0, 0));
        const QImage shot = screenPixels(QRect(qRound(at.x() * ratio), qRound(at.y() * ratio),
                                               qRound(control->width() * ratio), qRound(control->height() * ratio)));
        if (shot.isNull()) {
            ADD_FAILURE() << "no pixels of the screen";
            return out;
        }
        const int margin = qRound(2 * ratio);
        const QRgb background = shot.pixel(margin, margin);
        const QSize ink = inkBox(shot, shot.rect().adjusted(margin, margin, -margin, -margin), [&](QRgb p) {
            return std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                       + std::abs(qBlue(p) - qBlue(background))
                   > 24;
        });
        out.push_back({QLatin1String(name), ink});
    }
    return out;
}

// How much of a double-resolution picture the screen shows pixel for pixel:
// the share of the picture's opaque pixels that the screen, over the
// control, shows within a few levels of their colour, at the best place of
// the picture inside the control. A picture drawn into a buffer of one
// pixel a point and stretched to the screen loses its sharp edges: its
// opaque pixels near an edge come out blended with their neighbours.
double sharpShare(QWidget* control, const Picture& picture)
{
    const double ratio = control->devicePixelRatioF();
    const QPoint at = control->mapToGlobal(QPoint(0, 0));
    const QImage shot = screenPixels(QRect(qRound(at.x() * ratio), qRound(at.y() * ratio),
                                           qRound(control->width() * ratio), qRound(control->height() * ratio)))
                            .convertToFormat(QImage::Format_ARGB32);
    const QImage pic = picture.image().convertToFormat(QImage::Format_ARGB32);
    std::vector<QPoint> opaque;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (qAlpha(pic.pixel(x, y)) == 255)
                opaque.push_back(QPoint(x, y));
    if (shot.isNull() || opaque.empty() || pic.width() > shot.width() || pic.height() > shot.height())
        return 0;
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 6 && std::abs(qGreen(a) - qGreen(b)) <= 6
               && std::abs(qBlue(a) - qBlue(b)) <= 6;
    };
    size_t best = 0;
    for (int dy = 0; dy + pic.height() <= shot.height(); ++dy)
        for (int dx = 0; dx + pic.width() <= shot.width(); ++dx) {
            size_t same = 0;
            for (const QPoint& p : opaque)
                same += near(shot.pixel(dx + p.x(), dy + p.y()), pic.pixel(p)) ? 1 : 0;
            best = std::max(best, same);
        }
    return double(best) / double(opaque.size());
}

// At a display scale of 2 every palette control is drawn twice as large in
// device pixels as at scale 1: the same size in points, sharp (a child
// process: the scale is fixed when the application starts). Its pictures
// come from the "@2x" files.
TEST_F(EditorWindowFixture, AtScaleTwoThePaletteIsDrawnAtTwiceItsPixels)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(activate(editor));
    QTest::qWait(100);
    const std::vector<InkBox> here = paletteInk(editor);
    if (isScaleTwoChild()) {
        ASSERT_EQ(editor->devicePixelRatio(), 2);
        // The whole window on a 1,920 x 1,080 screen at that scale, the File
        // page's last entry (QUIT) inside it.
        const QRect room = editor->screen()->availableGeometry();
        EXPECT_TRUE(room.contains(editor->geometry())) << room.width() << " x " << room.height();
        QLabel* quit = editor->oFileMenu->lblQuit;
        const QRect page = editor->oFileMenu->rect();
        EXPECT_TRUE(page.contains(quit->geometry())) << quit->geometry().y() << " in " << page.height();
        editor->grab().save(outputPath(QStringLiteral("script-editor-scale2.png")));
        screenPixels(QRect(QPoint(0, 0), editor->screen()->geometry().size() * 2))
            .save(outputPath(QStringLiteral("script-editor-scale2-screen.png")));
        for (const InkBox& box : here)
            printInk(box.name, box.size);
        // The buttons' pictures come from the "@2x" files, except the flip
        // button's normal picture, which is always the ".png" one.
        const auto sameSize = [](const Picture* shown, const char* name, double scale) {
            const auto expected = HIDPIPicture::imageNamed(QLatin1String(name), scale)->oPic;
            return shown && expected && shown->width() == expected->width() && shown->height() == expected->height();
        };
        EXPECT_TRUE(sameSize(editor->btnBold->Icon(), "HOME_Bold", 2));
        EXPECT_TRUE(sameSize(editor->btnPrompt->Icon(), "PROMPTER_Prompter", 2));
        // ... and reach the screen pixel for pixel, not stretched from a
        // buffer of half the pixels.
        for (auto [control, name] : {std::pair<QWidget*, const char*>{editor->btnBold, "HOME_Bold"},
                                     {editor->btnItalic, "HOME_Italic"}, {editor->btnFind, "HOME_Find"}}) {
            const auto picture = HIDPIPicture::imageNamed(QLatin1String(name), 2);
            ASSERT_TRUE(picture && picture->oPic) << name;
            EXPECT_GE(sharpShare(control, *picture->oPic), 0.97) << name;
        }
        std::fflush(stdout);
        return;
    }
    ASSERT_EQ(editor->devicePixelRatio(), 1);
    // The child's window must not lie under this one.
    editor->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->isVisible(); }));
    const ScaleTwoRun child =
        runAtScaleTwo(QStringLiteral("EditorWindowFixture.AtScaleTwoThePaletteIsDrawnAtTwiceItsPixels"), 60000);
    ASSERT_TRUE(ranAndPassed(child));
    std::map<QString, QSize> doubled = inkPrinted(child.output);
    for (const InkBox& box : here) {
        SCOPED_TRACE(qPrintable(box.name));
        ASSERT_TRUE(doubled.count(box.name));
        EXPECT_FALSE(box.size.isEmpty());
        // Within a device pixel of twice the size, each way (two, for the
        // smoothing at the picture's edge).
        EXPECT_LE(std::abs(doubled[box.name].width() - 2 * box.size.width()), 2)
            << doubled[box.name].width() << " against " << box.size.width();
        EXPECT_LE(std::abs(doubled[box.name].height() - 2 * box.size.height()), 2)
            << doubled[box.name].height() << " against " << box.size.height();
    }
}

TEST_F(EditorWindowFixture, ChangedSettingsGiveEveryParagraphTheLineSpacing)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    ZRB_Preferences::setDoubleValue("LineSpacing", 2.5);
    standByShown = 0;
    editor->PreferencesChanged();
    EXPECT_EQ(standByShown, 1);
    const auto doc = editor->getDoc();
    ASSERT_EQ(doc->getParagraphCount(), 4);
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
        EXPECT_DOUBLE_EQ(doc->getParagraph(i)->getLineSpacing(), 2.5) << i;

    // An empty script stays one empty paragraph; no spacing is set on it, it
    // takes the settings through its default paragraph style.
    editor->setText(Text());
    ASSERT_EQ(doc->getParagraphCount(), 1);
    editor->PreferencesChanged();
    EXPECT_EQ(doc->getParagraphCount(), 1);
    EXPECT_EQ(doc->getParagraph(0)->getLength(), 0);
    EXPECT_DOUBLE_EQ(doc->getParagraph(0)->getLineSpacing(), 2.5);
}

TEST_F(EditorWindowFixture, ToolbarItemsAndPaletteButtonsReachTheirCommands)
{
    winScriptEditor* editor = openScript();
    ASSERT_TRUE(editor);
    QStringList ran;
    for (const char* name : {"FileSaveAction", "EditCopy", "BeginPrompting", "btnBold_Action", "oFileMenu_Save"})
        editor->setCommand(QLatin1String(name), [&ran, name] { ran << QLatin1String(name); });
    const auto indexOf = [&](const std::shared_ptr<clsToolbarItem>& item) {
        for (int32_t i = 0; i < editor->tbr->Count(); ++i)
            if (editor->tbr->Item(i) == item)
                return i;
        return -1;
    };
    editor->tbr_Action(indexOf(editor->tbr->tiSave));
    editor->tbr_Action(indexOf(editor->tbr->tiCopy));
    editor->tbr_Action(indexOf(editor->tbr->tiPrompt));
    // A spacer, and an index beyond the items, do nothing.
    for (int32_t i = 0; i < editor->tbr->Count(); ++i)
        if (editor->tbr->Item(i)->eType == clsToolbarItem::enToolbarItemType::Spacer) {
            editor->tbr_Action(i);
            break;
        }
    editor->tbr_Action(editor->tbr->Count());
    editor->btnBold->action(editor->btnBold);
    editor->oFileMenu->Save(editor->oFileMenu);
    EXPECT_EQ(ran, (QStringList{"FileSaveAction", "EditCopy", "BeginPrompting", "btnBold_Action", "oFileMenu_Save"}));

    // The toolbar shows and hides, moving the window's controls by its height.
    const int logoTop = editor->cvLogo->y();
    editor->ToggleToolbar();
    EXPECT_TRUE(editor->tbr->isVisible());
    EXPECT_EQ(editor->cvLogo->y(), logoTop + editor->tbr->height());
    editor->ToggleToolbar();
    EXPECT_FALSE(editor->tbr->isVisible());
    EXPECT_EQ(editor->cvLogo->y(), logoTop);

    // Writing no script keeps the title.
    const QString title = editor->windowTitle();
    const auto script = editor->Script();
    editor->setScript(nullptr);
    EXPECT_FALSE(editor->Script());
    EXPECT_EQ(editor->windowTitle(), title);
    editor->setScript(script);
}
