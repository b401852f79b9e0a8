#pragma once
// The standard edit keys pressed in turn on a text field that holds the keys
// (Select All, Copy, Cut, Paste twice, Undo, Redo, Undo), each with the
// field's text and the clipboard it must leave: "T" stands for the field's
// text at the start, and the field ends as it began.

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <string>

inline void pressEditKeysOn(QLineEdit* field, const std::string& what,
                            const std::function<void(Qt::Key, Qt::KeyboardModifiers)>& press,
                            const std::function<void(const std::string& step)>& alsoCheck = {})
{
    const Qt::KeyboardModifiers C = Qt::ControlModifier;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        const char* clipboard; // unchecked when null
    } steps[] = {
        {Qt::Key_A, C, "T", nullptr},       {Qt::Key_C, C, "T", "T"},     {Qt::Key_X, C, "", "T"},
        {Qt::Key_V, C, "T", "T"},           {Qt::Key_V, C, "TT", "T"},    {Qt::Key_Z, C, "T", nullptr},
        {Qt::Key_Z, C | Qt::ShiftModifier, "TT", nullptr}, {Qt::Key_Z, C, "T", nullptr},
    };
    const QString start = field->text();
    ASSERT_FALSE(start.isEmpty()) << what;
    const auto expand = [&](const char* pattern) { return QString::fromLatin1(pattern).replace("T", start); };
    for (const auto& s : steps) {
        const std::string step = what + " " + QKeySequence(s.key | s.modifiers).toString().toStdString();
        press(s.key, s.modifiers);
        EXPECT_EQ(field->text(), expand(s.text)) << step;
        if (s.clipboard) {
            EXPECT_EQ(QApplication::clipboard()->text(), expand(s.clipboard)) << step;
        }
        if (alsoCheck)
            alsoCheck(step);
    }
    EXPECT_EQ(field->text(), start) << what;
}
