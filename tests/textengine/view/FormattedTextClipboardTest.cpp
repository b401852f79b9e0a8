// The Edit menu and the clipboard of the text view: the flavours a copy puts
// there, pastes through each flavour and from files, undo of a paste, the
// Edit items' names and enabling, and the automatic enabling given back.

#include "MouseFixture.h"

#include "platform/draw/Picture.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/undo/FTCUndoManager.h"
#include "textengine/view/FTClipboardFlavours.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace {

// Drives the view's Edit commands against the clipboard and compares text, XML and undo state
// before and after. A typical test fills the clipboard with a QMimeData, sets a caret or
// selection, calls an edit action, then undoes it and expects the same XML bytes as before. The
// clipboard is shared by the whole process, so the fixture clears it for each test. The menu tests
// add a window with actions and check which of them the view enables as focus, selection, undo
// history and read-only state change.
QString flavourType(std::string_view t) { return QString::fromLatin1(t.data(), qsizetype(t.size())); }

// The clipboard takes ownership of the object, so callers allocate a new QMimeData for each call
// and neither delete nor reuse it.
void putOnClipboard(QMimeData* mime) { QGuiApplication::clipboard()->setMimeData(mime); }

class FormattedTextClipboardTest : public MouseFixture {
protected:
    void SetUp() override
    {
        // The carriage return separates paragraphs. Paragraph 0 has 13 characters, with "it's" at
        // 0 to 4 and "fine" at 5 to 9; paragraph 1 begins with "second" at 0 to 6. The offsets in
        // the tests count on this text.
        openWith(U"it's fine, ok\rsecond paragraph here");
        QGuiApplication::clipboard()->clear();
    }
    std::string xml() { return doc()->getXML(); }
    Text text() { return doc()->getText(); }
};

TEST_F(FormattedTextClipboardTest, ACopyPutsTheThreeFlavoursAndPastesBackThroughTheXml)
{
    FTInsertionOffset boldStart = doc()->newInsertionOffset(0, 5);
    FTInsertionOffset boldEnd = doc()->newInsertionOffset(0, 9);
    doc()->changeBoldStyle(boldStart, boldEnd, true);
    view->update(true, true);
    FTInsertionOffset s = doc()->newInsertionOffset(0, 2);
    // The range runs from behind "it" to behind "second", so it holds a bold stretch and a
    // paragraph break. Both must survive the trip through the XML flavour.
    FTInsertionOffset e = doc()->newInsertionOffset(1, 6);
    doc()->selectSegment(s, e);
    const std::string sourceRange = doc()->getXML(s, e);

    view->editCopyAction();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->data(flavourType(FTClipboardFlavours::Xml)).toStdString(), sourceRange);
    EXPECT_TRUE(mime->data(flavourType(FTClipboardFlavours::Rtf)).startsWith("{\\rtf"));
    // The plain text flavour turns the document's carriage return into a line feed.
    EXPECT_EQ(mime->text(), QStringLiteral("'s fine, ok\nsecond"));

    // Into a second view: through the XML form, the pasted range equals the source.
    MouseView other;
    other.AllowPictures = true;
    other.resize(400, 300);
    other.setDefaultFont(U"Liberation Sans");
    other.setDefaultFontSize(12);
    other.openControl();
    other.setText(U"AB");
    // The caret stands between A and B. The first pasted paragraph joins A, and B ends up behind
    // the last one, so the caret finishes in paragraph 1 at offset 6, the length of "second".
    other.getDoc()->setInsertionPoint(0, 1, true);
    const std::string before = other.getDoc()->getXML();
    other.editPasteAction();
    EXPECT_EQ(other.getDoc()->getText(), Text(U"A's fine, ok\rsecondB"));
    FTInsertionOffset ps = other.getDoc()->newInsertionOffset(0, 1);
    FTInsertionOffset pe = other.getDoc()->getInsertionOffset();
    EXPECT_EQ(pe.paragraph, 1);
    EXPECT_EQ(pe.offset, 6);
    EXPECT_EQ(other.getDoc()->getXML(ps, pe), sourceRange);
    EXPECT_EQ(other.getUndoManager()->getUndoName(), Text(U"Paste"));
    const std::string after = other.getDoc()->getXML();
    other.editUndoAction();
    EXPECT_EQ(other.getDoc()->getXML(), before);
    other.editRedoAction();
    EXPECT_EQ(other.getDoc()->getXML(), after);
    other.closeControl();
}

