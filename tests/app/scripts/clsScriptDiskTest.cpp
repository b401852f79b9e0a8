// Scripts and the disk: a file another program changed is never overwritten
// without a question, and a file that cannot be opened or imported is
// refused with a message that names it and the cause.

#include "ScriptFixture.h"

#include "app/scripts/LeftSaveCopies.h"
#include "app/scripts/ScriptCopyRecords.h"
#include "app/scripts/ScriptLoad.h"

#include <QDateTime>
#include <QLocale>

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include <sys/file.h>
#include <sys/stat.h>

namespace {

class ScriptDiskTest : public ScriptFixture {
protected:
    void TearDown() override { ScriptLoad::restoreDefaults(); }

    // Opens a native script and edits it.
    void openEdited()
    {
        file = path("Script.vl5s");
        writeFile(file, nativeXml(testData("convert/sample.rtf")));
        manager.FileOpenRecentAction(file);
        ASSERT_EQ(openEditors().size(), 1u);
        editor = openEditors()[0];
        script = editor->Script();
        editor->setRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Our version\\par}");
        script->setModified(true);
        alerts.clear();
    }

    // Another program writes its own version: a new file renamed over ours,
    // as editors and version control do.
    void replaceOnDisk(const QByteArray& bytes)
    {
        const QString other = path("other.tmp");
        writeFile(other, bytes);
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
    }

    QString file;
    FakeEditorWindow* editor = nullptr;
    std::shared_ptr<clsScript> script;
};

TEST_F(ScriptDiskTest, SavingOverAFileChangedOnDiskAsksFirst)
{
    openEdited();
    // Unchanged on disk: saved without a question, and again after that.
    ASSERT_TRUE(script->Save());
    script->setModified(true);
    ASSERT_TRUE(script->Save());
    EXPECT_TRUE(alerts.empty());
    const std::string ours = editor->getXML();

    const QByteArray theirs = nativeXml("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Their version\\par}");
    replaceOnDisk(theirs);
    script->setModified(true);

    // Cancel: nothing is written.
    alertAnswer = 2;
    EXPECT_FALSE(script->Save());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "\u201CScript.vl5s\u201D changed on disk since it was opened or last saved.");
    EXPECT_EQ(alerts[0].action, "Overwrite");
    EXPECT_EQ(alerts[0].cancel, "Cancel");
    EXPECT_EQ(alerts[0].alternate, "Save Elsewhere");
    EXPECT_EQ(alerts[0].defaultButton, 2) << "Return cancels; Overwrite takes its own button";
    EXPECT_EQ(readFile(file), theirs);
    EXPECT_TRUE(script->Modified());

    // Save elsewhere: their version stays, ours goes to the new file, which
    // the script now stands for.
    alerts.clear();
    alertAnswer = 3;
    const QString elsewhere = path("Ours.vl5s");
    saveAnswer = elsewhere;
    EXPECT_TRUE(script->Save());
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(saveDialogs.size(), 1u);
    EXPECT_EQ(readFile(file), theirs);
    EXPECT_EQ(readFile(elsewhere).toStdString(), ours);
    EXPECT_EQ(script->File(), elsewhere);
    EXPECT_FALSE(script->Modified());

    // A change in place (same file, new size) counts too; Overwrite writes.
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("\n");
    }
    file = elsewhere;
    script->setModified(true);
    alerts.clear();
    alertAnswer = 1;
    EXPECT_TRUE(script->Save());
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_EQ(readFile(elsewhere).toStdString(), ours);
    EXPECT_FALSE(script->Modified());

    // A file that another program deleted holds no other version: the save
    // puts ours back without a question.
    QFile::remove(elsewhere);
    script->setModified(true);
    alerts.clear();
    EXPECT_TRUE(script->Save());
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(readFile(elsewhere).toStdString(), ours);
}

