#pragma once
// The scripts a dictionary writes, so that it judges only words it can: a
// Hunspell dictionary says its letters in its affix file (TRY, the letters
// its suggestions try, and WORDCHARS, what else its words hold) and its
// language in its name ("en_US"). A word none of whose letters is of those
// scripts (Greek, Hindi or Japanese to an English dictionary) is no word of
// that dictionary's to mark.

#include "platform/text/Text.h"

#include <QChar>
#include <QString>
#include <set>

class LexiconScripts {
public:
    LexiconScripts() = default;

    // The scripts of the dictionary whose affix file this is (it is read, as a
    // regular file and bounded, for TRY and WORDCHARS).
    static LexiconScripts ofHunspellDictionary(const QString& affixFile);
    // From the affix file's text and the dictionary's language tag.
    static LexiconScripts of(const QByteArray& affixText, const QString& language);

    bool writes(QChar::Script script) const { return m_scripts.count(script) != 0; }
    bool empty() const { return m_scripts.empty(); }
    // True when a letter of the word is of a script the dictionary writes (any
    // letter while the dictionary said no script); a word without a letter
    // (digits, number separators and signs of any script) is never judged.
    bool canJudge(const Text& word) const;

private:
    void addLetters(const QString& letters);
    void addLanguage(const QString& language);

    std::set<QChar::Script> m_scripts;
};
