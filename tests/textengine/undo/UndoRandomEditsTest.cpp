// Random edits through the view's own commands, seeded and reproducible:
// undoing every step gives back the document's XML (text, paragraphs, runs
// and their formats) exactly as it was before the first, and redoing every
// step the XML after the last. A failure names the seed and the edits.

#include "OpenViewFixture.h"
#include "textengine/undo/FTCUndoManager.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

class UndoRandomEditsTest : public OpenViewFixture {
protected:
    // A script of mixed formats: bold 16 pt Hebrew, an italic word, an
    // empty paragraph, a tab.
    void openScript()
    {
        view = std::make_unique<TestView>();
        open();
        view->setText(U"First paragraph here\rSecond one\tbetween\r\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD "
                      U"\u05D6\u05D4 \u05D8\u05E7\u05E1\u05D8\r\rFourth paragraph\rEnd");
        const auto d = doc();
        d->changeBoldStyle(d->newInsertionOffset(2, 0), d->newInsertionOffset(4, 6), true);
        d->changeSize(16, d->newInsertionOffset(2, 0), d->newInsertionOffset(2, 8));
        d->changeItalicStyle(d->newInsertionOffset(1, 0), d->newInsertionOffset(1, 6), true);
        view->getUndoManager()->clear();
        d->setInsertionPoint(0, 0, false);
    }

    // A place anywhere, behind a paragraph's mark included.
    FTInsertionOffset anyPlace(std::mt19937& random)
    {
        const auto d = doc();
        const int32_t p = std::uniform_int_distribution<int32_t>(0, d->getParagraphCount() - 1)(random);
        const int32_t length = d->getParagraph(p)->getLength();
        const int32_t o = std::uniform_int_distribution<int32_t>(0, length + 1)(random);
        return FTInsertionOffset(d, p, o, o == 0 || random() % 2 == 0);
    }

    Text anyText(std::mt19937& random, bool withBreaks)
    {
        static const Text letters = U"ab \u03B1\u03B2\u03B3\u05D0\u05D1";
        Text text;
        const int n = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < n; ++i)
            text.push_back(withBreaks && random() % 4 == 0 ? U'\r' : letters[random() % letters.size()]);
        return text;
    }

    // One random edit (or caret move, or undo, or redo); its name goes to
    // the log.
    void edit(std::mt19937& random, std::string& log)
    {
        const auto d = doc();
        FTCUndoManager* undo = view->getUndoManager();
        static const char* const rtfs[] = {
            "{\\rtf1\\ansi {\\b\\fs32 Q}}",
            "{\\rtf1\\ansi {\\i ab}\\par {\\b cd}}",
            "{\\rtf1\\ansi x\\par\\par y}",
        };
        switch (random() % 15) {
        case 0: { // a click
            FTInsertionOffset at = anyPlace(random);
            d->setInsertionPoint(&at, true);
            undo->startNewInsertion(d->getInsertionOffset());
            log.append(" click").append(place(at));
            break;
        }
        case 1:
        case 2: { // a selection, by a drag or Shift and keys
            FTInsertionOffset a = anyPlace(random);
            FTInsertionOffset b = anyPlace(random);
            if (a.operator_compare(&b) > 0)
                std::swap(a, b);
            if (a.operator_compare(&b) == 0)
                break;
            d->selectSegment(a, b);
            log.append(" select").append(place(a)).append(place(b));
            break;
        }
        case 3:
        case 4: { // keys typed
            const Text text = anyText(random, true);
            for (char32_t c : text)
                view->Event_InsertText(Text(1, c), std::nullopt);
            log.append(" type(").append(TextUtil::toUtf8(text)).append(")");
            break;
        }
        case 5:
            view->TIC_DoCommand(random() % 2 ? "deleteBackward:" : "deleteForward:");
            log.append(" delete");
            break;
        case 6: {
            const Text text = anyText(random, true);
            view->InsertTextWithUndo(text);
            log.append(" paste(").append(TextUtil::toUtf8(text)).append(")");
            break;
        }
        case 7: {
            const size_t which = random() % std::size(rtfs);
            view->InsertRTFWithUndo(rtfs[which]);
            log.append(" rtf").append(std::to_string(which));
            break;
        }
        case 8: // the typing style, or the selection's, or the word's
            if (random() % 2)
                view->changeBoldStyle();
            else
                view->changeSize(random() % 2 ? 16 : 9);
            log.append(" format");
            break;
        case 9:
            view->TIC_DoCommand("insertTab:");
            log.append(" tab");
            break;
        case 10:
            view->editCutAction();
            log.append(" cut");
            break;
        case 11:
            view->editUndoAction();
            log.append(" undo");
            break;
        case 12:
            view->editRedoAction();
            log.append(" redo");
            break;
        case 13:
            view->insertPageBreak();
            log.append(" page break");
            break;
        case 14:
            view->changeCenterAlignment();
            log.append(" centre");
            break;
        }
    }

    static std::string place(const FTInsertionOffset& o)
    {
        return std::string("(").append(std::to_string(o.paragraph)).append(",").append(std::to_string(o.offset)).append(")");
    }
};

TEST_F(UndoRandomEditsTest, UndoOfEveryStepGivesBackTheStartAndRedoTheEdits)
{
    for (uint32_t seed = 1; seed <= 100; ++seed) {
        openScript();
        FTCUndoManager* undo = view->getUndoManager();
        const std::string start = doc()->getXML();
        std::mt19937 random(seed);
        std::string log;
        for (int i = 0; i < 24; ++i)
            edit(random, log);
        // Steps undone among the edits count as edits once redone.
        while (undo->isRedoable())
            view->editRedoAction();
        const std::string edited = doc()->getXML();
        while (undo->isUndoable())
            view->editUndoAction();
        EXPECT_EQ(doc()->getXML(), start) << "seed " << seed << ":" << log;
        while (undo->isRedoable())
            view->editRedoAction();
        EXPECT_EQ(doc()->getXML(), edited) << "seed " << seed << ":" << log;
    }
}

} // namespace