// A script opened through a chain of links, one of which is then made to
// lead back to the name opened: the name leads nowhere now, and the save
// fails in the system's words for it; every link and the file stay.
TEST_F(ScriptDiskTest, ALoopMadeOnTheChainOfLinksSinceTheOpenFailsTheSaveAndEveryLinkStays)
{
    const QDir folder(path("links"));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    const QString end = folder.filePath("end.vl5s");
    const QString middle = folder.filePath("b.vl5s");
    file = folder.filePath("t.vl5s");
    const QByteArray before = nativeXml(testData("convert/sample.rtf"));
    writeFile(end, before);
    ASSERT_TRUE(QFile::link(QStringLiteral("end.vl5s"), middle));
    ASSERT_TRUE(QFile::link(QStringLiteral("b.vl5s"), file));
    manager.FileOpenRecentAction(file);
    ASSERT_EQ(openEditors().size(), 1u);
    editor = openEditors()[0];
    script = editor->Script();
    editor->setRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Our version\\par}");
    script->setModified(true);
    alerts.clear();

    ASSERT_TRUE(QFile::remove(middle));
    ASSERT_TRUE(QFile::link(QStringLiteral("t.vl5s"), middle));
    EXPECT_FALSE(script->Save());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "Save Failed");
    EXPECT_EQ(alerts[0].explanation, QStringLiteral("\u201Ct.vl5s\u201D could not be written: %1.")
                                         .arg(QString::fromLocal8Bit(std::strerror(ELOOP))));
    EXPECT_TRUE(script->Modified());
    EXPECT_EQ(QFile::symLinkTarget(file), middle) << "the name opened stays a link";
    EXPECT_EQ(QFile::symLinkTarget(middle), file);
    EXPECT_EQ(readFile(end), before);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::System),
              (QStringList{QStringLiteral("b.vl5s"), QStringLiteral("end.vl5s"), QStringLiteral("t.vl5s")}));
}

