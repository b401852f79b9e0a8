/*
 * Checks words against a Hunspell dictionary, called the main lexicon, and against word lists held
 * in memory under ids. Words of the lists are also added to the loaded dictionary; removing some
 * only sets a stale flag, and the next check or suggestion that needs the dictionary loads it
 * afresh and adds the remaining words again. A word is looked up in the lists first and then in
 * the dictionary, and it passes when no dictionary is open or the open one cannot judge it. Lists
 * reach the disk only through SyncLex.
 */
#include "editor/spelling/SSCEngine.h"

#include "editor/spelling/SpellingWords.h"
#include "platform/system/RegularFile.h"
#include "textengine/core/FTUtilities.h"

#include <QChar>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <hunspell.hxx>

namespace {

// The most a user's word list holds: words one to a line, far more than a
// person adds in a lifetime.
constexpr qint64 kMostLexiconBytes = qint64(64) << 20;

bool isWordCharacter(char32_t c)
{
    if (QChar::isLetterOrNumber(c))
        return true;
    // Combining marks count as part of the word, so an e followed by the separate accent U+0301
    // keeps its accent when it stands at the end.
    const auto category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The word without the punctuation and symbols around it; prefix and suffix
// receive how many characters were cut at each end.
Text coreOf(const Text& word, size_t* prefix = nullptr, size_t* suffix = nullptr)
{
    size_t begin = 0;
    size_t end = word.size();
    // Only the ends are cut: "(don't)." gives the core don't with a prefix of 1 and a suffix of 2,
    // and the apostrophe inside stays. For a word of punctuation alone this loop runs to the end,
    // so the core is empty, the prefix is the whole length and the suffix is 0.
    while (begin < end && !isWordCharacter(word[begin]))
        ++begin;
    while (end > begin && !isWordCharacter(word[end - 1]))
        --end;
    if (prefix)
        *prefix = begin;
    if (suffix)
        *suffix = word.size() - end;
    return word.substr(begin, end - begin);
}

bool isStorableWord(const Text& word)
{
    if (word.empty())
        return false;
    // A list is saved one word to a line and handed out with a zero after each word, so a line
    // feed or a zero inside a word would split it in two on the way back.
    for (char32_t c : word) {
        if (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029)
            return false;
    }
    return true;
}

bool isAllLower(const Text& word) { return TextUtil::lower(word) == word; }

} // namespace

SSCEngine::SSCEngine() { ++s_lexiconChanges; }
SSCEngine::~SSCEngine() { ++s_lexiconChanges; }

SSCEngine::Lexicon* SSCEngine::lexicon(int32_t lexId)
{
    // The main lexicon answers null like an unknown id, which keeps the list operations away from
    // it. Callers that need to tell the two apart compare the id with m_mainId.
    if (lexId < 0 || lexId == m_mainId)
        return nullptr;
    auto it = m_lexicons.find(lexId);
    return it == m_lexicons.end() ? nullptr : &it->second;
}

int32_t SSCEngine::addLexicon(Lexicon lexicon)
{
    // Lists and the main lexicon share this counter and it only goes up, so the id of a closed
    // lexicon does not come to name another one.
    const int32_t id = m_nextId++;
    // The words must be read before the move below empties the lexicon.
    for (const Text& word : lexicon.words)
        addToMain(word);
    m_lexicons.emplace(id, std::move(lexicon));
    return id;
}

int32_t SSCEngine::OpenLex(const QString& name)
{
    ++s_lexiconChanges;
    if (name != QLatin1String(kMainLexiconName))
        return SSCE_UNKNOWN_LEX_ERR;
    // A second open answers the id already given out and loads nothing.
    if (m_main)
        return m_mainId;
    QString aff = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("hunspell/en_US.aff"));
    // A desktop whose data folders leave out the system's still has Debian's dictionary.
    if (aff.isEmpty() && QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.aff")))
        aff = QStringLiteral("/usr/share/hunspell/en_US.aff");
    if (aff.isEmpty())
        return SSCE_UNKNOWN_LEX_ERR;
    // The word file must stand beside the affix file under the same base name: cutting the four
    // characters of .aff turns en_US.aff into en_US.dic.
    const QString dic = aff.left(aff.size() - 4) + QStringLiteral(".dic");
    // Hunspell reads both by name: only regular files go to it (a FIFO at
    // the name in the user's data folder would hold its read for ever).
    if (RegularFile::kindAt(aff) != RegularFile::Kind::Regular || RegularFile::kindAt(dic) != RegularFile::Kind::Regular)
        return SSCE_UNKNOWN_LEX_ERR;
    m_mainAff = aff;
    m_mainDic = dic;
    m_main = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    m_mainScripts = LexiconScripts::ofHunspellDictionary(aff);
    const std::string encoding = m_main->get_dict_encoding();
    // encode and decode go by this flag, so it must be set before the loop below adds any word.
    m_mainUtf8 = QString::fromStdString(encoding).compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    m_mainId = m_nextId++;
    // Lists opened before the dictionary could not pass their words on, since addToMain does
    // nothing without one; they are added now.
    for (const auto& [id, lex] : m_lexicons) {
        for (const Text& word : lex.words)
            addToMain(word);
    }
    // The dictionary was just loaded and filled from the lists as they are, so earlier removals
    // need no further reload.
    m_mainStale = false;
    return m_mainId;
}

int32_t SSCEngine::OpenLex(const QString& fileShellPath, int32_t /*memBudget*/)
{
    ++s_lexiconChanges;
    // Only a regular file is read: a FIFO or a device at a lexicon's name
    // (or a link to one) would hold the spell check, and the window with
    // it, in its read for ever; also one put there after the name was
    // looked at. A word list larger than any person's is not read either.
    QByteArray bytes;
    RegularFile::Refusal refusal;
    // Cleared first, so that the reason for an earlier failure does not outlast an open that
    // works.
    m_fileProblem.clear();
    if (fileShellPath.isEmpty()) {
        m_fileProblem = QStringLiteral("no file was named");
        return SSCE_FILE_OPEN_ERR;
    }
    if (!RegularFile::read(fileShellPath, kMostLexiconBytes, bytes, &refusal)) {
        m_fileProblem = refusal.of(QStringLiteral("it"));
        return SSCE_FILE_OPEN_ERR;
    }
    // Left in place, the byte order mark would become part of the first word.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const std::string_view view(bytes.constData(), static_cast<size_t>(bytes.size()));
    // A zero byte is valid UTF-8, so it is looked for separately; GetLex uses that character as
    // the end of a word.
    if (!TextUtil::isValidUtf8(view) || view.find('\0') != std::string_view::npos) {
        m_fileProblem = QStringLiteral("it is no word list: it holds data that is not UTF-8 text");
        return SSCE_FILE_FORMAT_ERR;
    }
    Lexicon lex;
    lex.path = fileShellPath;
    const Text all = TextUtil::fromUtf8(view);
    size_t start = 0;
    // The loop also runs when start equals the size, which covers an empty file and a text ending
    // in a line feed. For one letter and a line feed, start goes from 0 to 2; the last pass yields
    // an empty word, which is not stored, and then start is 3.
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == Text::npos)
            end = all.size();
        const Text word = TextUtil::trim(all.substr(start, end - start));
        // The index refuses repeats, while the vector keeps the order of first appearance, so
        // saving writes the words back in the order they were read.
        if (isStorableWord(word) && lex.index.insert(word).second)
            lex.words.push_back(word);
        start = end + 1;
    }
    return addLexicon(std::move(lex));
}

