#include "textengine/undo/FTCUndoBase.h"

#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

FTCUndoBase::FTCUndoBase(FormattedText* view, const std::shared_ptr<FTDocument>& document, Text name)
    : startPosition(FTInsertionOffset::unset(document)), endPosition(FTInsertionOffset::unset(document)), view(view),
      document(document), name(std::move(name))
{
}

FTCUndoBase::~FTCUndoBase() = default;

void FTCUndoBase::replaceRange(const std::string& xml, bool paragraphAttributes)
{
    const auto d = doc();
    if (!d)
        return;
    FTInsertionOffset s = startPosition.clone();
    FTInsertionOffset e = endPosition.clone();
    d->selectSegment(s, e);
    d->deleteSelected();
    d->insertXml(xml, paragraphAttributes, false);
    s = startPosition.clone();
    e = endPosition.clone();
    d->selectSegment(s, e);
}
