#pragma once
// One step of the text view's undo list: a name for the Edit menu and the
// two directions. A step changes its document; refreshing the view is the
// manager's work (except the page geometry's steps, which lay out at once).
// A step whose document or view is gone does nothing. Every position a step
// keeps is its own copy; ranges are kept in the document's XML form, never
// as paragraph objects, which change across undo.

#include "textengine/pages/FTInsertionOffset.h"
#include "textengine/undo/UndoItemInterface.h"

#include <QPointer>
#include <memory>
#include <string>

class FTDocument;
class FormattedText;

class FTCUndoBase : public UndoItemInterface {
public:
    FTCUndoBase(FormattedText* view, const std::shared_ptr<FTDocument>& document, Text name);
    ~FTCUndoBase() override;
    FTCUndoBase(const FTCUndoBase&) = delete;
    FTCUndoBase& operator=(const FTCUndoBase&) = delete;

    const Text& getName() const { return name; }
    void finish() override {}
    Text getUndoName() const override { return name; }
    bool isRedoable() const override { return true; }
    bool isUndoable() const override { return true; }

    // Start and end of the affected range; unset where a step has none.
    FTInsertionOffset startPosition;
    FTInsertionOffset endPosition;
    // The saved content, as a rule the XML form of a range.
    std::string content;

protected:
    std::shared_ptr<FTDocument> doc() const { return document.lock(); }
    // Puts the XML in place of the step's range and selects the range again;
    // paragraphAttributes: a single paragraph's attributes come along.
    void replaceRange(const std::string& xml, bool paragraphAttributes);
    // The XML of whole paragraphs, with their attributes, in place of the
    // paragraphs first..last as they stand: what a range's XML cannot give
    // back exactly (the empty runs at the range's ends, an empty
    // paragraph's run, runs merged across the ends) comes back with them.
    // The caret stands at the first paragraph's start, nothing selected.
    void replaceParagraphs(int32_t first, int32_t last, const std::string& xml);
    // The whole paragraphs of the step's range put back (replaceParagraphs),
    // then the range selected again.
    void replaceRangeParagraphs(const std::string& xml);

    QPointer<FormattedText> view;
    std::weak_ptr<FTDocument> document;

private:
    Text name;
};
