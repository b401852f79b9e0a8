#include "app/scripts/clsScript.h"

#include "app/convert/mScriptUtil.h"
#include "app/convert/WordConversion.h"
#include "app/convert/winWordConversion.h"
#include "app/files/ImageFileTypes.h"
#include "app/files/ImportFileTypes.h"
#include "app/files/VelorinFileTypes.h"
#include "app/recents/mRecents.h"
#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/IScriptEditorWindow.h"
#include "app/scripts/LeftSaveCopies.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptLoad.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScriptManager.h"
#include "app/settings/mPreferences.h"
#include "app/ui/ZRB.h"
#include "app/ui/ZRB_Debug.h"
#include "platform/system/LinkChain.h"
#include "platform/system/RegularFile.h"
#include "platform/system/WorkPulse.h"
#include "textengine/document/FTDocument.h"
#include "textengine/document/FTLoadWatch.h"
#include "textengine/items/FTItemKind.h"
#include "textengine/items/FTPicture.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>

#include <sys/stat.h>

namespace {

const QString kUnrecognizedOpen = QStringLiteral("Unable to open the selected file. It is in an unrecognized format.");
const QString kUnrecognizedImport = QStringLiteral("Unable to import the selected file. It is in an unrecognized format.");

void caution(const QString& message)
{
    ScriptDialogs::alert(ZRB::Caution, message, QString(), QString(), QString(), QString());
}

void wordAlert(const QString& message, const QString& explanation)
{
    ScriptDialogs::alert(ZRB::Caution, message, explanation, QString(), QString(), QString());
}

// The file's name in quotes; a path without one (a folder named with its
// closing slash) whole.
QString quoted(const QString& file)
{
    const QString name = QFileInfo(file).fileName();
    return QStringLiteral("\u201C") + (name.isEmpty() ? QDir::toNativeSeparators(file) : name) + QStringLiteral("\u201D");
}

// The whole path in quotes, without a closing slash: what names something
// that is no file (a folder, a pipe, a device), however it was typed.
QString quotedPath(const QString& file)
{
    return QStringLiteral("\u201C") + QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(file).absoluteFilePath())) +
           QStringLiteral("\u201D");
}

// Says why what is named is no file to open or import ("open", "import"):
// a folder, or something that is there but no regular file (a pipe, a
// device, a socket), which is never read (a pipe would wait for a writer, a
// device might never end). False: a regular file, or nothing there.
bool toldNoFile(const QString& file, const char* verb)
{
    const QFileInfo info(file);
    if (info.isDir()) {
        caution(QStringLiteral("Unable to %1 %2: it is a folder, not a file.").arg(QLatin1String(verb), quotedPath(file)));
        return true;
    }
    if (info.exists() && !info.isFile()) {
        caution(QStringLiteral("Unable to %1 %2: it is not a regular file.").arg(QLatin1String(verb), quotedPath(file)));
        return true;
    }
    return false;
}

bool isScriptFile(const QString& file)
{
    const QString kind = mScriptUtil::GetFileTypeExtension(file).toLower();
    return kind == QLatin1String("vl4s") || kind == QLatin1String("vl5s");
}

// Tells why a file that was not read could not be: the load's outcome.
// Nothing is told when the user cancelled. The progress window closes first.
void tellLoadFailed(ScriptLoad::Outcome outcome, ScriptLoad& load, const QString& file)
{
    if (outcome == ScriptLoad::Outcome::Done || outcome == ScriptLoad::Outcome::Cancelled)
        return;
    load.finish();
    switch (outcome) {
    case ScriptLoad::Outcome::Done:
    case ScriptLoad::Outcome::Cancelled:
        return;
    case ScriptLoad::Outcome::OutOfMemory:
        caution(QStringLiteral("Unable to open %1: there is not enough memory to load it.").arg(quoted(file)));
        return;
    case ScriptLoad::Outcome::Failed:
        // A file its kind refuses is named as its import was ever named;
        // a script is opened.
        caution(QStringLiteral("Unable to %1 %2: %3.")
                    .arg(load.refusedByBounds() && !isScriptFile(file) ? QStringLiteral("import") : QStringLiteral("open"),
                         quoted(file), load.errorString()));
        return;
    }
}

qsizetype longestParagraph(const FTDocument& doc);

// Whether a script's text loads, read into a document of its own: a revert
// checks the file so, before it replaces the editor's unsaved text. Runs
// under the load's progress, which may cancel it.
ScriptLoad::Outcome loadsAsDocument(ScriptLoad& load, std::string_view xml, qsizetype& longest)
{
    longest = 0;
    FormattedText view;
    auto doc = std::make_shared<FTDocument>(&view);
    view.setDoc(doc);
    // The document's own timers stay off while it is half-built.
    doc->releaseThreads();
    return load.run(
        [&] {
            doc->setXML(xml);
            longest = longestParagraph(*doc);
        },
        true, QString());
}