TEST_F(FormattedTextClipboardTest, PastesFromRtfOnlyAndFromTextOnly)
{
    for (const char* rtfType : {"text/rtf", "application/rtf"}) {
        view->setText(U"");
        auto* mime = new QMimeData;
        // The plain text set beside it differs on purpose: "plain" in the document would mean that
        // the RTF was passed over. After \b0 the first space only ends the control word, and the
        // second one is the space before "words".
        mime->setData(QString::fromLatin1(rtfType), "{\\rtf1\\ansi Rich \\b bold\\b0  words}");
        mime->setText(QStringLiteral("plain"));
        putOnClipboard(mime);
        view->editPasteAction();
        EXPECT_EQ(text(), Text(U"Rich bold words")) << rtfType;
    }
    view->setText(U"");
    auto* mime = new QMimeData;
    // CRLF and a bare LF each make one paragraph break. Counting the CR and the LF apart would
    // give four paragraphs instead of three.
    mime->setText(QStringLiteral("one\r\ntwo\nthree"));
    putOnClipboard(mime);
    view->editPasteAction();
    EXPECT_EQ(text(), Text(U"one\rtwo\rthree"));
    EXPECT_EQ(doc()->getParagraphCount(), 3);
}

TEST_F(FormattedTextClipboardTest, APasteOverASelectionUndoesToTheSameBytes)
{
    // Gives the first paragraph a format of its own. The paste replaces the break between the two
    // paragraphs, so undo has to restore paragraph formatting as well as characters.
    doc()->getParagraph(0)->setLeftMargin(0.5);
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("new\ntext"));
    putOnClipboard(mime);
    FTInsertionOffset s = doc()->newInsertionOffset(0, 5);
    FTInsertionOffset e = doc()->newInsertionOffset(1, 6);
    doc()->selectSegment(s, e);
    const std::string before = xml();
    int changes = 0;
    view->TextChanged = [&] { ++changes; };
    view->editPasteAction();
    EXPECT_EQ(text(), Text(U"it's new\rtext paragraph here"));
    // Replacing a selection reports two changes here, whereas the empty paste over a selection in
    // the next test reports one.
    EXPECT_EQ(changes, 2);
    view->editUndoAction();
    EXPECT_EQ(xml(), before);
}

TEST_F(FormattedTextClipboardTest, APasteThatChangesNothingFilesNoStep)
{
    // An empty clipboard, and a broken XML flavour with nothing behind it.
    view->getUndoManager()->clear();
    // The history was emptied just before, so an undoable step at the end could only come from one
    // of the two fruitless pastes.
    const std::string before = xml();
    int changes = 0;
    view->TextChanged = [&] { ++changes; };
    FTInsertionOffset s = doc()->newInsertionOffset(0, 0);
    FTInsertionOffset e = doc()->newInsertionOffset(0, 4);
    // This selection of "it's" has to outlive both fruitless pastes, because the last paste of the
    // test replaces it with "THAT".
    doc()->selectSegment(s, e);
    view->editPasteAction();
    EXPECT_EQ(changes, 1);
    auto* mime = new QMimeData;
    mime->setData(flavourType(FTClipboardFlavours::Xml), "<Paragraphs><broken");
    putOnClipboard(mime);
    view->editPasteAction();
    EXPECT_EQ(xml(), before);
    EXPECT_FALSE(view->getUndoManager()->isUndoable());
    // A broken XML flavour does not hide the text beside it.
    mime = new QMimeData;
    mime->setData(flavourType(FTClipboardFlavours::Xml), "<Paragraphs><broken");
    mime->setText(QStringLiteral("THAT"));
    putOnClipboard(mime);
    view->editPasteAction();
    EXPECT_EQ(text(), Text(U"THAT fine, ok\rsecond paragraph here"));
}

TEST_F(FormattedTextClipboardTest, TheOwnerMayPasteItself)
{
    int offered = 0;
    view->PasteAction = [&] {
        ++offered;
        view->insertText(U"owner's");
        // True tells the view that the owner has done the paste. The text inserted here still
        // counts as a single step: one undo restores the XML and leaves nothing more to undo.
        return true;
    };
    doc()->setInsertionPoint(0, 0, true);
    const std::string before = xml();
    view->editPasteAction();
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(text(), Text(U"owner'sit's fine, ok\rsecond paragraph here"));
    view->editUndoAction();
    EXPECT_EQ(xml(), before);
    EXPECT_FALSE(view->getUndoManager()->isUndoable());

    view->setReadOnly(true);
    view->editPasteAction();
    // Still 1, so a read-only view refuses the paste before it offers it to the owner.
    EXPECT_EQ(offered, 1);
}

