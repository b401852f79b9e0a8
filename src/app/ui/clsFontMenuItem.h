#pragma once
// One entry of the Format > Font menu: its text is a font name, and choosing
// it applies that font in the current script editor through formatFontAction.
// The entry starts disabled; the script editor window enables the entries on
// its menu-enabling pass.

#include <QAction>
#include <functional>

class clsFontMenuItem : public QAction {
    Q_OBJECT
public:
    explicit clsFontMenuItem(const QString& fontName, QObject* parent = nullptr);

    // The font name exactly as given (the shown text escapes "&").
    QString fontName() const { return m_fontName; }

    // Applies the font in the current script editor; empty means nobody listens.
    std::function<void(const QString&)> formatFontAction;

    // Chosen: applies the font; returns false (the command travels on).
    virtual bool Event_Action();

private:
    QString m_fontName;
};
