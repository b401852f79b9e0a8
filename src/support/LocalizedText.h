#pragma once
// A user-facing text of the updater or the error reporter that a translation
// may replace. Each has a key made of its module or class name, a point and
// its constant's name ("UpdateWindow.kInstall") and an English default. The
// key is looked up in the application's installed translations (the part
// before the point is the translation context, the whole key the source
// text); where none answers, the English text is used.

#include <QString>

#include <initializer_list>

struct LocalizedText {
    const char* key;
    const char* english;

    // The text for the user's language.
    QString text() const;
    // The text with its first "%" replaced by the value.
    QString with(const QString& value) const;
    // The text with its "%" signs replaced by the values in turn (each
    // search starts after the value put in before).
    QString with(std::initializer_list<QString> values) const;
};