int32_t SSCEngine::CreateLex(const QString& shellPath, int32_t lang)
{
    ++s_lexiconChanges;
    Lexicon lex;
    // The path is only remembered; no file is touched before SyncLex.
    lex.path = shellPath;
    lex.lang = lang;
    return addLexicon(std::move(lex));
}

int32_t SSCEngine::CloseLex(int32_t lexId)
{
    ++s_lexiconChanges;
    // m_mainId is -1 while no main lexicon is open, so without the first test an id of -1 would
    // count as the main lexicon.
    if (lexId >= 0 && lexId == m_mainId) {
        // The word lists stay open. Until the main lexicon is opened again, isCorrect passes every
        // word.
        m_main.reset();
        m_mainScripts = LexiconScripts();
        m_mainId = -1;
        return SSCE_OK_RSLT;
    }
    Lexicon* lex = lexicon(lexId);
    if (!lex)
        return SSCE_BAD_LEX_ID_ERR;
    // The loaded dictionary still knows the closed list's words, and another open list may share
    // some of them. The reload settles both; a list without words calls for none, but a mark set
    // earlier is kept.
    m_mainStale = m_mainStale || !lex->words.empty();
    m_lexicons.erase(lexId);
    return SSCE_OK_RSLT;
}

int32_t SSCEngine::SyncLex(int32_t lexId)
{
    Lexicon* lex = lexicon(lexId);
    if (!lex)
        return lexId == m_mainId && lexId >= 0 ? SSCE_READ_ONLY_LEX_ERR : SSCE_BAD_LEX_ID_ERR;
    m_fileProblem.clear();
    // A lexicon without a path lives in memory only, so there is nothing to write and that counts
    // as success.
    if (lex->path.isEmpty())
        return SSCE_OK_RSLT;
    // What is no regular file is not replaced by one (a FIFO, a folder or a
    // device someone put there is theirs).
    const RegularFile::Kind kind = RegularFile::kindAt(lex->path);
    if (kind != RegularFile::Kind::Regular && kind != RegularFile::Kind::Missing) {
        m_fileProblem = QStringLiteral("it is %1, not a regular file").arg(RegularFile::kindWords(kind));
        return SSCE_FILE_WRITE_ERR;
    }
    std::string bytes;
    for (const Text& word : lex->words) {
        bytes += TextUtil::toUtf8(word);
        bytes += '\n';
    }
    // QSaveFile writes to a temporary file and puts it in place of the old one only at commit, so
    // a failure on the way leaves the earlier list as it was.
    QSaveFile file(lex->path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_fileProblem = file.errorString();
        return SSCE_FILE_WRITE_ERR;
    }
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        m_fileProblem = file.errorString();
        file.cancelWriting();
        return SSCE_FILE_WRITE_ERR;
    }
    if (!file.commit()) {
        m_fileProblem = file.errorString();
        return SSCE_FILE_WRITE_ERR;
    }
    return SSCE_OK_RSLT;
}

