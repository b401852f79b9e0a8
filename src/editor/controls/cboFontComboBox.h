#pragma once
// The editable font box: the fonts chosen most recently (shared by every font
// box through the settings keys "FontMRU_1".."FontMRU_5", newest first), a
// separator, then every installed font. A choice from the list, or a typed
// name on Return, Enter or loss of focus, becomes the font and is reported by
// FontChanged; a name no row holds is first put to the user. Writing Font
// from code only shows the name: no event, no change to the recent fonts.
// Names compare without regard to letter case.

#include <QComboBox>
#include <QStringList>
#include <functional>

class cboFontComboBox : public QComboBox {
public:
    explicit cboFontComboBox(QWidget* parent = nullptr);

    QString Font() const { return m_sFont; }
    // A name equal to the current one (case ignored) changes nothing.
    void setFont(const QString& name);
    using QComboBox::setFont;

    // After the user's font was accepted and the recent fonts updated.
    std::function<void()> FontChanged;
    // Escape in the box: the font shown goes back to the current one, nothing
    // changes, and this hands the keys back (the editor gives them to its text).
    std::function<void()> EscapePressed;

    // The settings key of a recent-font position (1..5).
    static std::string recentKey(int position);
    // The recent fonts as stored, newest first, empty keys skipped.
    static QStringList GetMostRecentlyUsed();
    // From now on every save of the settings merges the recent fonts with
    // the list the file holds then (another copy of the program may have
    // saved its own): this copy's choices of this session first, then the
    // file's, each name once, at most five. Every font box sets it up.
    static void MergeRecentFontsAtSave();

    // The index of the first row holding the name (case ignored); -1 for none.
    int FindListItem(const QString& name) const;
    // Selects the row holding the text (or none) and shows the text.
    void SetTextAndSelect(const QString& text);
    // Rebuilds the rows: recent fonts, a separator when there are any, the
    // installed fonts sorted without regard to case, each name once.
    void InitFontList();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Keys sent to the text field itself take the same way.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // True when the key was taken (Return or Enter with a new name).
    bool takeKey(QKeyEvent* event);
    void ProcessChange();
    void OnFontChanged();
    void AddMostRecentlyUsed(const QString& name);
    bool ShouldUseUnavailableFont();

    QString m_sFont;
    // Set while a change is processed: the question's dialog takes the focus,
    // and that loss of focus must not ask again.
    bool m_processing = false;
};