bool containsNoCase(const QByteArray& bytes, QByteArrayView needle)
{
    // Without a lowered copy of a file that may be hundreds of megabytes.
    const qsizetype n = needle.size();
    for (qsizetype i = 0; i + n <= bytes.size(); ++i) {
        if ((bytes[i] | 0x20) != needle[0])
            continue;
        if (QByteArrayView(bytes.constData() + i, n).compare(needle, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The same over a file's slices, also where the needle spans two of them.
bool containsNoCase(const ScriptLoad::Slices& slices, QByteArrayView needle)
{
    const qsizetype reach = needle.size() - 1;
    QByteArray seam;  // the last bytes before the slice, where a needle across the seam starts
    for (const QByteArray& slice : slices) {
        if (!seam.isEmpty() && containsNoCase(seam + slice.first(std::min(reach, slice.size())), needle))
            return true;
        if (containsNoCase(slice, needle))
            return true;
        seam = slice.size() >= reach ? slice.last(reach) : (seam + slice).right(reach);
        WorkPulse::tick(WorkPulse::BigStep);
    }
    return false;
}

// The first bytes of a file's slices, at most 'most' of them.
QByteArray headOf(const ScriptLoad::Slices& slices, qsizetype most)
{
    QByteArray head;
    for (const QByteArray& slice : slices) {
        if (head.size() >= most)
            break;
        head += slice.first(std::min(slice.size(), most - head.size()));
    }
    return head;
}

// Takes n bytes off the start of the slices.
void dropFront(ScriptLoad::Slices& slices, qsizetype n)
{
    while (n > 0 && !slices.empty()) {
        const qsizetype here = std::min(n, slices.front().size());
        slices.front().remove(0, here);
        n -= here;
        if (slices.front().isEmpty())
            slices.pop_front();
    }
}

// The slices as one block for a reader, the event loop running meanwhile
// (a long file's copy takes a while) and Cancel offered.
ScriptLoad::Outcome joinLive(ScriptLoad& load, ScriptLoad::Slices& slices, QByteArray& bytes)
{
    const ScriptLoad::Outcome ran = load.run(
        [&] {
            if (ScriptLoad::join(slices, bytes) == ScriptLoad::Outcome::OutOfMemory)
                throw std::bad_alloc();
        },
        true, QString());
    if (ran != ScriptLoad::Outcome::Done) {
        slices.clear();
        bytes = QByteArray();
    }
    return ran;
}

// How the first bytes of a file start: "{\rtf" (after white space or a
// byte order mark) is RTF; anything else before it is not; bytes that end
// before that is known (white space alone, "{\rt") leave it open.
enum class RtfStart { Rtf, NotRtf, Open };

RtfStart rtfStartOf(QByteArrayView view)
{
    static constexpr QByteArrayView kBom("\xEF\xBB\xBF");
    static constexpr QByteArrayView kStart("{\\rtf");
    if (view.size() < kBom.size() && kBom.startsWith(view))
        return RtfStart::Open;
    if (view.startsWith(kBom))
        view = view.sliced(kBom.size());
    while (!view.isEmpty() && (view.front() == ' ' || view.front() == '\t' || view.front() == '\r' || view.front() == '\n'))
        view = view.sliced(1);
    const qsizetype n = std::min(view.size(), kStart.size());
    if (view.first(n).compare(kStart.first(n), Qt::CaseInsensitive) != 0)
        return RtfStart::NotRtf;
    return n == kStart.size() ? RtfStart::Rtf : RtfStart::Open;
}

bool looksLikeRtf(QByteArrayView view) { return rtfStartOf(view) == RtfStart::Rtf; }

// Text with a NUL byte in its first 64 KB, unless a UTF-16 or UTF-32 byte
// order mark explains it, is a program or other binary data, not text.
bool looksBinary(QByteArrayView head)
{
    head = head.first(std::min<qsizetype>(head.size(), 64 * 1024));
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return false;
    return head.contains('\0');
}

bool looksBinary(const ScriptLoad::Slices& slices) { return looksBinary(headOf(slices, 64 * 1024)); }

bool isWordDocument(const QString& file)
{
    const QString kind = mScriptUtil::GetFileTypeExtension(file).toLower();
    return kind == QLatin1String("doc") || kind == QLatin1String("docx");
}

// What a file of the kind its ending gives may be ("rtf", "vl5s", anything
// else a text), judged before it is read whole: its size, and binary data
// in its first bytes. An RTF file may hold binary pictures (\bin), but
// nothing before its header: a file named ".rtf" that does not start as one
// is refused from its first bytes, like binary data (the first bytes of a
// file that holds more than white space before them decide it).
ScriptLoad::Bounds boundsOf(const QString& extension)
{
    const QString kind = extension.toLower();
    ScriptLoad::Bounds bounds;
    if (kind == QLatin1String("rtf")) {
        bounds.maxBytes = clsScript::kMaxRtfFileBytes;
        bounds.kind = QStringLiteral("an RTF file");
        bounds.headCheck = [](QByteArrayView head) {
            return rtfStartOf(head) == RtfStart::NotRtf ? QStringLiteral("is not an RTF file") : QString();
        };
        return bounds;
    }
    const bool script = kind == QLatin1String("vl4s") || kind == QLatin1String("vl5s");
    bounds.maxBytes = script ? clsScript::kMaxScriptFileBytes : clsScript::kMaxTextFileBytes;
    bounds.kind = script ? QStringLiteral("a script") : QStringLiteral("a text file");
    bounds.headCheck = [](QByteArrayView head) {
        return looksBinary(head) ? QStringLiteral("holds binary data, not text") : QString();
    };
    return bounds;
}

// The bytes at the end of well-formed UTF-8 cut off in the middle of a
// character: the start of one whose sequence runs past the end (0 when none).
size_t unfinishedCharacter(std::string_view bytes)
{
    for (size_t back = 1; back <= std::min<size_t>(3, bytes.size()); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80)
            continue;  // inside a character: its first byte is further back
        const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

std::string_view viewOf(const QByteArray& bytes) { return std::string_view(bytes.constData(), size_t(bytes.size())); }

// Decodes a text file's slices (as TextUtil::fromFileBytes reads the whole
// bytes) into UTF-8, in place. Well-formed UTF-8 stays as it is (after any
// byte order mark); anything else is converted a slice at a time, each
// slice's bytes let go as its text takes their place. A slice of UTF-8 may
// end inside a character, which the next one finishes; a slice may end up
// empty. The event loop runs between slices.
void decodeText(ScriptLoad::Slices& slices)
{
    using namespace std::string_view_literals;
    const QByteArray head = headOf(slices, 4);
    const auto starts = [&](std::string_view mark) { return viewOf(head).substr(0, mark.size()) == mark; };
    // 'unit' bytes a code unit; 'pairs': a UTF-16 high surrogate waits for
    // the unit after it.
    const auto convert = [&](qsizetype unit, bool pairs, bool big, const auto& decode) {
        QByteArray carry;  // the bytes of a character cut at the end of the slice before
        for (size_t i = 0; i < slices.size(); ++i) {
            QByteArray bytes = carry.isEmpty() ? std::move(slices[i]) : carry + slices[i];
            slices[i] = QByteArray();
            qsizetype whole = bytes.size();
            if (i + 1 < slices.size()) {
                whole -= whole % unit;
                if (pairs && whole >= 2) {
                    const auto high = static_cast<unsigned char>(bytes[whole - (big ? 2 : 1)]);
                    if (high >= 0xD8 && high <= 0xDB)
                        whole -= 2;
                }
            }
            carry = bytes.mid(whole);
            const std::string text = TextUtil::toUtf8(decode(viewOf(bytes).substr(0, size_t(whole))));
            bytes = QByteArray();
            slices[i] = QByteArray(text.data(), qsizetype(text.size()));
            WorkPulse::tick(WorkPulse::BigStep);
        }
    };
    if (starts("\xFF\xFE\x00\x00"sv) || starts("\x00\x00\xFE\xFF"sv)) {
        const bool big = head[0] == '\0';
        dropFront(slices, 4);
        convert(4, false, big, [&](std::string_view part) { return TextUtil::fromUtf32(part, big); });
        return;
    }
    if (starts("\xFF\xFE"sv) || starts("\xFE\xFF"sv)) {
        const bool big = head[0] == '\xFE';
        dropFront(slices, 2);
        convert(2, true, big, [&](std::string_view part) { return TextUtil::fromUtf16(part, big); });
        return;
    }
    if (starts("\xEF\xBB\xBF"sv))
        dropFront(slices, 3);
    // UTF-8 only when the whole text is well-formed UTF-8: each slice is
    // checked after the start of a character cut at the end of the one before.
    bool utf8 = true;
    QByteArray carry;
    for (size_t i = 0; utf8 && i < slices.size(); ++i) {
        const QByteArray seamed = carry.isEmpty() ? QByteArray() : carry + slices[i];
        const std::string_view bytes = viewOf(carry.isEmpty() ? slices[i] : seamed);
        const size_t whole = i + 1 < slices.size() ? bytes.size() - unfinishedCharacter(bytes) : bytes.size();
        utf8 = TextUtil::isValidUtf8(bytes.substr(0, whole));
        carry = QByteArray(bytes.data() + whole, qsizetype(bytes.size() - whole));
        WorkPulse::tick(WorkPulse::BigStep);
    }
    if (!utf8)
        convert(1, false, false, [](std::string_view part) { return TextUtil::fromWindows1252(part); });
}

// The length in characters of the longest paragraph of well-formed UTF-8
// text in slices (paragraphs end at a carriage return or a line feed).
qsizetype longestParagraph(const ScriptLoad::Slices& utf8)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QByteArray& slice : utf8) {
        for (const char c : slice) {
            if (c == '\r' || c == '\n') {
                longest = std::max(longest, run);
                run = 0;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                ++run;  // a character's first byte
            }
        }
        WorkPulse::tick(WorkPulse::BigStep);
    }
    return std::max(longest, run);
}

qsizetype longestParagraph(const FTDocument& doc)
{
    qsizetype longest = 0;
    for (int32_t i = 0; i < doc.getParagraphCount(); ++i)
        longest = std::max<qsizetype>(longest, doc.getParagraph(i)->getLength());
    return longest;
}

// Thrown out of a text's build by a paragraph longer than a paragraph may be.
struct ParagraphTooLong : std::exception {
    explicit ParagraphTooLong(qsizetype n) : length(n) {}
    const char* what() const noexcept override { return "a paragraph is too long"; }
    qsizetype length;
};

void tellParagraphTooLong(ScriptLoad& load, const QString& file, qsizetype length)
{
    load.finish();
    const QLocale locale;
    caution(QStringLiteral("Unable to open %1: one of its paragraphs holds %2 characters, more than the %3 "
                           "characters a paragraph may hold.")
                .arg(quoted(file), locale.toString(length), locale.toString(clsScript::kMaxParagraphLength)));
}

// Tells, once after a file is read, what became of those of its pictures
// that are not shown as the file holds them: those its load held undecoded
// (see FTPicture::Held), told apart by why: held for the memory they take,
// which a save keeps, or whose data cannot be read; those larger than a
// script holds, reduced; and those whose data breaks off part way. A picture
// reduced or damaged is named by its place among the pictures.
void tellPicturesHeld(IScriptEditorWindow* editor, const QString& file)
{
    const std::shared_ptr<FTDocument> doc = editor ? editor->getDoc() : nullptr;
    if (!doc)
        return;
    const QLocale locale;
    qsizetype pictures = 0;
    qsizetype held = 0;
    qsizetype unreadable = 0;
    QStringList reduced;
    QStringList damaged;
    for (int32_t p = 0; p < doc->getParagraphCount(); ++p) {
        const std::shared_ptr<FTParagraph> paragraph = doc->getParagraph(p);
        for (int32_t i = 0; paragraph && i < paragraph->getItemCount(); ++i) {
            const std::shared_ptr<FTObject> item = paragraph->getItem(i);
            if (!FTItemKind::isPicture(item.get()))
                continue;
            ++pictures;
            const auto* picture = static_cast<const FTPicture*>(item.get());
            if (const FTPicture::Held* data = picture->getHeld(); data && !data->readable) {
                ++unreadable;
                continue;
            } else if (data) {
                ++held;
            }
            const FTPicture::ReadNote& note = picture->getReadNote();
            int64_t width = 0;
            int64_t height = 0;
            if (const Picture* original = picture->getOriginalPicture()) {
                width = original->width();
                height = original->height();
            } else if (const FTPicture::Held* data = picture->getHeld()) {
                width = data->width;
                height = data->height;
            }
            if (note.reducedFromWidth > 0 && note.reducedFromHeight > 0)
                reduced << QStringLiteral("picture %1 (%2 × %3 pixels) to %4 × %5")
                               .arg(locale.toString(pictures), locale.toString(note.reducedFromWidth),
                                    locale.toString(note.reducedFromHeight), locale.toString(width),
                                    locale.toString(height));
            if (note.damaged)
                damaged << QStringLiteral("picture %1").arg(locale.toString(pictures));
        }
    }
    if (held == 0 && unreadable == 0 && reduced.isEmpty() && damaged.isEmpty())
        return;
    const qint64 budgetMB = FTPicture::LoadPixelBudget * 4 / (1024 * 1024);
    QStringList explanation;
    if (!reduced.isEmpty())
        explanation << QStringLiteral("Larger than the largest picture a script holds (%1 megapixels, %2 pixels a "
                                      "side), %3 reduced, keeping %4 proportions and the size %5 shown at: %6.")
                           .arg(locale.toString(double(FTPicture::MaxPixels / 100'000) / 10, 'f', 1),
                                locale.toString(FTPicture::MaxSide),
                                reduced.size() == 1 ? QStringLiteral("one was") : QStringLiteral("these were"),
                                reduced.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"),
                                reduced.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"),
                                reduced.join(QStringLiteral(", ")));
    if (!damaged.isEmpty())
        explanation << QStringLiteral("The data of %1 is damaged or breaks off part way: what could be read is "
                                      "shown, the rest of %2 is white.")
                           .arg(damaged.join(QStringLiteral(", ")),
                                damaged.size() == 1 ? QStringLiteral("the picture") : QStringLiteral("each"));
    if (held > 0)
        explanation << QStringLiteral("%1 of its %2 pictures would take more memory than a script may use for its "
                                      "pictures (%3 MB). Each is drawn as an empty frame of its size and kept as it "
                                      "is: saving the script writes it back unchanged.")
                           .arg(locale.toString(held), locale.toString(pictures), locale.toString(budgetMB));
    if (unreadable > 0)
        explanation << QStringLiteral("%1 of its %2 pictures cannot be read: their data is damaged or missing, or "
                                      "in a drawing form Velorin does not show. Each is drawn as an empty frame of "
                                      "its size and kept as it was read, without pixels.")
                           .arg(locale.toString(unreadable), locale.toString(pictures));
    QString message;
    if (held > 0 || unreadable > 0)
        message = QStringLiteral("Some pictures of %1 are not shown.");
    else if (damaged.isEmpty())
        message = QStringLiteral("Some pictures of %1 were reduced.");
    else if (reduced.isEmpty())
        message = QStringLiteral("Some pictures of %1 are damaged.");
    else
        message = QStringLiteral("Some pictures of %1 were reduced or are damaged.");
    wordAlert(message.arg(quoted(file)), explanation.join(QLatin1Char(' ')));
}

// Builds a text into the editor (build hands it over) under the load's
// progress, with Cancel offered to the end unless the work may not stop.
// tooLong: the length of the paragraph that stopped the build for being
// longer than a paragraph may be, 0 when none did.
ScriptLoad::Outcome buildInEditor(ScriptLoad& load, IScriptEditorWindow& editor, const std::function<void()>& build,
                                  bool cancellable, qsizetype& tooLong)
{
    tooLong = 0;
    // Each paragraph is measured as it is read: a text with a paragraph
    // longer than a paragraph may be is abandoned there, before the rest of
    // it is built or any of it laid out.
    const std::shared_ptr<FTDocument> doc = editor.getDoc();
    const FTLoadWatch::Scope watch(doc.get(), [](const FTParagraph& paragraph) {
        if (paragraph.getLength() > clsScript::kMaxParagraphLength)
            throw ParagraphTooLong(paragraph.getLength());
    });
    return load.run(
        [&] {
            try {
                build();
            } catch (const ParagraphTooLong& refused) {
                tooLong = refused.length;
            }
        },
        cancellable, QStringLiteral("Laying out the text\u2026"));
}

// The file name a script is saved under for the name chosen: it ends in
// the script's extension.
QString withScriptExtension(const QString& file)
{
    const FileType* type = VelorinFileTypes::Velorin5Script();
    const QString ending = type ? type->extensions.section(QLatin1Char(';'), 0, 0) : QStringLiteral(".vl5s");
    if (file.endsWith(ending, Qt::CaseInsensitive))
        return file;
    // The ending of another kind of file the program knows is replaced (a
    // script named "speech.rtf" is "speech.vl5s"); any other dot in the name
    // is part of the name ("Take 1.2" is "Take 1.2.vl5s").
    QStringList others{QStringLiteral(".vl4s")};
    for (const FileType* t : {ImportFileTypes::pText(), ImportFileTypes::pTextRTF(), ImportFileTypes::pWord97(),
                              ImportFileTypes::pWord2007(), ImageFileTypes::pJpeg(), ImageFileTypes::pPng()})
        if (t)
            others += t->extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QFileInfo info(file);
    const QString suffix = QLatin1Char('.') + info.suffix();
    if (!info.suffix().isEmpty() && !info.completeBaseName().isEmpty() && others.contains(suffix, Qt::CaseInsensitive))
        return file.left(file.size() - suffix.size()) + ending;
    return (file.endsWith(QLatin1Char('.')) ? file.chopped(1) : file) + ending;
}

} // namespace

clsScript::~clsScript() = default;

IScriptEditorWindow* clsScript::Editor() const
{
    // An editor window that is a widget counts only while it exists.
    if (m_editorGuarded && !m_editorWidget)
        return nullptr;
    return m_editor;
}

void clsScript::setEditor(IScriptEditorWindow* editor)
{
    m_editor = editor;
    m_editorWidget = editor ? editor->widget() : nullptr;
    m_editorGuarded = m_editorWidget != nullptr;
}

IPrompterWindow* clsScript::Prompter() const
{
    // A prompter window that is a QObject counts only while it exists.
    if (m_prompterGuarded && !m_prompterObject)
        return nullptr;
    return m_prompter;
}

void clsScript::setPrompter(IPrompterWindow* prompter)
{
    m_prompter = prompter;
    m_prompterObject = dynamic_cast<QObject*>(prompter);
    m_prompterGuarded = m_prompterObject != nullptr;
}

void clsScript::setTitle(const QString& title)
{
    if (title.compare(m_sTitle, Qt::CaseInsensitive) == 0)
        return;
    m_sTitle = title;
    UpdateEditorTitle();
}

void clsScript::setModified(bool modified)
{
    if (modified)
        ++m_changes;
    if (modified == m_bModified)
        return;
    m_bModified = modified;
    UpdateEditorTitle();
}

bool clsScript::IsSaved() const { return !m_fFile.isEmpty(); }

QString clsScript::SaveFolder() const
{
    const QString from = m_fFile.isEmpty() ? m_sImportedFrom : m_fFile;
    if (from.isEmpty())
        return QString();
    const QString folder = QFileInfo(from).absolutePath();
    return QFileInfo(folder).isDir() ? folder : QString();
}

void clsScript::UpdateEditorTitle()
{
    // While a file's text is built the editor reports it changed: the title
    // stays the file's name alone until the load has ended.
    const bool star = m_bModified && !m_bLoading;
    if (IScriptEditorWindow* editor = Editor(); editor && editor->widget())
        editor->widget()->setWindowTitle(star ? QStringLiteral("* ") + m_sTitle : m_sTitle);
}

clsScript::LoadingTitle::LoadingTitle(clsScript& script) : m_script(script) { m_script.m_bLoading = true; }

clsScript::LoadingTitle::~LoadingTitle()
{
    m_script.m_bLoading = false;
    m_script.UpdateEditorTitle();
}

// ---------------------------------------------------------------------------
// Opening

bool clsScript::MakeEditor()
{
    IScriptEditorWindow* editor = ScriptWindows::CreateEditorWindow();
    if (!editor)
        return false;
    setEditor(editor);
    editor->setScript(shared_from_this());
    if (ScriptManager)
        ScriptManager->AddOpenScript(shared_from_this());
    return true;
}

void clsScript::CloseEditorMadeHere()
{
    if (IScriptEditorWindow* editor = Editor())
        editor->Close();
    setEditor(nullptr);
}

bool clsScript::OnOpen(const QString& file)
{
    const auto self = shared_from_this();  // the editor's close may drop the other owners
    if (file.isEmpty())
        return false;
    if (toldNoFile(file, "open"))
        return true;
    if (!QFileInfo(file).isFile()) {
        // The first save of a new script that could not finish left its
        // text in a copy where the script was to be: offered, as below.
        const QString copy = QFileInfo::exists(file) ? QString() : LeftSaveCopies::offerAtOpen(file);
        return !copy.isEmpty() && OpenFrom(file, copy) == OpenResult::Opened;
    }
    // A Word document is never a script: its conversion reads it.
    if (isWordDocument(file))
        return false;
    // A save of the file that could not finish left the text it was writing
    // in a copy beside it: offered (not to a revert, which goes back to the
    // saved text). A copy that does not open (said) leaves the file to open.
    const bool reverts = Editor() && !m_fFile.isEmpty() &&
                         QFileInfo(m_fFile).absoluteFilePath() == QFileInfo(file).absoluteFilePath();
    if (!reverts) {
        const QString copy = LeftSaveCopies::offerAtOpen(file);
        if (!copy.isEmpty() && OpenFrom(file, copy) == OpenResult::Opened)
            return true;
    }
    return OpenFrom(file, file) != OpenResult::NotAScript;
}

clsScript::OpenResult clsScript::OpenFrom(const QString& file, const QString& readFrom)
{
    const bool fromCopy = readFrom != file;
    ScriptLoad load(readFrom);
    load.setBounds(boundsOf(mScriptUtil::GetFileTypeExtension(file)));
    ScriptLoad::Slices slices;
    const ScriptLoad::Outcome read = load.readSlices(slices);
    if (read != ScriptLoad::Outcome::Done) {
        tellLoadFailed(read, load, readFrom);
        return OpenResult::Told;
    }
    // A long file is looked through with the event loop running (a show's
    // frames go on).
    bool isScript = false;
    const ScriptLoad::Outcome looked = load.run([&] { isScript = containsNoCase(slices, "ftdocument"); }, true, QString());
    if (looked != ScriptLoad::Outcome::Done) {
        tellLoadFailed(looked, load, readFrom);
        return OpenResult::Told;
    }
    if (!isScript) {
        // Not a script: the import takes the bytes read (a copy that is no
        // script leaves the file itself to open).
        if (!fromCopy)
            ScriptLoad::leave(file, std::move(slices));
        return OpenResult::NotAScript;
    }
    QByteArray bytes;
    if (const ScriptLoad::Outcome joined = joinLive(load, slices, bytes); joined != ScriptLoad::Outcome::Done) {
        tellLoadFailed(joined, load, readFrom);
        return OpenResult::Told;
    }
    const std::string_view xml(bytes.constData(), size_t(bytes.size()));

    // An editor that holds unsaved text (a revert) keeps it unless the file
    // loads: the file is read into a document of its own first, and only a
    // text that loads there is handed over, to be built and laid out to the
    // end. Every other open builds the text once, in the editor, with Cancel
    // offered until the script is shown.
    const bool keepsUnsavedText = Editor() && Modified();
    if (keepsUnsavedText) {
        qsizetype longest = 0;
        const ScriptLoad::Outcome checked = loadsAsDocument(load, xml, longest);
        if (checked == ScriptLoad::Outcome::Cancelled)
            return OpenResult::Told;
        if (checked == ScriptLoad::Outcome::OutOfMemory) {
            tellLoadFailed(checked, load, readFrom);
            return OpenResult::Told;
        }
        if (checked != ScriptLoad::Outcome::Done) {
            load.finish();
            caution(kUnrecognizedOpen);
            return OpenResult::Told;
        }
        if (longest > kMaxParagraphLength) {
            tellParagraphTooLong(load, readFrom, longest);
            return OpenResult::Told;
        }
    }

    bool madeHere = false;
    if (!Editor()) {
        if (!MakeEditor())
            return OpenResult::Told;
        madeHere = true;
        Editor()->SetTabPanel(IScriptEditorWindow::kHomePage);
    }
    IScriptEditorWindow* editor = Editor();
    // The window shows the file's name while the text is built and laid out.
    const QString titleBefore = m_sTitle;
    setTitle(QFileInfo(file).fileName());
    std::optional<LoadingTitle> loading(std::in_place, *this);
    qsizetype tooLong = 0;
    const ScriptLoad::Outcome loaded =
        buildInEditor(load, *editor, [&] { editor->setXML(xml); }, !keepsUnsavedText, tooLong);
    if (loaded == ScriptLoad::Outcome::Done && tooLong == 0) {
        bytes = QByteArray();
        m_fFile = QFileInfo(file).absoluteFilePath();
        setTitle(QFileInfo(file).fileName());
        setModified(false);
        RememberDiskState();
        editor->SetTabPanel(IScriptEditorWindow::kHomePage);
        editor->RefreshScript();
        load.finish();
        tellPicturesHeld(editor, file);
        // A copy's text is not the file's: unsaved until it is saved there.
        loading.reset();
        if (fromCopy)
            setModified(true);
        return OpenResult::Opened;
    }
    // Nothing of the file stays, and the windows go before the message.
    DropPartLoadedText(madeHere);
    setTitle(titleBefore);
    load.finish();
    if (tooLong > 0)
        tellParagraphTooLong(load, readFrom, tooLong);
    else if (loaded == ScriptLoad::Outcome::OutOfMemory)
        tellLoadFailed(loaded, load, readFrom);
    else if (loaded != ScriptLoad::Outcome::Cancelled)
        caution(kUnrecognizedOpen);
    if (IScriptEditorWindow* editor = Editor())
        editor->SetTabPanel(IScriptEditorWindow::kHomePage);
    return OpenResult::Told;
}

void clsScript::DropPartLoadedText(bool madeHere)
{
    IScriptEditorWindow* editor = Editor();
    if (!editor)
        return;
    if (madeHere) {
        // The part-loaded text is not the user's: closing asks nothing.
        setModified(false);
        CloseEditorMadeHere();
        return;
    }
    // A reused editor holds no text of the user's any more: an untitled
    // script never changed, or the unsaved text a revert was replacing. It
    // is left empty and unchanged, so that nothing half-loaded can be saved
    // over the file.
    try {
        editor->setText(std::string_view());
    } catch (const std::exception&) {
        // An empty text that cannot be set leaves what is there.
    }
    setModified(false);
}

// ---------------------------------------------------------------------------
// Importing

bool clsScript::OnImport(const QString& file)
{
    const auto self = shared_from_this();
    if (file.isEmpty())
        return false;
    if (toldNoFile(file, "import"))
        return false;
    if (!QFileInfo(file).isFile())
        return false;
    const QString extension = mScriptUtil::GetFileTypeExtension(file);

    const QString lower = extension.toLower();
    if (lower == QLatin1String("doc") || lower == QLatin1String("docx")) {
        // The converted copy lives in a folder of its own, removed with it.
        QTemporaryDir temp;
        const QString rtf = temp.isValid() ? temp.filePath(QStringLiteral("converted.rtf")) : QString();
        const QString name = QFileInfo(file).fileName();
        if (rtf.isEmpty()) {
            wordAlert(QStringLiteral("Unable to convert the Word document \u201C%1\u201D.").arg(name),
                      QStringLiteral("No temporary folder could be made for the conversion."));
            return false;
        }
        // A document too large for a script is not converted at all.
        if (QFile document; RegularFile::open(file, document) && document.size() > kMaxWordFileBytes) {
            wordAlert(QStringLiteral("Unable to convert the Word document \u201C%1\u201D.").arg(name),
                      QStringLiteral("It is %1, larger than the %2 a Word document may be.")
                          .arg(ScriptLoad::sizeWords(document.size()), ScriptLoad::sizeWords(kMaxWordFileBytes)));
            return false;
        }
        // The converter runs while the event loop goes on, with a progress
        // window whose Cancel stops it.
        IScriptEditorWindow* owner = Editor();
        if (!owner && ScriptManager)
            owner = ScriptManager->GetCurrentEditor();
        QString detail;
        switch (winWordConversion::Convert(owner ? owner->widget() : nullptr, file, rtf, detail)) {
        case WordConversion::Outcome::Converted:
            break;
        case WordConversion::Outcome::Cancelled:
            return false;
        case WordConversion::Outcome::NoConverter:
            wordAlert(QStringLiteral("Velorin cannot open the Word document \u201C%1\u201D.").arg(name),
                      detail + QStringLiteral(" Word documents are converted by LibreOffice Writer: install it (the "
                                              "package libreoffice-writer) and try again."));
            return false;
        default:
            wordAlert(QStringLiteral("Unable to convert the Word document \u201C%1\u201D.").arg(name), detail);
            return false;
        }
        switch (ImportReadFile(rtf, QStringLiteral("rtf"), file)) {
        case ImportResult::Done:
            break;
        case ImportResult::Told:
            return false;
        case ImportResult::Rejected:
            wordAlert(QStringLiteral("Unable to read the Word document \u201C%1\u201D.").arg(name),
                      QStringLiteral("LibreOffice converted it, but its result could not be read."));
            return false;
        }
    } else {
        switch (ImportReadFile(file, extension, file)) {
        case ImportResult::Done:
            break;
        case ImportResult::Told:
            return false;
        case ImportResult::Rejected:
            caution(kUnrecognizedImport);
            return false;
        }
    }

    setModified(true);
    m_sImportedFrom = QFileInfo(file).absoluteFilePath();
    setTitle(ImportTitle(file));
    return true;
}

QString clsScript::ImportTitle(const QString& file)
{
    const QString extension = mScriptUtil::GetFileTypeExtension(file);
    const QString name = QFileInfo(file).fileName();
    const QString ending = QLatin1Char('.') + extension;
    return !extension.isEmpty() && name.endsWith(ending) ? name.left(name.size() - ending.size()) : name;
}

clsScript::ImportResult clsScript::ImportReadFile(const QString& file, const QString& extension,
                                                  const QString& shownFile)
{
    ScriptLoad load(file);
    load.setBounds(boundsOf(extension));
    ScriptLoad::Slices slices;
    const ScriptLoad::Outcome read = load.readSlices(slices);
    if (read != ScriptLoad::Outcome::Done) {
        tellLoadFailed(read, load, shownFile);
        return ImportResult::Told;
    }

    const QString kind = extension.toLower();
    const bool isRtf = kind == QLatin1String("rtf");
    const bool isXml = kind == QLatin1String("vl4s") || kind == QLatin1String("vl5s");

    // RTF is read as its bytes, whole.
    QByteArray bytes;
    if (isRtf) {
        if (const ScriptLoad::Outcome joined = joinLive(load, slices, bytes); joined != ScriptLoad::Outcome::Done) {
            tellLoadFailed(joined, load, shownFile);
            return ImportResult::Told;
        }
    }

    // A program or other binary data never imports as text.
    if (isRtf && !looksLikeRtf(bytes)) {
        load.finish();
        caution(QStringLiteral("Unable to import %1: it is not an RTF file.").arg(quoted(shownFile)));
        return ImportResult::Told;
    }
    if (!isRtf && looksBinary(slices)) {
        load.finish();
        caution(QStringLiteral("Unable to import %1: it holds binary data, not text.").arg(quoted(shownFile)));
        return ImportResult::Told;
    }

    // Everything else is read as text: UTF-16 or UTF-32 by its byte order
    // mark, UTF-8 when well-formed, else Windows-1252. The text is kept as
    // UTF-8, in slices: the file's own bytes when they are UTF-8, else
    // converted (each slice's bytes released as it is). A script's text is
    // then made one block for its reader; plain text goes to the editor a
    // slice at a time, each slice let go once the editor holds its lines.
    if (!isRtf) {
        qsizetype longest = 0;
        const ScriptLoad::Outcome decoded = load.run(
            [&] {
                decodeText(slices);
                if (!isXml)
                    longest = longestParagraph(slices);
                else if (ScriptLoad::join(slices, bytes) == ScriptLoad::Outcome::OutOfMemory)
                    throw std::bad_alloc();
            },
            true, QString());
        if (decoded != ScriptLoad::Outcome::Done) {
            tellLoadFailed(decoded, load, shownFile);
            return ImportResult::Told;
        }
        if (longest > kMaxParagraphLength) {
            tellParagraphTooLong(load, shownFile, longest);
            return ImportResult::Told;
        }
    }
    const std::string_view content(bytes.constData(), size_t(bytes.size()));

    // The text is built once, in the editor, with Cancel offered until it is
    // shown; a text the reader rejects, or one with a paragraph longer than a
    // paragraph may be, leaves no window (an editor reused for it is left
    // empty, as it was).
    bool madeHere = false;
    if (!Editor()) {
        if (!MakeEditor())
            return ImportResult::Rejected;
        madeHere = true;
    }
    IScriptEditorWindow* editor = Editor();
    // The window shows the file's name while the text is built and laid out.
    const QString titleBefore = m_sTitle;
    setTitle(ImportTitle(shownFile));
    const LoadingTitle loading(*this);
    qsizetype tooLong = 0;
    const ScriptLoad::Outcome loaded = buildInEditor(
        load, *editor,
        [&] {
            if (isRtf)
                editor->setRTF(content);
            else if (isXml)
                editor->setXML(content);
            else
                editor->setTextFrom([&slices, given = false]() mutable {
                    // The slice given before has been read: let it go.
                    if (given && !slices.empty())
                        slices.pop_front();
                    given = true;
                    while (!slices.empty() && slices.front().isEmpty())
                        slices.pop_front();
                    return slices.empty() ? std::string_view() : viewOf(slices.front());
                });
        },
        true, tooLong);
    if (loaded != ScriptLoad::Outcome::Done || tooLong > 0) {
        DropPartLoadedText(madeHere);
        setTitle(titleBefore);
        load.finish();
        if (tooLong > 0) {
            tellParagraphTooLong(load, shownFile, tooLong);
            return ImportResult::Told;
        }
        if (loaded == ScriptLoad::Outcome::OutOfMemory) {
            tellLoadFailed(loaded, load, shownFile);
            return ImportResult::Told;
        }
        return loaded == ScriptLoad::Outcome::Cancelled ? ImportResult::Told : ImportResult::Rejected;
    }
    editor->Show();
    load.finish();
    if (isRtf || isXml)
        tellPicturesHeld(editor, shownFile);
    return ImportResult::Done;
}

// ---------------------------------------------------------------------------
// Saving

void clsScript::RememberDiskState() { m_diskState = DiskStateOf(m_fFile); }

int clsScript::AskOverwriteChangedFile(const QString& file, const QString& leadsTo)
{
    // Overwriting loses the other program's version for good: it takes its
    // own button, and Return cancels. A name that has become a link to
    // another file says so: Overwrite then replaces the link, and the file
    // it leads to stays as it is.
    const QString end = LinkChain::endOf(file);
    const bool nowALink = QFileInfo(file).isSymLink() && end != leadsTo;
    QString explanation = QStringLiteral("Another program changed the file. Overwrite it with this version, or save "
                                         "this version elsewhere and keep the other?");
    // A loop of links, or one whose end holds no file, leads to no file that
    // could be left as it is.
    if (nowALink && (end.isEmpty() || !QFileInfo::exists(end)))
        explanation = QStringLiteral("It is now a link that leads nowhere. Overwrite puts this version in place of the "
                                     "link, or save this version elsewhere?");
    else if (nowALink)
        explanation = QStringLiteral("It is now a link to another file, %1. Overwrite puts this version in place of the "
                                     "link and leaves that file as it is, or save this version elsewhere?")
                          .arg(quotedPath(end));
    return ScriptDialogs::question(
        ZRB::Caution, QStringLiteral("%1 changed on disk since it was opened or last saved.").arg(quoted(file)),
        explanation, QStringLiteral("Overwrite"), QStringLiteral("Cancel"), QStringLiteral("Save Elsewhere"), 2);
}

bool clsScript::ConfirmOverwriteChangedFile(bool& saved)
{
    saved = false;
    const DiskState now = DiskStateOf(m_fFile);
    // A name that now leads into a loop of links (a link on its chain made
    // to lead back since it was opened) leads to no file: the save fails as
    // the system fails to open the name, and every link stays.
    if (now.target.isEmpty()) {
        PromptSaveFailed(m_fFile, ELOOP);
        return false;
    }
    // A file that is gone holds no other version; one unchanged is ours.
    if (!now.known || !m_diskState.known || now == m_diskState)
        return true;
    const int answer = AskOverwriteChangedFile(m_fFile, m_diskState.target);
    if (answer == 1)
        return true;
    if (answer == 3)
        saved = SaveAs();
    return false;
}

bool clsScript::Save()
{
    if (!StartSave())
        return false;
    FinishSaving();
    return m_lastWriteSaved;
}

bool clsScript::SaveAs()
{
    if (!StartSaveAs())
        return false;
    FinishSaving();
    return m_lastWriteSaved;
}

bool clsScript::StartSave()
{
    // Two saves never overlap: the one under way ends (its file in place,
    // its stamp known) before this one looks at the disk.
    FinishSaving();
    if (m_fFile.isEmpty())
        return StartSaveAs();
    bool savedElsewhere = false;
    if (!ConfirmOverwriteChangedFile(savedElsewhere))
        return savedElsewhere;
    return OnSave(m_fFile, false, m_diskState.target);
}

bool clsScript::StartSaveAs()
{
    FinishSaving();
    const QString file = PromptForSave();
    if (file.isEmpty())
        return false;
    return OnSave(file, true, QString());
}

void clsScript::FinishSaving()
{
    // A write's end may start another (the file was replaced meanwhile and
    // the user chose to overwrite it): that one is waited for too.
    while (m_writer.busy())
        m_writer.finish(QStringLiteral("Saving \u201C%1\u201D\u2026").arg(m_sTitle));
}

QString clsScript::PromptForSave()
{
    QString suggested = m_sTitle;
    suggested.remove(QStringLiteral(".vl5s"), Qt::CaseInsensitive);
    suggested += QStringLiteral(".vl5s");
    const FileType* type = VelorinFileTypes::Velorin5Script();
    const QString filter = type ? type->dialogFilter() : QString();
    IScriptEditorWindow* editor = Editor();
    // The dialog starts beside the file the script came from: its own file,
    // or the text or RTF file it was imported from.
    QString folder = SaveFolder();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString chosen =
        ScriptDialogs::saveFile(editor ? editor->widget() : nullptr, QStringLiteral("Save"), folder, suggested, filter);
    if (chosen.isEmpty())
        return chosen;
    // The script's XML goes into a script file, whatever ending was typed.
    const QString file = withScriptExtension(chosen);
    if (file != chosen && QFileInfo::exists(file)) {
        // The dialog asked about the name typed, not about this one.
        const int answer = ScriptDialogs::alert(
            ZRB::Caution,
            QStringLiteral("\u201C%1\u201D already exists. Do you want to replace it?").arg(QFileInfo(file).fileName()),
            QStringLiteral("A script is saved with the ending \u201C.vl5s\u201D. Replacing the file overwrites its "
                           "contents."),
            QStringLiteral("Replace"), QStringLiteral("Cancel"), QString());
        if (answer != 1)
            return QString();
    }
    return file;
}

qint64 clsScript::largestSavedScript = clsScript::kMaxScriptFileBytes;

bool clsScript::OnSave(const QString& file, bool newFile, const QString& leadsTo)
{
    IScriptEditorWindow* editor = Editor();
    // The file is replaced only once the whole text is written: any failure
    // leaves it, and the script, as they were.
    std::string bytes;
    bool made = false;
    int error = 0;
    // The file as the save finds it (after any question about it): the
    // write replaces only this one. Where the name leads elsewhere than
    // when the file was opened or last saved (a link put in its place or on
    // its way), the write replaces what stands at the name itself.
    FileStamp found = FileStamp::of(file);
    if (!leadsTo.isEmpty() && found.target != leadsTo)
        found = FileStamp::ofName(file);
    if (editor) {
        // A script with big pictures takes seconds to make: the work runs
        // with the windows painting (nothing else is edited meanwhile) and
        // shows a progress window when it takes long. Its writing, sync and
        // rename follow on the writer's thread.
        ScriptLoad work(file);
        work.setTitle(QStringLiteral("Saving"));
        const ScriptLoad::Outcome outcome = work.run([&] { bytes = editor->getXML(); }, false,
                                                     QStringLiteral("Saving \u201C%1\u201D\u2026").arg(QFileInfo(file).fileName()));
        made = outcome == ScriptLoad::Outcome::Done;
        if (outcome == ScriptLoad::Outcome::OutOfMemory)
            error = ENOMEM;
    }
    if (!made) {
        PromptSaveFailed(file, error);
        return false;
    }
    if (qint64(bytes.size()) > largestSavedScript) {
        // Written, it could not be opened again: the version on disk stays.
        ScriptDialogs::alert(
            ZRB::Stop, QStringLiteral("Save Failed"),
            QStringLiteral("\u201C%1\u201D was not saved: it would take %2, more than the %3 a script may be to be "
                           "opened again. Take out some pictures (a photograph takes about 48 MB) or move part of "
                           "the script into another, and save again.")
                .arg(QFileInfo(file).fileName(), ScriptLoad::sizeWords(qint64(bytes.size())),
                     ScriptLoad::sizeWords(largestSavedScript)),
            QStringLiteral("OK"), QString(), QString());
        return false;
    }
    m_lastWriteSaved = false;
    const quint64 changesSeen = m_changes;
    const std::weak_ptr<clsScript> self = weak_from_this();
    const QString foundLeadsTo = found.target;
    m_writer.write(file, std::move(bytes), found,
                   [this, self, file, newFile, changesSeen, foundLeadsTo](const ScriptFileWriter::Outcome& outcome) {
                       // The writer is the script's own: it ends no later than the script.
                       const auto keep = self.lock();
                       SaveEnded(file, newFile, changesSeen, foundLeadsTo, outcome);
                   });
    return true;
}

void clsScript::SaveEnded(const QString& file, bool newFile, quint64 changesSeen, const QString& leadsTo,
                          const ScriptFileWriter::Outcome& outcome)
{
    m_lastWriteSaved = outcome.saved;
    if (outcome.replacedMeanwhile) {
        // Another program put its version (or a link) there while the disk
        // took this one: it stays, the text stays unsaved, and the user is
        // asked as before a save. Overwrite never writes through a link that
        // came meanwhile.
        const int answer = AskOverwriteChangedFile(file, leadsTo);
        if (answer == 1)
            OnSave(file, newFile, leadsTo);
        else if (answer == 3)
            m_lastWriteSaved = SaveAs();
        return;
    }
    if (!outcome.saved) {
        PromptSaveFailed(file, outcome.error);
        return;
    }
    if (newFile) {
        m_fFile = QFileInfo(file).absoluteFilePath();
        setTitle(QFileInfo(file).fileName());
        mRecents::AddRecent(m_fFile, true);
    }
    if (changesSeen == m_changes)
        setModified(false);
    // The stamp taken right after the rename: the file as this write left it.
    if (QFileInfo(file).absoluteFilePath() == QFileInfo(m_fFile).absoluteFilePath())
        m_diskState = outcome.stamp;
    // The type and creator codes of the script type have no place in this
    // platform's files.
    if (ScriptManager)
        ScriptManager->RefreshScriptList();
}

QString clsScript::SaveFailureCause(const QString& file, int error)
{
    const QFileInfo info(file);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    const QFileInfo folderInfo(info.absolutePath());
    // A file that may not be changed (no write permission for the user, or
    // none for anyone), in a folder that may be written: the file is the
    // cause, not the folder.
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    const bool readOnlyFile =
        info.exists() && info.isFile() && (!info.isWritable() || !(info.permissions() & writeBits));
    const bool refused = error == 0 || error == EACCES || error == EPERM;
    if (!folderInfo.exists())
        return QStringLiteral("The folder \u201C%1\u201D does not exist.").arg(folder);
    if (!folderInfo.isDir())
        return QStringLiteral("\u201C%1\u201D is a file, not a folder.").arg(folder);
    if (readOnlyFile && refused && folderInfo.isWritable())
        return QStringLiteral("The file \u201C%1\u201D is read-only. Save your changes under another name with "
                              "Save As, or make the file writable.")
            .arg(info.fileName());
    if (error == EACCES || error == EPERM)
        return QStringLiteral("Permission denied: \u201C%1\u201D may not be written in the folder \u201C%2\u201D.")
            .arg(info.fileName(), folder);
    if (error == EROFS)
        return QStringLiteral("The disk holding \u201C%1\u201D is read-only.").arg(folder);
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("The disk is full: \u201C%1\u201D did not fit.").arg(info.fileName());
    if (error == EFBIG)
        return QStringLiteral("The disk is full or does not take a file this large: \u201C%1\u201D did not fit.")
            .arg(info.fileName());
    if (error == ENOMEM)
        return QStringLiteral("There is not enough memory to write \u201C%1\u201D.").arg(info.fileName());
    if (error != 0)
        return QStringLiteral("\u201C%1\u201D could not be written: %2.")
            .arg(info.fileName(), QString::fromLocal8Bit(std::strerror(error)));
    return QStringLiteral("The file may be locked or in use by another program.");
}

void clsScript::PromptSaveFailed(const QString& file, int error)
{
    ScriptDialogs::alert(ZRB::Stop, QStringLiteral("Save Failed"), SaveFailureCause(file, error), QStringLiteral("OK"),
                         QString(), QString());
}

bool clsScript::Revert()
{
    FinishSaving();
    if (m_fFile.isEmpty() || !m_bModified)
        return true;
    const int answer = ScriptDialogs::alert(
        ZRB::Question,
        QStringLiteral("Do you want to revert to the last saved version of \"") + m_sTitle + QStringLiteral("\"?"),
        QStringLiteral("Your current changes will be lost."), QStringLiteral("Revert"), QStringLiteral("Cancel"),
        QString());
    if (answer != 1)
        return false;
    return OnOpen(m_fFile);
}

// ---------------------------------------------------------------------------
// Prompting

IPrompterWindow* clsScript::CreatePrompterWindow()
{
    const ScriptWindows::PrompterKind kind = ScriptWindows::KindFor(mPreferences::OpenGL(), mPreferences::FullScreenMode());
    IPrompterWindow* window = ScriptWindows::CreatePrompterWindow(kind);
    if (window && ScriptWindows::IsFullScreen(kind)) {
        IScriptEditorWindow* editor = Editor();
        auto* widget = dynamic_cast<QWidget*>(window);
        if (editor && editor->widget() && widget)
            widget->move(editor->widget()->pos());
    }
    return window;
}

void clsScript::CreatePrompter()
{
    ZRB_Debug::Assert(Editor() != nullptr);
    if (!Prompter())
        setPrompter(CreatePrompterWindow());
}

void clsScript::ShowPrompter()
{
    if (IPrompterWindow* prompter = Prompter()) {
        prompter->Show();
        prompter->PositionControls();
    }
}

void clsScript::StopPrompting()
{
    IPrompterWindow* prompter = Prompter();
    if (!prompter)
        return;
    const auto self = shared_from_this();
    if (IScriptEditorWindow* editor = Editor())
        editor->SetTabPanel(IScriptEditorWindow::kHomePage);
    prompter->Close();
    if (IScriptEditorWindow* editor = Editor()) {
        editor->Show();
        editor->DonePrompting();
    }
}

void clsScript::OnPrompterClose(const FTInsertionOffset* position)
{
    setPrompter(nullptr);
    if (position)
        if (IScriptEditorWindow* editor = Editor())
            editor->ScrollToOffset(*position);
}

void clsScript::OnEditorClose()
{
    const auto self = shared_from_this();
    setEditor(nullptr);
    if (ScriptManager)
        ScriptManager->RemoveOpenScript(self);
}
