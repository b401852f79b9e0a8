#include "SliceFixture.h"
#include "platform/system/Errors.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/document/FTSpellCheckTimer.h"
#include "textengine/document/FTUpdateDataTimer.h"

// The document as it is built, cloned, released and disposed.
class FTDocumentLifecycleTest : public SliceFixture {};

TEST_F(FTDocumentLifecycleTest, NewDocumentHasItsDefaultsAndNoContent)
{
    auto fresh = std::make_shared<FTDocument>(view.get(), Color(0xFFFFFF));
    EXPECT_EQ(fresh->getParagraphCount(), 0);
    EXPECT_EQ(fresh->getNumberOfPages(), 0);
    EXPECT_EQ(fresh->getAnchor(), FTDocument::AnchorNone);
    EXPECT_FALSE(fresh->selectStart.isSet());
    EXPECT_FALSE(fresh->selectEnd.isSet());
    EXPECT_FALSE(fresh->isSelected());
    EXPECT_FALSE(fresh->isInResizeMode());
    EXPECT_FALSE(fresh->isTyping);
    EXPECT_EQ(fresh->getPageWidth(), 8.5);
    EXPECT_EQ(fresh->getPageHeight(), 11.0);
    EXPECT_EQ(fresh->getDisplayMargins(), (FTUtilities::DisplayMargins{1, 1, 1, 1}));
    EXPECT_EQ(fresh->getDefaultParagraphStyle()->getId(), 0);
    EXPECT_TRUE(fresh->getDefaultTabStops().empty());
    // The border is shaded from the colour given, not the view's.
    EXPECT_EQ(fresh->getPageBorderColor(0), Color(0x1F1F1F));

    // The caret stands at (0, 0) with bias false, bound to this document.
    auto caret = fresh->getInsertionPoint();
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->getOffset().dump(), "(0, 0, False)");
    EXPECT_EQ(caret->getDoc(), fresh);
    EXPECT_EQ(caret->getCurrentProxyId(), -1);

    // Both timers exist, stopped, with their periods.
    ASSERT_NE(fresh->getUpdateDataTimer(), nullptr);
    ASSERT_NE(fresh->getSpellCheckTimer(), nullptr);
    EXPECT_EQ(fresh->getUpdateDataTimer()->period(), 25);
    EXPECT_EQ(fresh->getSpellCheckTimer()->period(), 1);
    EXPECT_EQ(fresh->getUpdateDataTimer()->mode(), Timer::Mode::Off);
    EXPECT_EQ(fresh->getSpellCheckTimer()->mode(), Timer::Mode::Off);

    // The clipping picture is one page at display scale.
    EXPECT_EQ(fresh->getClippingPage().width(), 612);
    EXPECT_EQ(fresh->getClippingPage().height(), 792);
    Picture* before = &fresh->getClippingPage();
    fresh->adjustClippingPage();
    EXPECT_EQ(&fresh->getClippingPage(), before);
    fresh->setPageSize(4, 5);
    EXPECT_EQ(fresh->getClippingPage().width(), 288);
    EXPECT_EQ(fresh->getClippingPage().height(), 360);

    EXPECT_THROW(FTDocument(nullptr, Color(0)), std::exception);
}

// The clipping picture holds exactly one page as it is drawn: on a
// double-density screen the page has twice the pixels once, not four times
// the area (the density is in both the display scale and the resolution).
TEST_F(FTDocumentLifecycleTest, ClippingPageIsOnePageAsDrawnAtEveryDensityAndZoom)
{
    struct Case {
        bool hiDensity;
        double zoom;
        int32_t width, height;
    };
    const Case cases[] = {
        {false, 1.0, 612, 792},  {true, 1.0, 1224, 1584}, {false, 1.5, 918, 1188},
        {true, 1.5, 1836, 2376}, {true, 0.5, 1224, 1584},  // the picture never shrinks below the full page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hiDensity " << c.hiDensity << " zoom " << c.zoom);
        auto fresh = std::make_shared<FTDocument>(view.get(), Color(0xFFFFFF));
        view->IsHiDPT = c.hiDensity;
        fresh->setResolution(c.hiDensity ? 144 : 72);
        view->setScale(c.zoom);
        fresh->adjustClippingPage();
        const Picture& page = fresh->getClippingPage();
        EXPECT_EQ(page.width(), c.width);
        EXPECT_EQ(page.height(), c.height);
        // At zoom 1 and above that is the page's own length on screen.
        if (c.zoom >= 1.0) {
            EXPECT_EQ(page.width(), static_cast<int32_t>(c.zoom * fresh->getPageWidthLength()));
            EXPECT_EQ(page.height(), static_cast<int32_t>(c.zoom * fresh->getPageHeightLength()));
        }
    }
    view->IsHiDPT = false;
    view->setScale(1.0);
}

TEST_F(FTDocumentLifecycleTest, TimersRunPassesUntilReleased)
{
    addLaidOut({2});
    FTUpdateDataTimer* update = doc->getUpdateDataTimer();
    ASSERT_NE(update, nullptr);
    doc->restartUpdateData();
    EXPECT_EQ(update->mode(), Timer::Mode::Multiple);
    EXPECT_TRUE(update->hasDocument());

    doc->releaseThreads();
    EXPECT_EQ(doc->getUpdateDataTimer(), nullptr);
    EXPECT_EQ(doc->getSpellCheckTimer(), nullptr);
    doc->restartUpdateData();  // nothing left to restart
    EXPECT_EQ(doc->getUpdateDataTimer(), nullptr);

    doc->startThreads();
    ASSERT_NE(doc->getUpdateDataTimer(), nullptr);
    EXPECT_EQ(doc->getUpdateDataTimer()->mode(), Timer::Mode::Off);
}