int32_t SSCEngine::AddToLex(int32_t lexId, const Text& word, int32_t /*action*/, const Text& /*otherWord*/)
{
    ++s_lexiconChanges;
    Lexicon* lex = lexicon(lexId);
    if (!lex)
        return lexId == m_mainId && lexId >= 0 ? SSCE_READ_ONLY_LEX_ERR : SSCE_BAD_LEX_ID_ERR;
    // Words are stored in the same trimmed form in which they are checked: "hello," is kept as
    // hello. Punctuation alone leaves an empty core and is refused as invalid.
    const Text core = coreOf(word);
    if (!isStorableWord(core))
        return SSCE_INVALID_WORD_ERR;
    // A word already in the list is a success that changes nothing.
    if (lex->index.insert(core).second) {
        lex->words.push_back(core);
        addToMain(core);
    }
    return SSCE_OK_RSLT;
}

int32_t SSCEngine::DelFromLex(int32_t lexId, const Text& word)
{
    ++s_lexiconChanges;
    Lexicon* lex = lexicon(lexId);
    if (!lex)
        return SSCE_BAD_LEX_ID_ERR;
    const Text core = coreOf(word);
    // Deleting a word the list does not hold is no error and causes no reload.
    if (lex->index.erase(core) == 0)
        return SSCE_OK_RSLT;
    // The index answers lookups and the vector is what gets saved, so a word has to leave both.
    // Gone from the index alone, it would return with the next load of the file.
    std::erase(lex->words, core);
    m_mainStale = true;
    return SSCE_OK_RSLT;
}