// A save of the script that could not finish (killed in its sync, say) left
// the text it was writing in a copy beside it, recorded and no longer
// locked: the next open of the script, or the next start, says so and
// offers to open the copy in the script's place. Only the newest such copy
// is offered; a copy another save still holds and a file of the user's with
// a copy's name never are.
TEST_F(ScriptDiskTest, ACopyLeftByASaveThatCouldNotFinishIsOfferedAtTheNextOpenAndTheNextStart)
{
    QTemporaryDir records;
    ScriptCopyRecords::setFolder(records.path());
    LeftSaveCopies::forgetAnswers();
    const QDir folder(path("left"));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    file = folder.filePath("News.vl5s");
    const auto xmlOf = [](const char* text) {
        return nativeXml(QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 ") + text + "\\par}");
    };
    const QDateTime now = QDateTime::currentDateTime();
    const auto made = [&](const QString& name, const QByteArray& bytes, qint64 age, bool recorded) {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.flush();
        if (recorded) {
            EXPECT_TRUE(ScriptCopyRecords::record(f.handle(), QFile::encodeName(name), QFile::encodeName(folder.path()),
                                                  QFile::encodeName(file))
                            .recorded);
        }
        EXPECT_TRUE(f.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
        return f.fileName();
    };
    const QByteArray saved = xmlOf("The saved text");
    made(QStringLiteral("News.vl5s"), saved, 3600, false);
    const QString left = made(QStringLiteral("News.vl5s.velorin-save-Kill01"), xmlOf("The text being saved"), 60, true);
    const QString older = made(QStringLiteral("News.vl5s.velorin-save-Kill00"), xmlOf("An older save"), 600, true);
    const QString notes = made(QStringLiteral("News.vl5s.velorin-save-abc123"), "the user's own notes", -60, false);
    const QString live = made(QStringLiteral("News.vl5s.velorin-save-Live42"), xmlOf("A save under way"), -60, true);
    QFile held(live);
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX), 0);
    const QString message = QStringLiteral("A save of \u201CNews.vl5s\u201D could not finish.");
    const QString explanation =
        QStringLiteral("The text it was saving is in a newer copy beside the script, \u201CNews.vl5s.velorin-save-Kill01"
                       "\u201D. Open the copy in the script's place? The script then shows its text, unsaved until "
                       "you save it; the next save of the script removes the copy.");
    const auto openedScript = [&] {
        const auto opened = openEditors();
        return opened.size() == 1 ? opened[0]->Script() : nullptr;
    };
    const auto closeAll = [&] {
        for (FakeEditorWindow* e : openEditors()) {
            e->Script()->setModified(false);
            e->Close();
        }
        flushDeletes();
    };

    // Open Saved: the script opens as saved; the copy is not asked about
    // again while the program runs.
    alertAnswer = 2;
    manager.FileOpenRecentAction(file);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, message);
    EXPECT_EQ(alerts[0].explanation, explanation);
    EXPECT_EQ(alerts[0].action, "Open Copy");
    EXPECT_EQ(alerts[0].cancel, "Open Saved");
    ASSERT_TRUE(openedScript());
    EXPECT_EQ(paragraphs(openEditors()[0]->doc), std::vector<std::string>{"The saved text"});
    EXPECT_FALSE(openedScript()->Modified());
    closeAll();
    manager.FileOpenRecentAction(file);
    EXPECT_EQ(alerts.size(), 1u) << "asked once";
    closeAll();

    // The next start says it (Not Now leaves it), and so does the start
    // after that, where Open Copy opens the script with the copy's text,
    // unsaved, without a second question.
    alerts.clear();
    QStringList opened;
    for (const int answer : {2, 1}) {
        LeftSaveCopies::forgetAnswers();
        alertAnswer = answer;
        LeftSaveCopies::offerAtStart([&](const QString& script) {
            opened << script;
            manager.FileOpenRecentAction(script);
        });
    }
    ASSERT_EQ(alerts.size(), 2u) << alertMessages().join(", ").toStdString();
    EXPECT_EQ(alerts[1].message, message);
    EXPECT_EQ(alerts[1].explanation, explanation);
    EXPECT_EQ(alerts[0].cancel, "Not Now");
    EXPECT_EQ(opened, QStringList{QFileInfo(file).absoluteFilePath()});
    script = openedScript();
    ASSERT_TRUE(script);
    editor = openEditors()[0];
    EXPECT_EQ(paragraphs(editor->doc), std::vector<std::string>{"The text being saved"});
    EXPECT_TRUE(script->Modified());
    EXPECT_EQ(script->File(), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(readFile(file), saved) << "the script stays as saved until the save";

    // The save puts the copy's text in the script's place and removes the
    // dead copies, never the live one nor the user's file.
    alerts.clear();
    ASSERT_TRUE(script->Save());
    EXPECT_TRUE(alerts.empty()) << alertMessages().join(", ").toStdString();
    EXPECT_FALSE(script->Modified());
    EXPECT_EQ(readFile(file).toStdString(), editor->getXML());
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_FALSE(QFile::exists(older));
    EXPECT_EQ(readFile(notes), "the user's own notes");
    EXPECT_TRUE(QFile::exists(live));

    // The first save of a new script left its copy, the script never made:
    // the start offers it, and the copy opens as that script.
    closeAll();
    LeftSaveCopies::forgetAnswers();
    alerts.clear();
    alertAnswer = 1;
    file = folder.filePath("First.vl5s");
    const QString first = made(QStringLiteral("First.vl5s.velorin-save-New001"), xmlOf("A first save"), 0, true);
    opened.clear();
    LeftSaveCopies::offerAtStart([&](const QString& script) {
        opened << script;
        EXPECT_TRUE(manager.OpenScript(script));
    });
    ASSERT_EQ(alerts.size(), 1u) << alertMessages().join(", ").toStdString();
    EXPECT_EQ(alerts[0].message, QStringLiteral("A save of \u201CFirst.vl5s\u201D could not finish."));
    EXPECT_EQ(opened, QStringList{QFileInfo(file).absoluteFilePath()});
    script = openedScript();
    ASSERT_TRUE(script);
    EXPECT_EQ(paragraphs(openEditors()[0]->doc), std::vector<std::string>{"A first save"});
    EXPECT_TRUE(script->Modified());
    ASSERT_TRUE(script->Save());
    EXPECT_EQ(readFile(file).toStdString(), openEditors()[0]->getXML());
    EXPECT_FALSE(QFile::exists(first));
    held.close();
    ScriptCopyRecords::setFolder(QString());
}

