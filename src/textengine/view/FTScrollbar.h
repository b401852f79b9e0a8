#pragma once
// A scroll bar of the text view. The view's owner makes it and hands it over
// (the view's GetHorizontalScrollbar and GetVerticalScrollbar events); the
// view makes it its child, places it along its right or bottom edge and sets
// its range. A change of the bar's value scrolls the view, then the bar
// raises its own ValueChanged.

#include <QPointer>
#include <QScrollBar>
#include <functional>

class FormattedText;

class FTScrollbar : public QScrollBar {
    Q_OBJECT
public:
    explicit FTScrollbar(Qt::Orientation orientation, QWidget* parent = nullptr);
    // Releases the target (raising nothing: the owner may be gone).
    ~FTScrollbar() override;
    // The bar closes: raises Close, then lets go of the target.
    void Event_Close();
    // The view the bar scrolls (null: the bar scrolls nothing).
    void setTarget(FormattedText* view);
    FormattedText* getTarget() const { return target; }
    bool isHorizontalScroll() const { return horizontalScroll; }

    // Raised after the bar's own handling of each.
    std::function<void()> Open;
    std::function<void()> Close;
    std::function<void(int value)> ValueChanged;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void valueChangedHandler(int value);

    bool horizontalScroll = false;
    bool opened = false;
    QPointer<FormattedText> target;
};
