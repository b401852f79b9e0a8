#pragma once
// The one spell checker of the process and the user's two lexicon files.
//
// At start-up the application hands in "user.tlx" and "ignore.tlx" of the
// user-data folder; the checker is made on first use and opens (or, when
// missing, creates) both. At close writeOutUserDictionary writes the open
// lexicons back; a run that never checked spelling writes nothing. A list
// that is no file, cannot be read or is no word list is never read whole nor
// overwritten: the words meant for it are kept in memory and written once
// the list can be used again (at a later word, or at close); until then they
// also wait in a file of the program's own (keepWordsIn).

#include "editor/spelling/SSCESpellChecker.h"
#include "textengine/core/FTSpellCheckWord.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <vector>

namespace SpellCheckUtilities {

// The shared checker, made (with the main lexicon and the two lexicon files)
// on the first call.
SSCESpellChecker& getSpellChecker();
// True once getSpellChecker has made the checker.
bool hasSpellChecker();

// Take effect only before the first getSpellChecker.
void setUserDictionary(const std::filesystem::path& file);
void setIgnoreDictionary(const std::filesystem::path& file);

// Learn Word and Ignore: the word is correct from now on. When its list
// could not be opened (no file, unreadable, not a word list) the word is
// kept in memory and the list tried again, now and at every later word;
// the first that fails in a run is said through the alert routine, with the
// file and why.
void learnWord(const Text& word);
void ignoreWord(const Text& word);

// Writes the user and then the ignore lexicon, each when it is open or when
// words kept in memory wait for it (its file is then tried once more);
// does nothing (and makes no checker) when no checker was made. A lexicon
// that cannot be written is reported through the alert routine, with why;
// its words are kept (see keepWordsIn) where the next start finds them.
void writeOutUserDictionary();

// Where the words learned (ignored) that their list cannot take wait from
// one run to the next: files of the program's own (the application puts
// them beside its settings), one word a line, each written whole or not at
// all. While a list cannot be used, every word learned (ignored) for it is
// written there at once, and a failed write at close puts there what it
// would lose: no quit (the menu's, a signal's, the desktop's logout) and no
// end of the process loses a word. Words found there now are added (the
// checker is then made) and written to their list when it can be used; the
// file goes once they are in it. What was found is said through the alert
// routine. Takes effect for the rest of the run (reset forgets it).
void keepWordsIn(const std::filesystem::path& learned, const std::filesystem::path& ignored);

// Where a failed write is reported: (message, explanation). By default the
// program's alert dialog.
void setAlertHandler(std::function<void(const QString& message, const QString& explanation)> handler);

// The misspelled words of one paragraph's text, in text order, as 1-based
// first and last positions; a word misspelled twice gives two ranges. Every
// word of the text (SpellingWords) is looked at.
std::vector<FTSpellCheckWord> misspelledWords(SSCEngine& engine, const Text& text);

// Forgets the checker and the lexicon files without writing anything, as if
// the process had just started. For a program that starts over (and tests).
void reset();

} // namespace SpellCheckUtilities