// A script too large to be opened again is not written: the version on
// disk stays whole, the text stays unsaved, and the message names the size.
TEST_F(ScriptDiskTest, AScriptTooLargeToOpenAgainIsNotWritten)
{
    openEdited();
    const QByteArray before = readFile(file);
    const qint64 size = qint64(editor->getXML().size());
    clsScript::largestSavedScript = size - 1;
    EXPECT_FALSE(script->Save());
    clsScript::largestSavedScript = clsScript::kMaxScriptFileBytes;
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "Save Failed");
    EXPECT_TRUE(alerts[0].explanation.startsWith(QStringLiteral("\u201CScript.vl5s\u201D was not saved: it would take %1, more than the %2")
                                                     .arg(ScriptLoad::sizeWords(size), ScriptLoad::sizeWords(size - 1))))
        << alerts[0].explanation.toStdString();
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(script->Modified());

    // At the bound it is written.
    alerts.clear();
    clsScript::largestSavedScript = size;
    EXPECT_TRUE(script->Save());
    clsScript::largestSavedScript = clsScript::kMaxScriptFileBytes;
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(readFile(file).toStdString(), editor->getXML());
}

TEST_F(ScriptDiskTest, RevertTakesTheVersionOnDiskAsTheNewBase)
{
    openEdited();
    const QByteArray theirs = nativeXml("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Their version\\par}");
    replaceOnDisk(theirs);
    alertAnswer = 1;  // "Revert"
    ASSERT_TRUE(script->Revert());
    EXPECT_EQ(paragraphs(editor->doc), std::vector<std::string>{"Their version"});
    script->setModified(true);
    alerts.clear();
    EXPECT_TRUE(script->Save());
    EXPECT_TRUE(alerts.empty()) << "the version reverted to is the one on disk";
}

