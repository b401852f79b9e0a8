/*
 * Works out which writing systems a Hunspell dictionary covers, from the letters its affix file
 * lists and from its language tag, and decides by that set whether a word is the dictionary's to
 * judge. The affix text is gone through twice, first for its character set and then for its
 * letters, because the letters cannot be decoded before the set is known. Both sources add to one
 * set, so either is enough; when neither yields a script, the set stays empty and a word with any
 * letter in it can be judged.
 */
#include "editor/spelling/LexiconScripts.h"

#include "platform/system/RegularFile.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <utility>

namespace {

// An affix file is a few megabytes at most.
constexpr qint64 kMostAffixBytes = qint64(64) << 20;

// Letters of these three values are tied to no single writing system, so they cannot tell which
// dictionary a word belongs to.
bool isOwnScript(QChar::Script script)
{
    return script != QChar::Script_Common && script != QChar::Script_Inherited && script != QChar::Script_Unknown;
}

} // namespace

LexiconScripts LexiconScripts::ofHunspellDictionary(const QString& affixFile)
{
    QByteArray bytes;
    // A file that cannot be read is no failure here: the text stays empty and the name alone
    // decides, so en_US.aff gives the tag en_US and with it Latin.
    if (!RegularFile::read(affixFile, kMostAffixBytes, bytes))
        bytes.clear();
    return of(bytes, QFileInfo(affixFile).completeBaseName());
}

LexiconScripts LexiconScripts::of(const QByteArray& affixText, const QString& language)
{
    LexiconScripts scripts;
    const QList<QByteArray> lines = affixText.split('\n');
    bool utf8 = false;
    bool latin1 = false;
    // When several SET lines stand in the file the last one counts, and it holds for letter lines
    // above it too.
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("SET ") || line.startsWith("SET\t")) {
            const QByteArray name = line.mid(4).trimmed().toUpper();
            utf8 = name == "UTF-8";
            latin1 = name == "ISO8859-1" || name == "ISO-8859-1";
        }
    }
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        QByteArray letters;
        if (line.startsWith("TRY ") || line.startsWith("TRY\t"))
            letters = line.mid(4).trimmed();
        else if (line.startsWith("WORDCHARS ") || line.startsWith("WORDCHARS\t"))
            letters = line.mid(10).trimmed();
        else
            continue;
        if (utf8) {
            scripts.addLetters(QString::fromUtf8(letters));
        } else {
            // Of another eight-bit set only its ASCII letters are sure.
            QString known;
            for (const char byte : std::as_const(letters)) {
                // In ISO 8859-1 a byte equals its code point, so 0xE9 is é; in ISO 8859-5 the same
                // byte is щ, so it is dropped unless the set is known. The cast matters where char
                // is signed: 0xE9 would be negative and pass as ASCII.
                if (latin1 || static_cast<unsigned char>(byte) < 0x80)
                    known.append(QChar(static_cast<unsigned char>(byte)));
            }
            scripts.addLetters(known);
        }
    }
    scripts.addLanguage(language);
    return scripts;
}

void LexiconScripts::addLetters(const QString& letters)
{
    // toUcs4 joins surrogate pairs, so a letter beyond U+FFFF is looked up as one character and
    // not as two halves.
    for (const char32_t c : letters.toUcs4()) {
        if (QChar::isLetter(c) && isOwnScript(QChar::script(c)))
            m_scripts.insert(QChar::script(c));
    }
}

void LexiconScripts::addLanguage(const QString& language)
{
    if (language.isEmpty())
        return;
    const QLocale locale(language);
    // QLocale answers its default (C, written in Latin) for a tag it does not know.
    if (locale.language() == QLocale::C)
        return;
    // The locale's script and the character's script are separate Qt enumerations, so they are
    // paired by hand. A script missing here adds nothing, and the affix letters must then supply
    // it.
    static const std::pair<QLocale::Script, QChar::Script> kScripts[] = {
        {QLocale::LatinScript, QChar::Script_Latin},
        {QLocale::CyrillicScript, QChar::Script_Cyrillic},
        {QLocale::GreekScript, QChar::Script_Greek},
        {QLocale::ArabicScript, QChar::Script_Arabic},
        {QLocale::HebrewScript, QChar::Script_Hebrew},
        {QLocale::ArmenianScript, QChar::Script_Armenian},
        {QLocale::GeorgianScript, QChar::Script_Georgian},
        {QLocale::DevanagariScript, QChar::Script_Devanagari},
        {QLocale::BengaliScript, QChar::Script_Bengali},
        {QLocale::GurmukhiScript, QChar::Script_Gurmukhi},
        {QLocale::GujaratiScript, QChar::Script_Gujarati},
        {QLocale::TamilScript, QChar::Script_Tamil},
        {QLocale::TeluguScript, QChar::Script_Telugu},
        {QLocale::KannadaScript, QChar::Script_Kannada},
        {QLocale::MalayalamScript, QChar::Script_Malayalam},
        {QLocale::SinhalaScript, QChar::Script_Sinhala},
        {QLocale::ThaiScript, QChar::Script_Thai},
        {QLocale::LaoScript, QChar::Script_Lao},
        {QLocale::KhmerScript, QChar::Script_Khmer},
        {QLocale::TibetanScript, QChar::Script_Tibetan},
        {QLocale::EthiopicScript, QChar::Script_Ethiopic},
        {QLocale::KoreanScript, QChar::Script_Hangul},
        {QLocale::HanScript, QChar::Script_Han},
        {QLocale::SimplifiedHanScript, QChar::Script_Han},
        {QLocale::TraditionalHanScript, QChar::Script_Han},
    };
    const QLocale::Script script = locale.script();
    if (script == QLocale::JapaneseScript) {
        // Japanese is written in three scripts at once, which the one-to-one table cannot express.
        m_scripts.insert({QChar::Script_Han, QChar::Script_Hiragana, QChar::Script_Katakana});
        return;
    }
    for (const auto& [localeScript, charScript] : kScripts) {
        if (localeScript == script)
            m_scripts.insert(charScript);
    }
}

bool LexiconScripts::canJudge(const Text& word) const
{
    // Digits, number separators and signs of every script are no letters: a
    // number (١٢, ۱۴۰۳, 1٬299, ፲፪) is nobody's to mark.
    for (const char32_t c : word) {
        if (!QChar::isLetter(c))
            continue;
        if (m_scripts.empty())
            return true;
        const QChar::Script script = QChar::script(c);
        // One matching letter is enough: with Latin alone in the set, a word mixing Latin and
        // Greek letters is judged, a wholly Greek one is not.
        if (isOwnScript(script) && writes(script))
            return true;
    }
    return false;
}