TEST_F(FormattedTextClipboardTest, PastedFilesGoInByTheirKind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The local QFile closes when the lambda returns, which flushes the content before the view
    // reads the file by its path.
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return dir.filePath(name);
    };
    const QByteArray rtf = "{\\rtf1\\ansi Rich \\b text\\b0}";
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(dir.filePath("f.png"));
    QFile big(dir.filePath("big.txt"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit, made by resizing so that no content has to be written. The view
    // must insert nothing from it.
    ASSERT_TRUE(big.resize(FormattedText::MaxPastedFileBytes + 1));
    big.close();

    struct Case {
        QString file;
        Text inserted; // U"<picture>" for a picture
    };
    // Content counts for more than the extension: RTF in a .txt file is pasted as RTF, and plain
    // words in a .rtf file as text. HTML goes in as its raw source and the PDF only as its file
    // name. A missing file, one that is too large and a directory insert nothing.
    const std::vector<Case> cases{
        {write("a.rtf", rtf), U"Rich text"},
        {write("b.txt", rtf), U"Rich text"},
        {write("c.rtf", "plain words\r\nline"), U"plain words\rline"},
        {write("d.html", "<p>hi</p>"), U"<p>hi</p>"},
        {write("e.pdf", "%PDF-1.4"), U"e.pdf"},
        {dir.filePath("f.png"), U"<picture>"},
        {dir.filePath("missing.txt"), U""},
        {dir.filePath("big.txt"), U""},
        {dir.path(), U""},
    };
    for (const Case& c : cases) {
        // Each round relies on setText leaving no undo step behind. Otherwise the cases that
        // insert nothing would still find the view undoable after the earlier ones.
        view->setText(U"");
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(c.file)});
        putOnClipboard(mime);
        view->editPasteAction();
        if (c.inserted == U"<picture>") {
            // A picture takes up one character, and the lookup is given the offset behind it,
            // hence 1 in a text that was empty.
            EXPECT_TRUE(doc()->getPictureAtOffset(doc()->newInsertionOffset(0, 1))) << c.file.toStdString();
        } else {
            EXPECT_EQ(text(), c.inserted) << c.file.toStdString();
        }
        EXPECT_EQ(view->getUndoManager()->isUndoable(), !c.inserted.empty()) << c.file.toStdString();
    }
}

TEST_F(FormattedTextClipboardTest, EachFlavourPastesWhatItHoldsAndUndoesToTheSameBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return QUrl::fromLocalFile(dir.filePath(name));
    };
    // The trailing space matters: several files are joined without a separator, so "one " and
    // "two" give "one two".
    const QUrl first = write("first.txt", "one ");
    const QUrl second = write("second.txt", "two");
    const QUrl webLink(QStringLiteral("https://example.com/page"));

    struct Case {
        const char* name;
        // A function rather than a ready object, since the clipboard takes over what it is given.
        // Each QMimeData is created only when its round runs. The lambdas that capture by
        // reference use the URLs above, which live until the test ends.
        std::function<QMimeData*()> clipboard;
        Text inserted;  // between "A" and "B"; U"<picture>" for a picture
    };
    const std::vector<Case> cases{
        // A browser's link: a URL list beside its text, and no file in it.
        {"web link",
         [&] {
             auto* mime = new QMimeData;
             mime->setUrls({webLink});
             mime->setText(webLink.toString());
             return mime;
         },
         U"https://example.com/page"},
        {"file URL", [&] { auto* mime = new QMimeData; mime->setUrls({first}); return mime; }, U"one "},
        {"several files", [&] { auto* mime = new QMimeData; mime->setUrls({first, second}); return mime; },
         U"one two"},
        {"a file beside a web link",
         [&] {
             auto* mime = new QMimeData;
             // The web link is no local file and is skipped, so only the content of the second
             // file goes in.
             mime->setUrls({webLink, second});
             return mime;
         },
         U"two"},
        {"text", [] { auto* mime = new QMimeData; mime->setText(QStringLiteral("plain words")); return mime; },
         U"plain words"},
        {"RTF",
         [] {
             auto* mime = new QMimeData;
             mime->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi Rich \\b bold\\b0}");
             mime->setText(QStringLiteral("plain"));
             return mime;
         },
         U"Rich bold"},
        {"picture",
         [] {
             auto* mime = new QMimeData;
             QImage image(20, 10, QImage::Format_RGB32);
             image.fill(Qt::red);
             mime->setImageData(image);
             return mime;
         },
         U"<picture>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setText(U"AB");
        doc()->setInsertionPoint(0, 1, true);
        putOnClipboard(c.clipboard());
        // Read before the paste and used only as a condition below. A clipboard holding nothing
        // but files reports false here, although the paste command does insert them.
        const bool available = view->isPasteActionAvailable();
        const std::string before = xml();
        view->editPasteAction();
        if (c.inserted == U"<picture>") {
            EXPECT_TRUE(doc()->getPictureAtOffset(doc()->newInsertionOffset(0, 2)));
            // Three characters: A, the picture and B.
            EXPECT_EQ(doc()->getParagraph(0)->getLength(), 3);
        } else {
            EXPECT_EQ(text(), U"A" + c.inserted + U"B");
        }
        // Paste offered means something went in, as one step.
        if (available) {
            EXPECT_NE(xml(), before);
        }
        ASSERT_EQ(view->getUndoManager()->getUndoCount(), 1);
        EXPECT_EQ(view->getUndoManager()->getUndoName(), U"Paste");
        const std::string after = xml();
        view->editUndoAction();
        EXPECT_EQ(xml(), before);
        view->editRedoAction();
        EXPECT_EQ(xml(), after);
    }
}

