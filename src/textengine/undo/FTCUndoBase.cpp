#include "textengine/undo/FTCUndoBase.h"

#include "textengine/view/FormattedText.h"

FTCUndoBase::FTCUndoBase(FormattedText* view, const std::shared_ptr<FTDocument>& document, Text name)
    : startPosition(FTInsertionOffset::unset(document)), endPosition(FTInsertionOffset::unset(document)), view(view),
      document(document), name(std::move(name))
{
}

FTCUndoBase::~FTCUndoBase() = default;
