/*
 * Puts the view into edit mode first, so the owner's Open handler runs last and can still change
 * these settings.
 */
#include "textengine/view/FTEditField.h"

FTEditField::FTEditField(QWidget* parent) : FormattedText(parent) {}

FTEditField::~FTEditField() = default;

void FTEditField::raiseOpen()
{
    setEditViewMode(0.06);
    ShowPilcrows = false;
    if (Open)
        Open();
}
