#pragma once
// What the undo manager asks of every step on its lists.

#include "platform/text/Text.h"

class UndoItemInterface {
public:
    virtual ~UndoItemInterface() = default;
    // The step stops being the newest one (another goes on top, or it is
    // about to be undone): a step that grows while the user works completes
    // its saved state here.
    virtual void finish() = 0;
    virtual Text getUndoName() const = 0;
    virtual bool isRedoable() const = 0;
    // Whether the step holds anything to take back.
    virtual bool isUndoable() const = 0;
    virtual void redo() = 0;
    virtual void undo() = 0;
};