int32_t SSCEngine::ClearLex(int32_t lexId)
{
    ++s_lexiconChanges;
    Lexicon* lex = lexicon(lexId);
    if (!lex)
        return SSCE_BAD_LEX_ID_ERR;
    m_mainStale = m_mainStale || !lex->words.empty();
    lex->words.clear();
    lex->index.clear();
    return SSCE_OK_RSLT;
}

int32_t SSCEngine::GetLex(int32_t lexId, Text& lexBfr)
{
    Lexicon* lex = lexicon(lexId);
    if (!lex)
        return SSCE_BAD_LEX_ID_ERR;
    // On a bad id the buffer keeps its old content; from here on that content is replaced.
    lexBfr.clear();
    for (const Text& word : lex->words) {
        lexBfr += word;
        lexBfr += U'\0';
    }
    // The answer is the number of words, not of characters; the text holds one zero for each of
    // them, after the last word too.
    return static_cast<int32_t>(lex->words.size());
}

// Both compression calls refuse at once and leave errLine as the caller set it.
int32_t SSCEngine::CompressLexInit(const QString&, const QString&, int32_t, int32_t&) { return SSCE_UNSUPPORTED_ERR; }

int32_t SSCEngine::CompressLexFile(const QString&, int32_t&) { return SSCE_UNSUPPORTED_ERR; }

// --- checking -------------------------------------------------------------------

bool SSCEngine::inWordLexicons(const Text& core) const
{
    // A list holding house accepts House and HOUSE as well, through the lowered form. One holding
    // Paris accepts neither paris nor PARIS, because stored words are never lowered for the
    // comparison.
    const Text lowered = TextUtil::lower(core);
    for (const auto& [id, lex] : m_lexicons) {
        if (lex.index.count(core))
            return true;
        // A word learned in lower case covers its capitalised forms.
        if (lowered != core && lex.index.count(lowered) && isAllLower(lowered))
            return true;
    }
    return false;
}

bool SSCEngine::isCorrect(const Text& core)
{
    // An empty core comes from punctuation alone and is never an error. The lists are asked before
    // the dictionary, so a learned word passes even in a script or encoding the dictionary does
    // not cover.
    if (core.empty() || inWordLexicons(core))
        return true;
    // The reload has to come before spell, or a word just removed from a list would still be
    // accepted by the dictionary in memory.
    reloadMainIfStale();
    if (!m_main)
        return true;
    // A word of a script the dictionary does not write is not its to judge.
    if (!m_mainScripts.canJudge(core))
        return true;
    const auto bytes = encode(core);
    if (!bytes)
        return true;  // the dictionary cannot even spell it: not its to judge
    return m_main->spell(*bytes);
}

int32_t SSCEngine::CheckWord(const Text& word, Text& otherWord)
{
    otherWord.clear();
    return isCorrect(coreOf(word)) ? SSCE_OK_RSLT : SSCE_MISSPELLED_WORD_RSLT;
}