TEST_F(ScriptDiskTest, FilesThatCannotLoadAreRefusedByName)
{
    QDir().mkpath(path("folder.rtf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.vl5s")).constData(), 0600), 0);
    QByteArray program("\x7f" "ELF\x02\x01\x01", 7);
    program.append(QByteArray(4096, '\0'));
    QByteArray noise;
    for (int i = 0; i < 8192; ++i)
        noise.append(char((i * 7919 + 13) % 251));
    const QString locked = path("locked.txt");
    writeFile(locked, "text");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const bool lockHolds = !QFile(locked).open(QIODevice::ReadOnly);  // not for root

    struct Case {
        QString name;
        QByteArray bytes;                   // written unless the name is a folder
        QString alert;
        ScriptLoad::SliceReader reader = {};  // the stand-in reader, if any
        bool applies = true;
    };
    const ScriptLoad::SliceReader outOfMemory = [](QIODevice&, char*, qint64) -> qint64 { throw std::bad_alloc(); };
    const Case cases[] = {
        // What is no file is named by its whole path.
        {"folder.rtf", {}, QStringLiteral("Unable to open \u201C%1\u201D: it is a folder, not a file.").arg(path("folder.rtf"))},
        {"pipe.vl5s", {}, QStringLiteral("Unable to open \u201C%1\u201D: it is not a regular file.").arg(path("pipe.vl5s"))},
        {"/dev/zero", {}, QStringLiteral("Unable to open \u201C/dev/zero\u201D: it is not a regular file.")},
        {"program.rtf", program, "Unable to import \u201Cprogram.rtf\u201D: it is not an RTF file."},
        {"noise.rtf", noise, "Unable to import \u201Cnoise.rtf\u201D: it is not an RTF file."},
        {"program.txt", program, "Unable to import \u201Cprogram.txt\u201D: it holds binary data, not text."},
        {"locked.txt", {}, "Unable to open \u201Clocked.txt\u201D: Permission denied.", {}, lockHolds},
        {"long.txt", QByteArray("Short one.\n") + QByteArray(5'000'001, 'a'),
         QStringLiteral("Unable to open \u201Clong.txt\u201D: one of its paragraphs holds %1 characters, more "
                        "than the %2 characters a paragraph may hold.")
             .arg(QLocale().toString(5'000'001), QLocale().toString(5'000'000))},
        {"huge.txt", "any text", "Unable to open \u201Chuge.txt\u201D: there is not enough memory to load it.",
         outOfMemory},
        {"huge.vl5s", nativeXml(testData("convert/sample.rtf")),
         "Unable to open \u201Chuge.vl5s\u201D: there is not enough memory to load it.", outOfMemory},
        // A script's or an RTF file's paragraph is measured as it is built.
        {"long.vl5s",
         "<root><FTDocument/><Paragraphs><FTParagraph><FTStyleRun t=\"Short one.\"/></FTParagraph><FTParagraph>"
         "<FTStyleRun t=\"" + QByteArray(5'000'001, 'a') + "\"/></FTParagraph><FTParagraph><FTStyleRun t=\"Short "
         "again.\"/></FTParagraph></Paragraphs></root>",
         QStringLiteral("Unable to open \u201Clong.vl5s\u201D: one of its paragraphs holds %1 characters, more "
                        "than the %2 characters a paragraph may hold.")
             .arg(QLocale().toString(5'000'001), QLocale().toString(5'000'000))},
        {"long.rtf", "{\\rtf1\\ansi Short one.\\par " + QByteArray(5'000'001, 'a') + "\\par Short again.\\par}",
         QStringLiteral("Unable to open \u201Clong.rtf\u201D: one of its paragraphs holds %1 characters, more "
                        "than the %2 characters a paragraph may hold.")
             .arg(QLocale().toString(5'000'001), QLocale().toString(5'000'000))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (!c.applies)
            continue;
        alerts.clear();
        if (!c.bytes.isEmpty())
            writeFile(path(c.name), c.bytes);
        ScriptLoad::sliceReader = c.reader ? c.reader : ScriptLoad::SliceReader(ScriptLoad::sliceReader);
        if (!c.reader)
            ScriptLoad::restoreDefaults();

        manager.FileOpenRecentAction(c.name.startsWith(u'/') ? c.name : path(c.name));

        EXPECT_EQ(alertMessages(), QStringList{c.alert});
        EXPECT_TRUE(openEditors().empty()) << "no window opens for a file refused";
        EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
    }
    ScriptLoad::restoreDefaults();
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A file that became a pipe after it was looked at is refused by the
    // read itself, at once: no wait for a writer.
    ScriptLoad load(path("pipe.vl5s"));
    ScriptLoad::Slices slices;
    EXPECT_EQ(load.readSlices(slices), ScriptLoad::Outcome::Failed);
    EXPECT_EQ(load.errorString(), QStringLiteral("it is a FIFO, not a regular file"));

    // A text file in UTF-16 holds NUL bytes and still imports: its byte
    // order mark tells.
    alerts.clear();
    const QString wide = path("wide.txt");
    writeFile(wide, QByteArray("\xFF\xFEH\0i\0", 6));
    manager.FileOpenRecentAction(wide);
    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(openEditors().size(), 1u);
    EXPECT_EQ(openEditors()[0]->plainText, Text(U"Hi"));
}

