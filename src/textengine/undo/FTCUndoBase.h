#pragma once
// One step of the text view's undo list: a name for the Edit menu and the
// two directions. A step changes its document and refreshes the view it was
// recorded in; a step whose document or view is gone does nothing.

#include "platform/Text.h"

#include <QPointer>
#include <memory>

class FTDocument;
class FormattedText;

class FTCUndoBase {
public:
    FTCUndoBase(FormattedText* view, const std::shared_ptr<FTDocument>& document, Text name)
        : view(view), document(document), name(std::move(name))
    {
    }
    virtual ~FTCUndoBase() = default;
    FTCUndoBase(const FTCUndoBase&) = delete;
    FTCUndoBase& operator=(const FTCUndoBase&) = delete;

    const Text& getName() const { return name; }
    virtual void undo() = 0;
    virtual void redo() = 0;

protected:
    QPointer<FormattedText> view;
    std::weak_ptr<FTDocument> document;

private:
    Text name;
};