int32_t SSCEngine::CheckString(const Text& str, int32_t& cursor, Text& errWord, Text& otherWord)
{
    otherWord.clear();
    const size_t length = str.size();
    // A negative cursor starts at the beginning and one past the end is pulled back to it, which
    // keeps substr in range.
    const size_t from = cursor < 0 ? 0 : std::min(static_cast<size_t>(cursor), length);
    const Text rest = str.substr(from);
    for (const SpellingWords::Word& word : SpellingWords::wordsOf(rest)) {
        Text found = rest.substr(word.start, word.length);
        if (!isCorrect(coreOf(found))) {
            // Word positions count from the cut, so the offset is added back: a search from 10
            // that finds a word at 5 sets the cursor to 15. That is the start of the misspelled
            // word, so a caller going on must first move past it.
            cursor = static_cast<int32_t>(from + word.start);
            // Only the trimmed core was judged, but the caller gets the word as it stands in the
            // text.
            errWord = std::move(found);
            return SSCE_MISSPELLED_WORD_RSLT;
        }
    }
    cursor = static_cast<int32_t>(length);
    return SSCE_END_OF_TEXT_RSLT;
}

int32_t SSCEngine::Suggest(const Text& word, int32_t depth, std::shared_ptr<SSCESuggestionList>& suggestions)
{
    reloadMainIfStale();
    // Without a dictionary the caller gets a null list, whereas a word with no suggestions gives
    // an empty one; the count is 0 in both cases.
    if (!m_main) {
        suggestions.reset();
        return 0;
    }
    size_t prefix = 0;
    size_t suffix = 0;
    const Text core = coreOf(word, &prefix, &suffix);
    std::vector<Text> words;
    const auto bytes = encode(core);
    if (!core.empty() && bytes) {
        // The punctuation cut from the word is put back around each suggestion, so for "(helo)"
        // the offer hello becomes "(hello)" and can replace the word as it stands.
        const Text before = word.substr(0, prefix);
        const Text after = word.substr(word.size() - suffix);
        for (const std::string& s : m_main->suggest(*bytes)) {
            // A negative depth sets no limit, and a depth of 0 gives an empty list.
            if (depth >= 0 && static_cast<int32_t>(words.size()) >= depth)
                break;
            words.push_back(before + decode(s) + after);
        }
    }
    suggestions = std::make_shared<SSCESuggestionList>(std::move(words));
    return suggestions->count();
}

// --- the main lexicon's run-time words ---------------------------------------------

void SSCEngine::addToMain(const Text& word)
{
    if (!m_main)
        return;
    // A word the dictionary's encoding cannot hold is left out here, yet it still passes a check
    // because inWordLexicons finds it.
    if (const auto bytes = encode(word))
        m_main->add(*bytes);
}

void SSCEngine::reloadMainIfStale()
{
    if (!m_mainStale || !m_main)
        return;
    // Cleared before the files are looked at, so when they are no longer regular the look is not
    // repeated for every word, only after the next removal.
    m_mainStale = false;
    // No longer regular files (replaced meanwhile): the lexicon in memory stays.
    if (RegularFile::kindAt(m_mainAff) != RegularFile::Kind::Regular ||
        RegularFile::kindAt(m_mainDic) != RegularFile::Kind::Regular)
        return;
    m_main = std::make_unique<Hunspell>(QFile::encodeName(m_mainAff).constData(),
                                        QFile::encodeName(m_mainDic).constData());
    // A freshly loaded dictionary knows none of the added words, so those of every open list go in
    // again; removed words are in no list any more and stay out.
    for (const auto& [id, lex] : m_lexicons) {
        for (const Text& w : lex.words)
            addToMain(w);
    }
}

std::optional<std::string> SSCEngine::encode(const Text& word) const
{
    if (m_mainUtf8)
        return TextUtil::toUtf8(word);
    std::string out;
    out.reserve(word.size());
    for (char32_t c : word) {
        // Here a character becomes the byte of the same value: é, U+00E9, is stored as 0xE9, while
        // the Greek α, U+03B1, does not fit in a byte and the whole word gets no encoding.
        if (c > 0xFF)
            return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

Text SSCEngine::decode(const std::string& bytes) const
{
    // The choice must match the one in encode, as suggestions come back in the same bytes the word
    // went out in.
    return m_mainUtf8 ? TextUtil::fromUtf8(bytes) : TextUtil::fromLatin1(bytes);
}
