// Scripts and their files: open, save under a new name and open again; the
// import of every kind of file; saves and reverts that fail leave the file
// and the editor as they were.

#include "ScriptFixture.h"
#include "app/convert/mWord.h"

#include <QLocale>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The text convert/sample.rtf is expected to give, one entry per paragraph. ImportTable holds the
// .docx and .doc samples to the same list, and RevertAsksAndReloads holds a reloaded script to it,
// so a change to the wording of one sample has to be made in all three and here.
const std::vector<std::string> kSampleParagraphs = {"Velorin reads Word documents.", "Bold words and Grüße.",
                                                    "Third line"};

class ScriptFileTest : public ScriptFixture {};

TEST_F(ScriptFileTest, RoundTripFromDisk)
{
    const QString first = path("Evening News.vl5s");
    writeFile(first, nativeXml(testData("convert/sample.rtf")));

    // Open: a new script in a new editor window.
    manager.FileOpenRecentAction(first);
    ASSERT_EQ(openEditors().size(), 1u);
    FakeEditorWindow* editor = openEditors()[0];
    std::shared_ptr<clsScript> script = editor->Script();
    ASSERT_TRUE(script);
    EXPECT_EQ(paragraphs(editor->doc), kSampleParagraphs);
    EXPECT_EQ(script->Title(), "Evening News.vl5s");
    EXPECT_EQ(editor->windowTitle(), "Evening News.vl5s");
    EXPECT_FALSE(script->Modified());
    EXPECT_EQ(script->File(), first);
    EXPECT_EQ(titles(manager), QStringList{"Evening News.vl5s"});
    EXPECT_EQ(recentNames(), QStringList{"Evening News"});

    // An edit marks it.
    script->setModified(true);
    EXPECT_EQ(editor->windowTitle(), "* Evening News.vl5s");

    // Save under a new name.
    const QString second = path("Late News.vl5s");
    // The answer is set before the plain Save, not just before SaveAs. A Save that wrongly asked
    // for a name would leave an entry in saveDialogs, and the comparison with the first file would
    // show that the text had gone elsewhere.
    saveAnswer = second;
    ASSERT_TRUE(script->Save());  // a file-backed script saves in place...
    EXPECT_TRUE(saveDialogs.empty());
    EXPECT_EQ(readFile(first), QByteArray::fromStdString(editor->getXML()));
    // The Save above cleared the mark, so it is set again; otherwise the check after SaveAs that
    // the script is unmodified would hold even if SaveAs never cleared it.
    script->setModified(true);
    ASSERT_TRUE(script->SaveAs());  // ...and asks only for Save As
    ASSERT_EQ(saveDialogs.size(), 1u);
    EXPECT_EQ(saveDialogs[0].suggested, "Evening News.vl5s");
    EXPECT_EQ(script->Title(), "Late News.vl5s");
    EXPECT_EQ(editor->windowTitle(), "Late News.vl5s");
    EXPECT_FALSE(script->Modified());
    EXPECT_EQ(script->File(), second);
    EXPECT_EQ(readFile(second), QByteArray::fromStdString(editor->getXML()));
    EXPECT_EQ(recentNames(), (QStringList{"Late News", "Evening News"}));
    EXPECT_EQ(editor->panel, QStringList{"Late News.vl5s"});

    // Open the saved file: the current script has a file, so a new window.
    manager.FileOpenRecentAction(second);
    // By now the first script also stands for this file, yet opening it again does not bring that
    // window forward: a second script with the same title is made. The recent list differs here,
    // as a name already in it is not entered twice.
    ASSERT_EQ(openEditors().size(), 2u);
    FakeEditorWindow* reopened = openEditors()[1];
    EXPECT_EQ(reopened->getXML(), editor->getXML());
    EXPECT_EQ(paragraphs(reopened->doc), kSampleParagraphs);
    EXPECT_EQ(reopened->windowTitle(), "Late News.vl5s");
    EXPECT_EQ(titles(manager), (QStringList{"Late News.vl5s", "Late News.vl5s"}));
    EXPECT_EQ(recentNames(), (QStringList{"Late News", "Evening News"}));
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ScriptFileTest, ImportTable)
{
    // Without soffice on the path the two Word cases are passed over in the loop and the test
    // still succeeds, so a pass on such a machine says nothing about Word import.
    const bool haveConverter = !QStandardPaths::findExecutable("soffice").isEmpty();
    // The real converter's first start on a loaded machine: a bound that
    // holds there (ctest runs this case alone besides).
    mWord::setTimeoutMs(600000);
    // A guard rather than a call at the end, because a failing ASSERT returns from the test at
    // once, and the long bound would then stay set for the tests that follow in this process.
    const auto restore = qScopeGuard([] { mWord::setTimeoutMs(120000); });
    const QByteArray native = nativeXml(testData("convert/sample.rtf"));
    // A script with no FTDocument element. Under the same .vl4s extension the native bytes open as
    // the file itself (title with extension, unmodified), while this one is imported (title
    // without extension, modified, no file). The content decides between the two, not the name.
    const QByteArray foreignXml = R"(<root><CharacterStyles/><Paragraphs><FTParagraph ls="1" a="1"><FTStyleRun f="Liberation Sans" s="12" t="Older script"/></FTParagraph></Paragraphs></root>)";
    // UTF-16, little-endian, behind its byte order mark.
    const auto wide = [](const QByteArray& utf8) {
        // The units are copied as they lie in memory, so they match the FF FE mark only on a
        // little-endian machine. The length is given in bytes, two for each QChar, and QByteArray
        // makes its own copy, so the result outlives the local string.
        const QString text = QString::fromUtf8(utf8);
        return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    const QString unrecognizedImport = "Unable to import the selected file. It is in an unrecognized format.";
    const QString unrecognizedOpen = "Unable to open the selected file. It is in an unrecognized format.";
    // Title decides which half of the checks runs: empty means the file must be refused with the
    // alert given, and no window may remain. When a file opens, text is compared if it is set,
    // which is the plain text route; otherwise the paragraphs of the document are. A row for an
    // RTF, Word or script file therefore leaves text empty.
    struct Case {
        QString name;
        QByteArray bytes;
        QString title;               // of the script left open; empty when none is
        bool modified;
        std::optional<std::string> text;               // what setText received
        std::vector<std::string> paragraphs;           // of the document otherwise
        QString alert;
        bool needsConverter = false;
    };
    const std::vector<Case> cases = {
        {"speech.txt", "Gr\xc3\xbc\xc3\x9f" "e\nzwei", "speech", true, "Grüße\nzwei", {}, ""},
        {"latin.TXT", "Gr\xfc\xdf" "e", "latin", true, "Grüße", {}, ""},
        {"Notes.RTF", testData("convert/sample.rtf"), "Notes", true, {}, kSampleParagraphs, ""},
        {"sample.docx", testData("convert/sample.docx"), "sample", true, {}, kSampleParagraphs, "", true},
        {"sample.doc", testData("convert/sample.doc"), "sample", true, {}, kSampleParagraphs, "", true},
        {"old.vl4s", native, "old.vl4s", false, {}, kSampleParagraphs, ""},
        {"older.vl4s", foreignXml, "older", true, {}, {"Older script"}, ""},
        // An older script in the encoding its declaration names: its
        // characters are read once, not taken for that encoding a second time.
        {"latin.vl4s", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + QByteArray(foreignXml).replace("Older script", "Caf\xe9 na\xefve"),
         "latin", true, {}, {"Café naïve"}, ""},
        {"wide.vl4s", wide("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + QByteArray(foreignXml).replace("Older script", "Caf\xc3\xa9 \xe2\x82\xac")),
         "wide", true, {}, {"Café €"}, ""},
        {"notes", "just text", "notes", true, "just text", {}, ""},
        {"broken.vl5s", "<root><FTDocument><Paragraphs>", "", false, {}, {}, unrecognizedOpen},
        {"broken.vl4s", "<root><Paragraphs><FTParagraph>", "", false, {}, {}, unrecognizedImport},
        // Texts the XML parser takes but XML does not allow.
        {"twice.vl5s", R"(<root><FTDocument pw="5" pw="6"/></root>)", "", false, {}, {}, unrecognizedOpen},
        {"entity.vl5s", R"(<root><version c="&nope;"/><FTDocument pw="5"/></root>)", "", false, {}, {},
         unrecognizedOpen},
        {"less.vl5s", R"(<root><version c="a<b"/><FTDocument pw="5"/></root>)", "", false, {}, {}, unrecognizedOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        if (c.needsConverter && !haveConverter)
            continue;
        alerts.clear();
        const QString file = path(c.name);
        writeFile(file, c.bytes);

        manager.FileOpenRecentAction(file);

        // Taken once after the open and used for the whole case. The count of exactly one window
        // holds only because each case that opens a script closes it and flushes the deletions
        // before the next begins.
        const auto open = openEditors();
        EXPECT_EQ(alertMessages(), c.alert.isEmpty() ? QStringList() : QStringList{c.alert});
        // A file that did not open is no recent file.
        if (c.title.isEmpty())
            EXPECT_FALSE(recentNames().contains(QFileInfo(file).completeBaseName()));
        else
            EXPECT_EQ(recentNames().value(0), QFileInfo(file).completeBaseName());
        if (c.title.isEmpty()) {
            EXPECT_TRUE(open.empty()) << "no editor is left behind";
            EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
        } else {
            ASSERT_EQ(open.size(), 1u);
            std::shared_ptr<clsScript> script = open[0]->Script();
            EXPECT_EQ(script->Title(), c.title);
            EXPECT_EQ(script->Modified(), c.modified);
            EXPECT_EQ(open[0]->windowTitle(), (c.modified ? "* " : "") + c.title);
            // Modified and saved are opposites in this table: an imported text starts as unsaved
            // work with no file behind it, so that a later Save asks for a name and does not write
            // over the source. Only old.vl4s takes the other side.
            EXPECT_EQ(script->IsSaved(), !c.modified);  // imported scripts have no file yet
            if (c.text)
                EXPECT_EQ(open[0]->plainText, TextUtil::fromUtf8(*c.text));
            else
                EXPECT_EQ(paragraphs(open[0]->doc), c.paragraphs);
            open[0]->Close();
            flushDeletes();
        }
        // The converted copy of a Word document does not stay behind (the
        // converter's profile does, for the next conversion).
        QStringList left = QDir(path("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        left.removeIf([](const QString& name) { return name.startsWith("velorin-converter-"); });
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
}

// A file-backed script, open and modified, whose save or revert goes wrong.
class ScriptFailureTest : public ScriptFixture {
protected:
    // The state is recorded last, after the edit and the mark. So before.file holds the sample
    // text, before.xml the edited text and before.title the asterisk, and a test can tell a lost
    // edit from an overwritten file. If a check in here fails, googletest does not run the test
    // body.
    void SetUp() override
    {
        file = path("Script.vl5s");
        writeFile(file, nativeXml(testData("convert/sample.rtf")));
        manager.FileOpenRecentAction(file);
        ASSERT_EQ(openEditors().size(), 1u);
        editor = openEditors()[0];
        script = editor->Script();
        // An edit: the editor's text now differs from the file's.
        editor->setRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\f0 Edited text\\par}");
        script->setModified(true);
        before = {readFile(file), editor->getXML(), editor->windowTitle()};
        alerts.clear();
    }

    // Modified is not compared directly, only through the asterisk in the window title, so callers
    // check it themselves. A test that rewrites the file on purpose must first refresh
    // before.file, as the revert onto a broken file does.
    void expectUnchanged()
    {
        EXPECT_EQ(readFile(file), before.file);
        EXPECT_EQ(editor->getXML(), before.xml);
        EXPECT_EQ(editor->windowTitle(), before.title);
        EXPECT_EQ(script->File(), file);
        EXPECT_EQ(script->Title(), "Script.vl5s");
    }

    struct Before {
        QByteArray file;
        std::string xml;
        QString title;
    };
    QString file;
    FakeEditorWindow* editor = nullptr;
    std::shared_ptr<clsScript> script;
    Before before;
};

TEST_F(ScriptFailureTest, FailedSavesChangeNothing)
{
    const QString readOnly = path("locked");
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permission bits do not bind root, so the test tries a write and sees whether it is refused.
    // If the write succeeds, the case that depends on the refusal is skipped through its applies
    // field.
    const bool readOnlyHolds = !QFile(readOnly + "/probe").open(QIODevice::WriteOnly);  // not for root
    const QString vanished = path("gone");
    QDir().mkpath(vanished);
    QDir(vanished).removeRecursively();
    // A script without write permission in a folder that has it.
    const QString probe = path("probe.vl5s");
    writeFile(probe, "x");
    QFile::setPermissions(probe, QFileDevice::ReadOwner);
    // The open asks for Append because the file exists already and only the right to write is
    // being tried. The probe is removed below, since the loop expects Script.vl5s to be the only
    // file directly in the folder.
    const bool readOnlyFileHolds = !QFile(probe).open(QIODevice::WriteOnly | QIODevice::Append);  // not for root
    QFile::setPermissions(probe, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(probe);

    struct Case {
        const char* what;
        QString target;                  // empty: Save in place
        std::function<void()> during;    // runs before the save
        QString cause;                   // the explanation names it
        bool applies = true;
    };
    // The read-only case has to stay last. It takes the write permission from the script's own
    // file and nothing gives it back until after the loop, so a later save in place would fail for
    // that reason and name the wrong cause.
    const Case cases[] = {
        {"into a read-only folder", readOnly + "/New.vl5s", {},
         "Permission denied: \u201CNew.vl5s\u201D may not be written in the folder \u201C" + readOnly + "\u201D.",
         readOnlyHolds},
        {"into a folder that vanished", vanished + "/New.vl5s", {},
         "The folder \u201C" + vanished + "\u201D does not exist."},
        {"into a path whose folder is a file", file + "/New.vl5s", {},
         "\u201C" + file + "\u201D is a file, not a folder."},
        {"in place, the disk filling up part-way", QString(), [] {
             // Writes beyond 100 bytes fail (EFBIG) rather than end the process.
             std::signal(SIGXFSZ, SIG_IGN);
             // A failing ASSERT in this lambda leaves the lambda only, not the test. The loop
             // would go on to the save with the limit not lowered, and the check that the save
             // failed would then report it.
             rlimit limit{};
             ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
             limit.rlim_cur = 100;  // the soft limit only, so that it can be raised again
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
         },
         "The disk is full or does not take a file this large: \u201CScript.vl5s\u201D did not fit."},
        {"in place, the file read-only", QString(),
         [this] { QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup); },
         "The file \u201CScript.vl5s\u201D is read-only. Save your changes under another name with Save As, or "
         "make the file writable.",
         readOnlyFileHolds},
    };
    // Read before the loop because one of the cases lowers the limit; read later, it could give
    // back the 100 bytes as if they were the original.
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.applies)
            continue;
        alerts.clear();
        saveAnswer = c.target;
        if (c.during)
            c.during();
        const bool saved = c.target.isEmpty() ? script->Save() : script->SaveAs();
        // Put back straight after the save and before the checks, because the limit binds the
        // whole process: a test log longer than 100 bytes written to a file would be cut off too.
        // For the cases that never lowered it, this changes nothing.
        setrlimit(RLIMIT_FSIZE, &original);

        EXPECT_FALSE(saved);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].kind, 0);
        EXPECT_EQ(alerts[0].message, "Save Failed");
        EXPECT_EQ(alerts[0].explanation, c.cause);
        EXPECT_EQ(alerts[0].action, "OK");
        EXPECT_TRUE(script->Modified());
        expectUnchanged();
        if (!c.target.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.target));
        }
        // Nothing half-written is left beside the file.
        EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{"Script.vl5s"});
    }
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The targets of the failed SaveAs calls were not entered as recent files; only the opening in
    // SetUp was.
    EXPECT_EQ(recentNames(), QStringList{"Script"});
}

