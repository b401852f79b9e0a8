#pragma once
// The colours of an editor window's colour buttons: the default-colour button
// (always black) and the four markup buttons, and the "Markup Colors" dialog
// that the arrow above the markup buttons opens. The editor window owns one
// and places the buttons on its palette; pressing a button hands its colour
// to the text view through applyTextColor.
//
// Settings: "Markup1".."Markup4". A new window takes the stored colours when
// any of the four is stored (each missing one then its default: red, black,
// green, yellow) and the built-in set, the same four in the same order, when
// none is, so the user's choice reaches every window opened after it and the
// buttons and the dialog always list the colours alike. After
// the dialog's OK only the window whose arrow was pressed reloads its colours
// from the store; nothing is broadcast.

#include "platform/draw/Color.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QWidget;

class clsMarkupColors {
public:
    // The defaults of the four keys, also the dialog's Defaults.
    static std::array<Color, 4> KeyDefaults();
    // The set a window starts with when nothing is stored.
    static std::array<Color, 4> BuiltInColors();
    // "Markup1".."Markup4".
    static std::string Key(int index);
    // Whether the store holds a colour under any of the four keys.
    static bool AnyStored();
    // The four stored colours, each missing one its key's default.
    static std::array<Color, 4> StoredColors();

    // Where the dialog goes over an editor window with that frame position
    // and size: centred across the editor, 50 below its top edge.
    static QPoint DialogPosition(const QRect& editor);

    // The colours a new editor window starts with.
    clsMarkupColors();

    Color DefaultColor() const { return m_cDefault; }
    const std::array<Color, 4>& MarkupColors() const { return m_arcMarkup; }
    std::vector<Color> MarkupColorList() const { return {m_arcMarkup.begin(), m_arcMarkup.end()}; }

    // --- events raised to the window ----------------------------------------------------
    // A button's colour for the text view's text colour command.
    std::function<void(Color)> applyTextColor;
    // The markup colours changed: the window redraws the four buttons.
    std::function<void()> markupColorsChanged;

    // --- button actions ---------------------------------------------------------------
    void cvColorDefault_Action();
    // Markup button 1..4 is index 0..3.
    void cvColor_Action(int index);
    // Runs the dialog window-modal over the editor window; after OK the four
    // colours are read back from the store and markupColorsChanged is raised.
    // True when the dialog was confirmed.
    bool btnColorArrow_Action(QWidget* editor);

private:
    Color m_cDefault{0x000000};
    std::array<Color, 4> m_arcMarkup;
};