TEST_F(FormattedTextClipboardTest, ACopyOfAResizedPicturePutsThePicture)
{
    doc()->setInsertionPoint(1, 0, true);
    Picture picture(30, 20);
    view->insertPicture(&picture);
    // This call is given the offset in front of the picture, unlike getPictureAtOffset in the
    // tests above, which is given the one behind it.
    doc()->setResizePictureAtOffset(doc()->newInsertionOffset(1, 0));
    ASSERT_TRUE(doc()->isInResizeMode());
    view->editCopyAction();
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat(flavourType(FTClipboardFlavours::Xml)));
    EXPECT_TRUE(mime->hasImage());
    // With a picture in resize mode the copy offers just that picture, as XML and as an image, so
    // the RTF and text flavours must be absent.
    EXPECT_FALSE(mime->hasFormat(flavourType(FTClipboardFlavours::Rtf)));
    EXPECT_FALSE(mime->hasText());
}

TEST_F(FormattedTextClipboardTest, CutBindsTheStyleOfItsStartAndUndoesWhole)
{
    FTInsertionOffset boldStart = doc()->newInsertionOffset(0, 5);
    FTInsertionOffset boldEnd = doc()->newInsertionOffset(0, 9);
    doc()->changeBoldStyle(boldStart, boldEnd, true);
    const std::string before = xml();
    // Starts one character inside the bold word. The cut joins "it's f" and "ond paragraph here",
    // and the style bound at the caret must be bold like the text at the start of the cut.
    FTInsertionOffset s = doc()->newInsertionOffset(0, 6);
    FTInsertionOffset e = doc()->newInsertionOffset(1, 3);
    doc()->selectSegment(s, e);
    view->editCutAction();
    EXPECT_EQ(text(), Text(U"it's fond paragraph here"));
    ASSERT_TRUE(view->getCurrentStyleBinding());
    EXPECT_TRUE(view->getCurrentStyleBinding()->getBold());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ine, ok\nsec"));
    EXPECT_EQ(view->getUndoManager()->getUndoName(), Text(U"Cut"));
    view->editUndoAction();
    EXPECT_EQ(xml(), before);

    // Clear leaves the clipboard alone.
    doc()->selectSegment(s, e);
    // The undo restored the document, so the old offsets select the same range again. Clear
    // removes the same text as Cut but files its step under its own name.
    view->editClearAction();
    EXPECT_EQ(text(), Text(U"it's fond paragraph here"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ine, ok\nsec"));
    EXPECT_EQ(view->getUndoManager()->getUndoName(), Text(U"Clear"));
}

// The six Edit items as actions of the view's window.
class EditMenuTest : public FormattedTextClipboardTest {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        // The window becomes the view's Qt parent while the fixture's pointer still owns the view,
        // which is why TearDown has a fixed order. Window and actions are set up before the base
        // class opens the text.
        view->setParent(window.get());
        for (const char* name : FormattedText::editMenuItemNames()) {
            auto* action = new QAction(QString::fromLatin1(name), window.get());
            action->setObjectName(QString::fromLatin1(name));
            action->setEnabled(false);
            window->addAction(action);
        }
        // Two items that the menu does not enable by itself.
        item("EditPaste")->setProperty("autoEnable", false);
        item("EditClear")->setProperty("autoEnable", false);
        FormattedTextClipboardTest::SetUp();
    }
    void TearDown() override
    {
        // The view goes first and detaches itself from the window. In the other order the window
        // would delete its child, and the fixture's pointer would delete it a second time.
        view.reset();
        window.reset();
    }
    // Matches the exact name and returns null for an unknown one. The callers use the result
    // unchecked, so they may pass only names from editMenuItemNames.
    QAction* item(const char* name)
    {
        for (QAction* a : window->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }
    std::vector<bool> flags()
    {
        std::vector<bool> out;
        for (const char* name : FormattedText::editMenuItemNames()) {
            // An item without the property counts as enabling automatically. After SetUp the flags
            // therefore read true for the first four items and false for Paste and Clear, a mix
            // that shows whether each value is given back as it was.
            const QVariant v = item(name)->property("autoEnable");
            out.push_back(!v.isValid() || v.toBool());
        }
        return out;
    }
    std::vector<bool> enabled()
    {
        std::vector<bool> out;
        for (const char* name : FormattedText::editMenuItemNames())
            out.push_back(item(name)->isEnabled());
        return out;
    }
    // Called before each round of enabling, so an item found enabled afterwards was turned on by
    // that round and not left over from an earlier one.
    void disableAll()
    {
        for (QAction* a : window->actions())
            a->setEnabled(false);
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(EditMenuTest, NamesAndEnablingFollowTheView)
{
    const std::vector<bool> found = flags();
    view->callGotFocus();
    // While the view has the focus it decides the enabling itself, so automatic enabling is off
    // for all six items.
    EXPECT_EQ(flags(), std::vector<bool>(6, false));

    view->getUndoManager()->clear();
    disableAll();
    view->callEnableMenuItems();
    // Undo, Redo, Cut, Copy, Paste, Clear: the clipboard is empty.
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false, false, false}));
    EXPECT_EQ(item("EditUndo")->text(), QStringLiteral("&Undo"));
    EXPECT_EQ(item("EditRedo")->text(), QStringLiteral("&Redo"));

    FTInsertionOffset s = doc()->newInsertionOffset(0, 0);
    FTInsertionOffset e = doc()->newInsertionOffset(0, 4);
    doc()->selectSegment(s, e);
    EXPECT_TRUE(view->handleEditMenuItem("EditCut"));
    disableAll();
    view->callEnableMenuItems();
    // The cut took the selection with it, so Cut, Copy and Clear are off. It also filled the
    // clipboard, which turns Paste on.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false, true, false}));
    EXPECT_EQ(item("EditUndo")->text(), QStringLiteral("&Undo Cut"));

    // Item names are matched without regard to case. The undo brings back the selection too, as
    // Cut, Copy and Clear being enabled again shows.
    EXPECT_TRUE(view->handleEditMenuItem("editundo"));
    disableAll();
    view->callEnableMenuItems();
    EXPECT_EQ(item("EditRedo")->text(), QStringLiteral("&Redo Cut"));
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true, true, true, true}));
    // False means that the name is not one of the six items and the view did not handle it.
    EXPECT_FALSE(view->handleEditMenuItem("EditSelectAll"));

    // Read-only: only Copy stays.
    view->setReadOnly(true);
    disableAll();
    view->callEnableMenuItems();
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, true, false, false}));

    // The focus leaves: the flags are given back as they were found, once.
    view->callLostFocus();
    EXPECT_EQ(flags(), found);
    view->callLostFocus();
    EXPECT_EQ(flags(), found);
}

TEST_F(EditMenuTest, AFileListAloneDoesNotMakePasteAvailable)
{
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.txt"))});
    putOnClipboard(mime);
    EXPECT_FALSE(view->isPasteActionAvailable());
    // Nor does an empty text: Paste would put nothing in.
    mime = new QMimeData;
    mime->setText(QString());
    putOnClipboard(mime);
    EXPECT_FALSE(view->isPasteActionAvailable());
    mime = new QMimeData;
    mime->setText(QStringLiteral("x"));
    putOnClipboard(mime);
    EXPECT_TRUE(view->isPasteActionAvailable());
    view->setReadOnly(true);
    // The text is still on the clipboard, so read-only alone makes the paste unavailable.
    EXPECT_FALSE(view->isPasteActionAvailable());
}

TEST_F(FormattedTextClipboardTest, UndoAndRedoWithNothingToTakeBackReportNoChange)
{
    // A command reached while its item is out of date (a toolbar item, a
    // shortcut) must not tell the owner that the text changed.
    view->getUndoManager()->clear();
    const std::string before = xml();
    int changes = 0;
    view->TextChanged = [&] { ++changes; };
    view->editUndoAction();
    view->editRedoAction();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(xml(), before);
}

} // namespace