TEST_F(FTDocumentLifecycleTest, CaretThroughTheDocument)
{
    addLaidOut({4});
    addLaidOut({6});
    doc->setInsertionPoint(1, 9, true);
    EXPECT_EQ(doc->getInsertionOffset().dump(), "(1, 7, False)");
    const FTInsertionOffset there(doc, 0, 2, true);
    doc->setInsertionPoint(&there, false);
    EXPECT_EQ(doc->getInsertionOffset().dump(), "(0, 2, True)");
    doc->setInsertionPoint(nullptr, false);
    EXPECT_EQ(doc->getInsertionOffset().dump(), "(0, 2, True)");
    doc->blinkCaret(true);
    EXPECT_TRUE(doc->getInsertionPoint()->getCaretState());
    doc->resetInsertionCaret();
    EXPECT_EQ(doc->getInsertionOffset().dump(), "(0, 0, True)");
    EXPECT_FALSE(doc->getInsertionPoint()->getCaretState());
}

TEST_F(FTDocumentLifecycleTest, CloneCopiesTheParagraphsOnly)
{
    addLaidOut({5});
    addLaidOut({3});
    doc->addParagraphStyle(std::make_shared<FTParagraphStyle>(view.get(), Text(U"Heading")));
    doc->setPageSize(5, 7);
    doc->setTag(7);

    FormattedText other;
    other.BackgroundColor = Color(0xFFFFFF);
    auto copy = doc->clone(&other);
    ASSERT_EQ(copy->getParagraphCount(), 2);
    EXPECT_NE(copy->getParagraph(0), doc->getParagraph(0));
    EXPECT_EQ(copy->getParagraph(1)->getAbsoluteIndex(), 1);
    EXPECT_EQ(copy->operator_compare(doc.get()), 0);
    EXPECT_TRUE(copy->getParagraphStyles().empty());
    EXPECT_EQ(copy->getPageWidth(), 8.5);
    EXPECT_FALSE(copy->tag().has_value());
    EXPECT_EQ(copy->getParentControl(), &other);
    EXPECT_EQ(copy->getPageBorderColor(6), Color(0xDFDFDF));

    // The copies belong to the new document and its view: their changes
    // mark the copy for composition, not the original.
    const auto copied = copy->getParagraph(1);
    EXPECT_EQ(copied->getDoc(), copy);
    EXPECT_EQ(copied->getParentControl(), &other);
    EXPECT_EQ(copied->getItem(0)->getDoc(), copy);
    doc->clearDirtyParagraphs();
    copy->markAllParagraphsDirty();
    EXPECT_EQ(copy->getDirtyIndexes(), (std::set<int32_t>{0, 1}));
    EXPECT_FALSE(doc->hasDirtyParagraphs());
}

TEST_F(FTDocumentLifecycleTest, DisposeBreaksTheReferences)
{
    addLaidOut({5});
    addLaidOut({3});
    auto page = composeOnePage();
    auto slice = page->getParagraph(0);
    doc->releaseThreads();
    doc->dispose();
    EXPECT_EQ(doc->getParagraphCount(), 0);
    EXPECT_EQ(doc->getNumberOfPages(), 0);
    EXPECT_EQ(doc->getInsertionPoint(), nullptr);
    EXPECT_EQ(doc->getDefaultParagraphStyle(), nullptr);
    EXPECT_EQ(doc->getParentControl(), nullptr);
    EXPECT_EQ(page->getParagraphCount(), 0);
    EXPECT_EQ(slice->getParent(), nullptr);
    EXPECT_EQ(doc->getLength(), 0);
    EXPECT_FALSE(doc->HasContent());
    EXPECT_THROW(doc->getInsertionOffset(), NilObjectException);
    doc->dispose();  // a second call finds nothing more to do
    EXPECT_EQ(doc->getParagraphCount(), 0);
}

TEST_F(FTDocumentLifecycleTest, PagesAreMadeReusedAndCleared)
{
    int supplied = 0;
    view->NewPage = [&]() -> std::shared_ptr<FTPage> {
        ++supplied;
        return std::make_shared<FTPage>(view.get());
    };
    auto first = doc->addNewPage(0, false);
    EXPECT_EQ(supplied, 1);
    EXPECT_EQ(doc->getNumberOfPages(), 1);
    EXPECT_EQ(first->getAbsolutePage(), 0);
    EXPECT_EQ(first->getDoc(), doc);
    EXPECT_EQ(doc->addNewPage(0, false), first);  // an existing page is cleared and given again
    EXPECT_EQ(supplied, 1);
    view->NewPage = nullptr;
    auto second = doc->addNewPage(5, false);  // past the end: appended
    EXPECT_EQ(second->getAbsolutePage(), 1);
    EXPECT_EQ(doc->getPage(-1), nullptr);
    EXPECT_EQ(doc->getPage(2), nullptr);

    // A middle page is redundant when the page after it already starts with
    // the line that follows the page before it.
    auto p = addLaidOut({1, 1, 1});
    auto third = doc->addNewPage(2, false);
    p->addPartialProxy(0, 0, 0, 0);
    p->addPartialProxy(1, 1, 1, 0);
    p->addPartialProxy(2, 1, 2, 0);
    first->addParagraph(p->getProxyItem(0));
    second->addParagraph(p->getProxyItem(1));
    third->addParagraph(p->getProxyItem(2));
    EXPECT_EQ(doc->addNewPage(1, false), nullptr);
    EXPECT_EQ(second->getParagraphCount(), 1);
    EXPECT_EQ(doc->addNewPage(1, true), second);
    EXPECT_EQ(second->getParagraphCount(), 0);

    doc->clearPages();
    EXPECT_EQ(doc->getNumberOfPages(), 0);
    EXPECT_EQ(first->getParagraphCount(), 0);
}