// A file read in small slices opens as it does read whole, in every
// encoding: lines, UTF-8 characters, UTF-16 surrogate pairs, byte order
// marks and CR LF fall across slices. A script's tag across two slices still
// tells a script, and a paragraph over the limit spread over many slices is
// still refused.
TEST_F(ScriptDiskTest, AFileReadInSmallSlicesOpensAsReadWhole)
{
    const QString text = QStringLiteral("Gr\u00FC\u00DFe \u20AC 1\r\nZeile \U0001F600 zwei\n\u4E2D\u6587\r\rend");
    const auto units16 = [&](bool big) {
        QByteArray bytes = big ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        for (const QChar unit : text) {
            const char high = char(unit.unicode() >> 8), low = char(unit.unicode() & 0xFF);
            bytes.append(big ? high : low).append(big ? low : high);
        }
        return bytes;
    };
    const auto units32 = [&](bool big) {
        QByteArray bytes = big ? QByteArray("\0\0\xFE\xFF", 4) : QByteArray("\xFF\xFE\0\0", 4);
        for (const char32_t c : text.toUcs4()) {
            char b[4] = {char(c >> 24), char((c >> 16) & 0xFF), char((c >> 8) & 0xFF), char(c & 0xFF)};
            if (!big)
                std::swap(b[0], b[3]), std::swap(b[1], b[2]);
            bytes.append(b, 4);
        }
        return bytes;
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"utf8.txt", text.toUtf8()},
        {"utf8mark.txt", "\xEF\xBB\xBF" + text.toUtf8()},
        {"utf16le.txt", units16(false)},
        {"utf16be.txt", units16(true)},
        {"utf32le.txt", units32(false)},
        {"utf32be.txt", units32(true)},
        // Well-formed UTF-8 up to the last line: Windows-1252 all through.
        {"cp1252.txt", "Gr\xC3\xBC\xC3\x9F" "e\r\ncaf\xE9\r\n\x80 5"},
    };
    for (const auto& f : files) {
        writeFile(path(f.name), f.bytes);
        const Text expected = TextUtil::fromFileBytes(std::string_view(f.bytes.constData(), size_t(f.bytes.size())));
        for (const qint64 size : {qint64(1), qint64(2), qint64(3), qint64(5), ScriptLoad::kSliceBytes}) {
            SCOPED_TRACE(std::string(f.name) + " in slices of " + std::to_string(size));
            ScriptLoad::sliceBytes = size;
            alerts.clear();
            manager.FileOpenRecentAction(path(f.name));
            EXPECT_TRUE(alerts.empty());
            ASSERT_EQ(openEditors().size(), 1u);
            EXPECT_EQ(openEditors()[0]->plainText, expected);
            openEditors()[0]->Close();
            flushDeletes();
        }
    }

    ScriptLoad::sliceBytes = 3;
    const QString native = path("native.vl5s");
    writeFile(native, nativeXml(testData("convert/sample.rtf")));
    alerts.clear();
    manager.FileOpenRecentAction(native);
    EXPECT_TRUE(alerts.empty());
    ASSERT_EQ(openEditors().size(), 1u);
    EXPECT_TRUE(openEditors()[0]->calls.contains("setXML")) << "opened as a script";
    EXPECT_FALSE(openEditors()[0]->plainText.has_value());
    openEditors()[0]->Close();
    flushDeletes();

    ScriptLoad::sliceBytes = 4096;
    writeFile(path("long.txt"), QByteArray("Short one.\n") + QByteArray(5'000'001, 'a') + "\nShort again.");
    alerts.clear();
    manager.FileOpenRecentAction(path("long.txt"));
    EXPECT_EQ(alertMessages(),
              QStringList{QStringLiteral("Unable to open \u201Clong.txt\u201D: one of its paragraphs holds %1 "
                                         "characters, more than the %2 characters a paragraph may hold.")
                              .arg(QLocale().toString(5'000'001), QLocale().toString(5'000'000))});
    EXPECT_TRUE(openEditors().empty());
}

