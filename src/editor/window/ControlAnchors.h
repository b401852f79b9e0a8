#pragma once
// Keeps controls at their distances from the edges of their parent that they
// are locked to, as the parent is resized (the window's own anchoring, no
// layouts). Each control is remembered with a rectangle and the size its
// parent had for that rectangle; on every resize of a parent each of its
// controls gets, per axis:
//   left and right locked: the same left, the width grown by the growth;
//   right only:            moved by the growth;
//   left only or neither:  unchanged.
// (top and bottom likewise). Moving a control by code goes through place(),
// which takes the new rectangle at the parent's current size.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

class ControlAnchors : public QObject {
public:
    enum Lock { Left = 1, Top = 2, Right = 4, Bottom = 8 };

    explicit ControlAnchors(QObject* owner = nullptr);

    // The size a parent is designed at: the rectangles given for its
    // controls before it is first resized are taken at this size.
    void setDesignSize(QWidget* parent, QSize size);

    // Places the control at the rectangle (taken at the parent's design size,
    // or its current size once it has been resized) and keeps it anchored.
    void add(QWidget* control, const QRect& rect, int locks);

    // Moves a control that is anchored to a new rectangle at its parent's
    // current size; the locks stay.
    void place(QWidget* control, const QRect& rect);

    int locks(const QWidget* control) const;

    // The control's rectangle for a parent of the given size.
    QRect rectFor(const QWidget* control, QSize parentSize) const;

    // Re-applies the locks of the parent's controls for its current size. A
    // shown parent does it on each resize; a hidden one (a page not shown)
    // is brought up to date by its owner calling this.
    void apply(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        QRect rect;
        QSize base;
        int locks = 0;
    };
    QSize currentSize(const QWidget* parent) const;

    QHash<const QWidget*, Entry> m_entries;
    QHash<const QWidget*, QSize> m_parentSizes;
};
