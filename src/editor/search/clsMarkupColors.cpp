#include "editor/search/clsMarkupColors.h"

#include "app/settings/ZRB_Preferences.h"
#include "editor/search/winScriptMarkupColor.h"

#include <QPointer>
#include <QWidget>

std::array<Color, 4> clsMarkupColors::KeyDefaults()
{
    return {Color(0xFF0000), Color(0x000000), Color(0x00FF00), Color(0xFFFF00)};
}

std::array<Color, 4> clsMarkupColors::BuiltInColors()
{
    // The keys' own defaults: the buttons and the dialog show one order.
    return KeyDefaults();
}

std::string clsMarkupColors::Key(int index) { return "Markup" + std::to_string(index + 1); }

bool clsMarkupColors::AnyStored()
{
    // The store answers a read with the default when the key holds no
    // colour: two reads with different defaults agree only on a stored one.
    const Color a(0x000000, 255);
    const Color b(0xFFFFFF, 255);
    for (int i = 0; i < 4; ++i)
        if (ZRB_Preferences::ColorValue(Key(i), a) == ZRB_Preferences::ColorValue(Key(i), b))
            return true;
    return false;
}

std::array<Color, 4> clsMarkupColors::StoredColors()
{
    std::array<Color, 4> colours = KeyDefaults();
    for (int i = 0; i < 4; ++i)
        colours[i] = ZRB_Preferences::ColorValue(Key(i), colours[i]);
    return colours;
}

QPoint clsMarkupColors::DialogPosition(const QRect& editor)
{
    return {editor.left() + editor.width() / 2 - winScriptMarkupColor::kWidth / 2, editor.top() + 50};
}

clsMarkupColors::clsMarkupColors() : m_arcMarkup(AnyStored() ? StoredColors() : BuiltInColors()) {}

void clsMarkupColors::cvColorDefault_Action()
{
    if (applyTextColor)
        applyTextColor(m_cDefault);
}

void clsMarkupColors::cvColor_Action(int index)
{
    if (applyTextColor && index >= 0 && index < 4)
        applyTextColor(m_arcMarkup[static_cast<std::size_t>(index)]);
}

bool clsMarkupColors::btnColorArrow_Action(QWidget* editor)
{
    const QPointer<QWidget> window(editor);
    QPointer<winScriptMarkupColor> dialog = new winScriptMarkupColor(editor);
    if (editor)
        dialog->move(DialogPosition(QRect(editor->pos(), editor->size())));
    dialog->exec();
    // The editor window (and with it this object) may have gone while the
    // dialog ran: then nothing is touched.
    if (editor && !window)
        return false;
    const bool confirmed = dialog && !dialog->Cancelled();
    delete dialog;
    if (!confirmed)
        return false;
    m_arcMarkup = StoredColors();
    if (markupColorsChanged)
        markupColorsChanged();
    return true;
}