// A file that grows or shrinks while it is read is taken as it was read.
TEST_F(ScriptDiskTest, AFileThatChangesSizeWhileReadIsTakenAsRead)
{
    struct Case {
        const char* name;
        qint64 readable;     // bytes of the file the reader hands over, -1 all
        QByteArray grownBy;  // handed over after the file's end
        QByteArray text;
    };
    const QByteArray more(10000, 'x');
    const Case cases[] = {
        {"grown.txt", -1, " and tomorrow", "Tonight and tomorrow"},
        {"grownMuch.txt", -1, more, "Tonight" + more},
        {"shrunk.txt", 3, {}, "Ton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        writeFile(path(c.name), "Tonight");
        auto read = std::make_shared<qint64>(0);
        auto grown = std::make_shared<qsizetype>(0);
        ScriptLoad::sliceReader = [&c, read, grown](QIODevice& file, char* into, qint64 most) -> qint64 {
            if (c.readable >= 0)
                most = std::min(most, c.readable - *read);
            qint64 got = file.read(into, most);
            if (got == 0 && *grown < c.grownBy.size()) {
                got = std::min<qint64>(most, c.grownBy.size() - *grown);
                std::memcpy(into, c.grownBy.constData() + *grown, size_t(got));
                *grown += got;
            }
            *read += got;
            return got;
        };

        manager.FileOpenRecentAction(path(c.name));

        EXPECT_TRUE(alerts.empty());
        ASSERT_EQ(openEditors().size(), 1u);
        EXPECT_EQ(openEditors()[0]->plainText, TextUtil::fromUtf8(c.text.toStdString()));
        openEditors()[0]->Close();
        flushDeletes();
    }
}

} // namespace

namespace {

// Out of memory while the editor builds the text: the window made for it
// closes (unmodified) before the message says so, whatever the kind of file;
// an untitled window the text was going into is left empty and unchanged.
TEST_F(ScriptDiskTest, OutOfMemoryInTheEditorClosesItsWindowBeforeTheMessage)
{
    const struct {
        const char* name;
        QByteArray bytes;
        bool intoUntitled;
    } cases[] = {
        {"script.vl5s", nativeXml(testData("convert/sample.rtf")), false},
        {"notes.rtf", testData("convert/sample.rtf"), false},
        {"notes.txt", "Some notes", false},
        {"again.vl5s", nativeXml(testData("convert/sample.rtf")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (FakeEditorWindow* e : openEditors())
            e->Close();
        flushDeletes();
        FakeEditorWindow* untitled = nullptr;
        if (c.intoUntitled) {
            manager.FileNewAction();
            untitled = openEditors().at(0);
        }
        writeFile(path(c.name), c.bytes);
        std::vector<size_t> shownAtTheMessage;
        ScriptDialogs::alert = [&](int kind, const QString& message, const QString& explanation,
                                   const QString& action, const QString& cancel, const QString& alternate) {
            alerts.push_back({kind, message, explanation, action, cancel, alternate});
            size_t shown = 0;
            for (FakeEditorWindow* e : openEditors())
                shown += e->isVisible() && e != untitled ? 1 : 0;
            shownAtTheMessage.push_back(shown);
            return 1;
        };
        alerts.clear();
        FakeEditorWindow::outOfMemoryNextLoad = true;

        manager.FileOpenRecentAction(path(c.name));

        EXPECT_FALSE(FakeEditorWindow::outOfMemoryNextLoad) << "the editor was asked to load";
        EXPECT_EQ(alertMessages(),
                  QStringList{QStringLiteral("Unable to open \u201C%1\u201D: there is not enough memory to load it.")
                                  .arg(QLatin1String(c.name))});
        EXPECT_EQ(shownAtTheMessage, std::vector<size_t>{0}) << "no window made for the load is left at the message";
        if (c.intoUntitled) {
            ASSERT_EQ(openEditors(), std::vector<FakeEditorWindow*>{untitled});
            EXPECT_FALSE(untitled->Script()->Modified());
            EXPECT_EQ(untitled->windowTitle(), "Untitled 1");
            EXPECT_EQ(paragraphs(untitled->doc), std::vector<std::string>{});
        } else {
            EXPECT_TRUE(openEditors().empty());
            EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
        }
    }
}

} // namespace
