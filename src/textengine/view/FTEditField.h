#pragma once
// A text view for plain editing: always in edit view with a margin of 0.06
// inch, no paragraph marks and no horizontal scroll bar. It takes the view's
// Open and GetHorizontalScrollbar events itself and raises an Open of its own
// to its owner after its set-up.

#include "textengine/view/FormattedText.h"

class FTEditField : public FormattedText {
    Q_OBJECT
public:
    explicit FTEditField(QWidget* parent = nullptr);
    ~FTEditField() override;

    // The field's own Open, raised after the edit-view set-up.
    std::function<void()> Open;

protected:
    void raiseOpen() override;
    FTScrollbar* raiseGetHorizontalScrollbar() override { return nullptr; }
};