// The cause a failed save names, from the step's error and what the file and
// its folder are like (also where the user may write anything, as root).
TEST_F(ScriptFailureTest, TheSaveFailureNamesTheFileOrTheFolderThatIsTheCause)
{
    const QString readOnlyFile = path("ReadOnly.vl5s");
    writeFile(readOnlyFile, "x");
    QFile::setPermissions(readOnlyFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    const QString folder = QDir::toNativeSeparators(temp.path());
    // The cause is asked for directly, with made-up error numbers, so no save has to fail. The
    // error and the file are weighed together: ENOSPC means a full disk even for a read-only file,
    // while EACCES names the file if it is read-only (ReadOnly.vl5s) and the folder if it is not
    // (Script.vl5s). With error 0 the file's permissions alone decide.
    const struct {
        const char* what;
        QString file;
        int error;
        QString cause;
    } cases[] = {
        {"a read-only file refused", readOnlyFile, EACCES,
         "The file \u201CReadOnly.vl5s\u201D is read-only. Save your changes under another name with Save As, or "
         "make the file writable."},
        {"a read-only file, no error number", readOnlyFile, 0,
         "The file \u201CReadOnly.vl5s\u201D is read-only. Save your changes under another name with Save As, or "
         "make the file writable."},
        {"a read-only file on a full disk", readOnlyFile, ENOSPC,
         "The disk is full: \u201CReadOnly.vl5s\u201D did not fit."},
        {"a writable file refused", file, EACCES,
         "Permission denied: \u201CScript.vl5s\u201D may not be written in the folder \u201C" + folder + "\u201D."},
        {"a new file refused", path("New.vl5s"), EPERM,
         "Permission denied: \u201CNew.vl5s\u201D may not be written in the folder \u201C" + folder + "\u201D."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(clsScript::SaveFailureCause(c.file, c.error), c.cause);
    }
    QFile::setPermissions(readOnlyFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ScriptFailureTest, RevertOntoABrokenFileKeepsTheEditorsText)
{
    writeFile(file, "<root><FTDocument><Paragraphs><FTParagraph");
    // The file was broken on purpose, so the reference is taken anew; the check below then shows
    // that the failed revert did not write to it.
    before.file = readFile(file);
    alertAnswer = 1;  // "Revert"

    // True does not mean that the file was loaded. Cancelling gives false, as the next test shows,
    // while a revert that was agreed to and then met an unreadable file gives true. Whether the
    // text was replaced has to be read from the alerts and the editor.
    EXPECT_TRUE(script->Revert());  // rejected and reported

    EXPECT_EQ(alertMessages(), (QStringList{"Do you want to revert to the last saved version of \"Script.vl5s\"?",
                                            "Unable to open the selected file. It is in an unrecognized format."}));
    EXPECT_EQ(editor->getXML(), before.xml);
    EXPECT_EQ(readFile(file), before.file);
    EXPECT_EQ(openEditors().size(), 1u);
    // The unsaved text is still there, and still counts as unsaved.
    EXPECT_TRUE(script->Modified());
    EXPECT_EQ(editor->windowTitle(), "* Script.vl5s");
    EXPECT_EQ(script->File(), file);
}

TEST_F(ScriptFailureTest, RevertAsksAndReloads)
{
    // Alert answers are numbered by button: 1 is the action, here Revert, and 2 is Cancel. The
    // cancelled round comes first, while the edit is still there to be lost.
    alertAnswer = 2;  // "Cancel"
    EXPECT_FALSE(script->Revert());
    ASSERT_EQ(alerts.size(), 1u);
    const AlertCall question = alerts[0];
    EXPECT_EQ(question.kind, 4);
    EXPECT_EQ(question.explanation, "Your current changes will be lost.");
    EXPECT_EQ(question.action, "Revert");
    EXPECT_EQ(question.cancel, "Cancel");
    EXPECT_EQ(question.alternate, "");
    expectUnchanged();
    EXPECT_TRUE(script->Modified());

    alertAnswer = 1;
    EXPECT_TRUE(script->Revert());
    EXPECT_EQ(paragraphs(editor->doc), kSampleParagraphs);
    EXPECT_FALSE(script->Modified());
    EXPECT_EQ(editor->windowTitle(), "Script.vl5s");
    EXPECT_EQ(openEditors().size(), 1u);  // the same window

    // Nothing to revert: no question.
    alerts.clear();
    // The reload cleared the mark, so there are no changes to lose. Revert reports success without
    // an alert, although alertAnswer still stands at 1 and would have agreed.
    EXPECT_TRUE(script->Revert());
    EXPECT_TRUE(alerts.empty());
}

TEST_F(ScriptFileTest, TitlesAndTheSaveDialog)
{
    manager.FileNewAction();
    FakeEditorWindow* editor = openEditors().at(0);
    std::shared_ptr<clsScript> script = editor->Script();
    EXPECT_EQ(editor->windowTitle(), "Untitled 1");
    EXPECT_TRUE(script->Revert());  // no file: nothing to ask
    EXPECT_TRUE(alerts.empty());

    // A title differing only in letter case is no change.
    script->setTitle("UNTITLED 1");
    EXPECT_EQ(script->Title(), "Untitled 1");

    struct Case {
        QString title, suggested;
    };
    // The suggestion drops the extension wherever it stands and in either letter case, then puts
    // one at the end. "Speech.vl5s notes" becomes "Speech notes" and then "Speech notes.vl5s";
    // "Talk.VL5S" becomes "Talk.vl5s"; ".vl5s.vl5s" is left with nothing, so only the extension
    // remains.
    const Case cases[] = {
        {"Speech.vl5s notes", "Speech notes.vl5s"},
        {"Talk.VL5S", "Talk.vl5s"},
        {"Plain", "Plain.vl5s"},
        {".vl5s.vl5s", ".vl5s"},
    };
    for (const Case& c : cases) {
        saveDialogs.clear();
        script->setTitle(c.title);
        EXPECT_FALSE(script->Save());  // cancelled
        ASSERT_EQ(saveDialogs.size(), 1u);
        EXPECT_EQ(saveDialogs[0].suggested, c.suggested) << c.title.toStdString();
        EXPECT_EQ(saveDialogs[0].title, "Save");
        EXPECT_EQ(saveDialogs[0].folder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        EXPECT_EQ(saveDialogs[0].filter, "Velorin 5 Script (*.vl5s)");
        // The suggested name belongs to the dialog alone: after a cancelled save the script keeps
        // the title it was given, extension and all.
        EXPECT_EQ(script->Title(), c.title);
    }
    EXPECT_TRUE(alerts.empty());
    EXPECT_FALSE(script->IsSaved());
}

// Texts of several 1 MB slices in each encoding reach the editor as the
// characters the whole file decodes to (a surrogate pair straddles the first
// slice's end), and the paragraph limit counts characters, not bytes.
TEST_F(ScriptFileTest, BigTextsInEveryEncodingImportAsTheirCharacters)
{
    // Writes each character as units of width bytes, splitting those above U+FFFF into surrogates
    // for width 2 only. For U+1F600 the rest is 0xF600, which gives 0xD83D and 0xDE00; big-endian
    // puts D8 3D first, little-endian 3D D8. No byte order mark is written, so the cases add their
    // own.
    const auto units = [](const Text& text, int width, bool big) {
        QByteArray out;
        const auto put = [&](char32_t unit) {
            for (int i = 0; i < width; ++i)
                out.append(char(unit >> (8 * (big ? width - 1 - i : i))));
        };
        for (const char32_t c : text) {
            if (width == 2 && c >= 0x10000) {
                put(0xD800 + ((c - 0x10000) >> 10));
                put(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                put(c);
            }
        }
        return out;
    };
    // 2^19 - 1 units, then an emoji: its high surrogate ends the first slice.
    Text wide = Text(524287, U'a') + U"\U0001F600\r\n";
    // Short lines fill up the text, so it runs past one slice in every encoding while each
    // paragraph stays far below the 5,000,000 limit; the longest is the first, with 524,288
    // characters. They mix characters of one to four UTF-8 bytes, so that slice ends can fall
    // inside a character.
    while (wide.size() < 900000)
        wide += U"Gr\u00FC\u00DFe, \u041C\u0438\u0440 \U0001F3AC\u4E2D\r\n";
    // The bytes FC DF are not well-formed UTF-8, so this file can only be read as Windows-1252,
    // where 93, 94 and 80 are the quotation marks and the euro sign.
    QByteArray latin;
    while (latin.size() < 2500000)
        latin += "Gr\xfc\xdf" "e \x93quoted\x94 \x80\n";
    // Exactly 5,000,000 characters in 10,000,000 bytes, at the limit and so accepted. One more
    // makes 5,000,001 and is refused. The short first line is a paragraph of its own and does not
    // count towards either number.
    const QByteArray accents = QByteArray("Short.\n") + QByteArray(5000000, 'e').replace("e", "\xc3\xa9");

    struct Case {
        const char* name;
        QByteArray bytes;
        qsizetype tooLong = 0;  // the paragraph the message names, if refused
    };
    // The UTF-32 marks give their length because they contain NUL bytes: without it QByteArray
    // would stop at the first one, leaving the little-endian mark looking like UTF-16 and the
    // big-endian one empty. The bytes at the end of two files are too few to make a whole unit.
    const Case cases[] = {
        {"utf16le.txt", QByteArray("\xFF\xFE") + units(wide, 2, false) + "!"},  // an odd byte last
        {"utf16be.txt", QByteArray("\xFE\xFF") + units(wide, 2, true)},
        {"utf32le.txt", QByteArray("\xFF\xFE\0\0", 4) + units(wide, 4, false) + "ab"},
        {"utf32be.txt", QByteArray("\0\0\xFE\xFF", 4) + units(wide, 4, true)},
        {"cp1252.txt", latin},
        {"bom.txt", QByteArray("\xEF\xBB\xBF") + TextUtil::toUtf8(wide).c_str()},
        {"accents.txt", accents},                                  // 10 MB, 5,000,000 characters
        {"accents2.txt", accents + "\xc3\xa9", 5000001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        const QString file = path(QLatin1String(c.name));
        writeFile(file, c.bytes);

        manager.FileOpenRecentAction(file);

        if (c.tooLong) {
            EXPECT_EQ(alertMessages(),
                      QStringList{QStringLiteral("Unable to open \u201C%1\u201D: one of its paragraphs holds %2 "
                                                 "characters, more than the %3 characters a paragraph may hold.")
                                      .arg(QLatin1String(c.name), QLocale().toString(c.tooLong),
                                           QLocale().toString(5'000'000))});
            EXPECT_TRUE(openEditors().empty());
            continue;
        }
        EXPECT_TRUE(alerts.empty());
        const auto open = openEditors();
        ASSERT_EQ(open.size(), 1u);
        ASSERT_TRUE(open[0]->plainText);
        // The expected text comes from decoding the same bytes in one piece. This checks that
        // reading in slices makes no difference, including for the incomplete units at the end,
        // but not what those units should become.
        EXPECT_TRUE(*open[0]->plainText == TextUtil::fromFileBytes(std::string_view(c.bytes.constData(), size_t(c.bytes.size()))));
        open[0]->Close();
        flushDeletes();
    }
}

TEST_F(ScriptFileTest, AnImportThatFailsInTheEditorClosesItUnmodified)
{
    // The window made for the import goes again; marked modified it would
    // ask to save a script that never loaded.
    for (const char* name : {"Notes.rtf", "speech.txt"}) {
        SCOPED_TRACE(name);
        const QString file = path(QLatin1String(name));
        writeFile(file, QByteArray(name).endsWith("rtf") ? testData("convert/sample.rtf") : QByteArray("just text"));
        // The flag serves a single load, and the fake editor clears it when it is asked to load.
        // Finding it cleared below proves that the failure happened in the editor and not earlier,
        // in reading the file.
        FakeEditorWindow::failNextLoad = true;

        manager.FileOpenRecentAction(file);

        ASSERT_FALSE(FakeEditorWindow::failNextLoad) << "the editor was asked to load";
        // This looks at editors rather than openEditors, because the window has already been
        // closed. Its record of calls must be read before flushDeletes lets the window go, and the
        // list is cleared at the end so that the second name again finds one entry.
        ASSERT_EQ(editors.size(), 1u);
        ASSERT_TRUE(editors.back());
        EXPECT_TRUE(editors.back()->calls.contains("Close"));
        EXPECT_FALSE(editors.back()->modifiedWhenClosed);
        flushDeletes();
        EXPECT_TRUE(openEditors().empty());
        EXPECT_EQ(manager.ScriptList().ItemCount(), 0);
        editors.clear();
    }
}

TEST_F(ScriptFileTest, SaveAsAlwaysWritesAScriptFile)
{
    const QString original = path("News.vl5s");
    writeFile(original, nativeXml(testData("convert/sample.rtf")));
    manager.FileOpenRecentAction(original);
    ASSERT_EQ(openEditors().size(), 1u);
    FakeEditorWindow* editor = openEditors()[0];
    std::shared_ptr<clsScript> script = editor->Script();
    // Extensions of known kinds are replaced, others are kept as part of the name: "talk.RTF"
    // becomes "talk.vl5s", but "Take 1.2" becomes "Take 1.2.vl5s". A dot at the end is not
    // doubled, and an extension that is already right keeps the letter case typed.
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"speech.rtf", "speech.vl5s"},     {"talk.RTF", "talk.vl5s"},   {"notes.txt", "notes.vl5s"},
        {"letter.docx", "letter.vl5s"},    {"old.vl4s", "old.vl5s"},        {"Take 1.2", "Take 1.2.vl5s"},
        {"plain", "plain.vl5s"},           {"ends.", "ends.vl5s"},          {"Same.VL5S", "Same.VL5S"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        alerts.clear();
        saveAnswer = path(c.typed);
        script->setModified(true);
        ASSERT_TRUE(script->SaveAs());
        EXPECT_EQ(script->File(), path(c.saved));
        EXPECT_EQ(script->Title(), c.saved);
        EXPECT_EQ(readFile(path(c.saved)), QByteArray::fromStdString(editor->getXML()));
        // Fails only if a file stands under the typed name although the script was to be saved
        // under another. For "Same.VL5S" both names are equal, so the file is meant to be there.
        EXPECT_FALSE(QFileInfo::exists(path(c.typed)) && QString(c.typed) != QString(c.saved));
        EXPECT_TRUE(alerts.empty());
    }

    // A script file of that name exists already: replace only when the user says so.
    const QByteArray earlier = "<earlier script/>";
    writeFile(path("kept.vl5s"), earlier);
    // The name chosen is kept.rtf, which does not exist, so a file dialog would have had no reason
    // to ask about replacing. The clash with kept.vl5s arises only once the extension is changed,
    // which is why SaveAs must ask the question itself.
    saveAnswer = path("kept.rtf");
    alertAnswer = 2;
    script->setModified(true);
    EXPECT_FALSE(script->SaveAs());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QString::fromUtf8("\u201Ckept.vl5s\u201D already exists. Do you want to replace it?"));
    EXPECT_EQ(readFile(path("kept.vl5s")), earlier);
    EXPECT_TRUE(script->Modified());
    // Still the file from the last case of the table: a refused replacement leaves the script
    // standing for the file it had, with its changes unsaved. The next SaveAs reuses the same
    // chosen name and differs only in the answer.
    EXPECT_EQ(script->File(), path("Same.VL5S"));
    alertAnswer = 1;
    ASSERT_TRUE(script->SaveAs());
    EXPECT_EQ(readFile(path("kept.vl5s")), QByteArray::fromStdString(editor->getXML()));
    EXPECT_EQ(script->File(), path("kept.vl5s"));
}

} // namespace
