#include "textengine/undo/FTCUndoManager.h"

#include "textengine/undo/FTCUndoMargins.h"
#include "textengine/undo/FTCUndoPageSize.h"
#include "textengine/view/FormattedText.h"

FTCUndoManager::FTCUndoManager(FormattedText* view, int32_t limit)
    : view(view), document(view ? view->getDoc() : nullptr), limit(limit == 0 ? 1 : (limit < -1 ? -1 : limit))
{
}

FTCUndoManager::~FTCUndoManager() = default;

void FTCUndoManager::clear()
{
    dispose();
    startNewInsertion();
}

void FTCUndoManager::startNewInsertion()
{
    typingParagraph = 0;
    typingOffset = 0;
}

void FTCUndoManager::dispose()
{
    undoList.clear();
    redoList.clear();
}

void FTCUndoManager::add(std::shared_ptr<FTCUndoBase> step)
{
    if (!step)
        return;
    undoList.push_back(std::move(step));
    redoList.clear();
    if (limit > 0)
        while (static_cast<int32_t>(undoList.size()) > limit)
            undoList.pop_front();
}

void FTCUndoManager::saveOriginalMargins(const Text& name)
{
    add(std::make_shared<FTCUndoMargins>(view.data(), document.lock(), name));
}

void FTCUndoManager::saveNewMargins()
{
    if (undoList.empty())
        return;
    if (auto* step = dynamic_cast<FTCUndoMargins*>(undoList.back().get()))
        step->saveNew();
}

void FTCUndoManager::saveOriginalPage(const Text& name)
{
    add(std::make_shared<FTCUndoPageSize>(view.data(), document.lock(), name));
}

void FTCUndoManager::saveNewPage()
{
    if (undoList.empty())
        return;
    if (auto* step = dynamic_cast<FTCUndoPageSize*>(undoList.back().get()))
        step->saveNew();
}

Text FTCUndoManager::getUndoName() const { return undoList.empty() ? Text() : undoList.back()->getName(); }

Text FTCUndoManager::getRedoName() const { return redoList.empty() ? Text() : redoList.back()->getName(); }

void FTCUndoManager::undo()
{
    if (undoList.empty())
        return;
    auto step = undoList.back();
    undoList.pop_back();
    step->undo();
    redoList.push_back(std::move(step));
}

void FTCUndoManager::redo()
{
    if (redoList.empty())
        return;
    auto step = redoList.back();
    redoList.pop_back();
    step->redo();
    undoList.push_back(std::move(step));
}
