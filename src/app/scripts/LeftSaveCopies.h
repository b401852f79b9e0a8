#pragma once
// The copies that saves which could not finish (a kill the program cannot
// catch, a power cut) left beside their scripts, holding the text they were
// writing: said when the script opens next, or at the next start, with the
// offer to open the copy in the script's place. The text it holds then
// shows as the script's, unsaved: a save puts it in the script's place (and
// removes the copy, as every save removes a dead write's copies); a copy
// the first save of a new script left opens as that script. Each copy
// is asked about once while the program runs; one left as it is stays, and
// is asked about again at the next start, until a save of its script
// removes it.

#include <QString>

#include <functional>

namespace LeftSaveCopies {

// The file opens: the copy to read in its place, or empty (none was left,
// or the user keeps the saved text). Asks, unless the copy was asked about
// already: one taken at the start opens without a question.
QString offerAtOpen(const QString& file);

// The start has opened its files: each copy left beside a script that no
// open asked about is said, and open is called with the scripts whose copy
// the user takes (offerAtOpen then gives it).
void offerAtStart(const std::function<void(const QString& script)>& open);

// Forgets the answers given (a test's fresh start).
void forgetAnswers();

} // namespace LeftSaveCopies
