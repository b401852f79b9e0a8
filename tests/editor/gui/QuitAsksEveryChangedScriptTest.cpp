// File > Quit over changed scripts of every origin: an untitled one (the
// window start-up made), a file opened, a file handed over by a second
// start, an imported text and one whose editor a show hides, beside an
// unchanged file. The real questions are
// answered in the order they come, by a table of answer sequences: every
// changed script is asked about once, whatever the answers before it; Save
// writes it (through Save As for a script without a file), Don't Save lets
// it go, Cancel stops the quit with every window open; a quit asked again
// asks again. A quit that goes through closes every window, the program's
// quit request is not refused, and the settings are written.

#include "EditorWindowFixture.h"
#include "QuestionAnswers.h"

#include "app/application/Velorin.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/settings/ZRB_Preferences.h"
#include "textengine/view/FormattedText.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

namespace {

const QString kSave = QStringLiteral("&Save");
const QString kSaveAs = QStringLiteral("&Save...");
const QString kDontSave = QStringLiteral("&Don't Save");
const QString kCancel = QStringLiteral("Cancel");

struct QuitCase {
    const char* name;
    // "S" Save, "D" Don't Save, "C" Cancel, one a question in the order
    // asked; a Cancel ends the first quit, and a second quit asks again
    // about every script not saved meanwhile (a Don't Save before the
    // Cancel included).
    const char* answers;
};

const QuitCase kQuitCases[] = {
    {"SaveAll", "SSSSS"},
    {"DontSaveAll", "DDDDD"},
    {"SaveFirstThenDontSave", "SDDDD"},
    {"Alternating", "SDSDS"},
    {"DontSaveThenSave", "DSSSS"},
    {"SaveThenCancel", "SC|DDDD"},
    {"DontSaveTwiceThenCancel", "DDC|SSDDD"},
    {"CancelFirst", "C|DSDSD"},
    {"CancelLast", "SDSDC|DDD"},
};

class QuitAsksEveryChangedScriptTest : public EditorWindowFixture, public ::testing::WithParamInterface<QuitCase> {
protected:
    QuitAsksEveryChangedScriptTest()
    {
        saved = Velorin::services();
        Velorin::services().showSplash = {};
        Velorin::services().checkForUpdates = [](bool) { return QString(); };
        // The program's quit, as main() makes it: Qt's quit request closes
        // every window and is refused while one stays on the screen (as
        // QApplication takes QEvent::Quit, without ending an event loop this
        // test does not run); once it went through, the settings are written.
        Velorin::services().quit = [this] {
            ++quits;
            QApplication::closeAllWindows();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::Desktop
                    && !(w->windowType() == Qt::Dialog && w->parentWidget()))
                    return;
            ++quitsTaken;
            app->Event_Close();
        };
        ScriptDialogs::saveFile = [this](QWidget*, const QString&, const QString&, const QString&, const QString&) {
            return folder.filePath(QStringLiteral("saved-as-%1.vl5s").arg(++savedAs));
        };
    }
    ~QuitAsksEveryChangedScriptTest() override
    {
        // What a stopped quit left open closes without questions.
        if (app)
            closeEveryEditor(app->ScriptManager());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app.reset();
        Velorin::services() = saved;
        ScriptDialogs::restoreDefaults();
    }

    QString copyOf(const char* name)
    {
        const QString copy = folder.filePath(QLatin1String(name));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(fixture("evening-news.vl5s"), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }
    winScriptEditor* newestEditor()
    {
        const clsScriptList& list = app->ScriptManager().ScriptList();
        auto* editor = list.ItemCount() > 0 ? dynamic_cast<winScriptEditor*>(list.Item(list.ItemCount() - 1)->Editor())
                                            : nullptr;
        EXPECT_TRUE(editor);
        if (editor) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        }
        return editor;
    }
    // A change of the user's, as typing reports it.
    static void change(winScriptEditor* editor, const char* words)
    {
        editor->findChild<FormattedText*>(QStringLiteral("ftcScript"))->insertText(TextUtil::fromUtf8(words));
        EXPECT_TRUE(editor->Script()->Modified());
    }
    static QString question(const QString& title)
    {
        return QStringLiteral("Do you want to save your changes to \"") + title + QStringLiteral("\"?");
    }

    Velorin::Services saved;
    QTemporaryDir folder;
    std::unique_ptr<Velorin> app = std::make_unique<Velorin>();
    int quits = 0;
    int quitsTaken = 0;
    int savedAs = 0;
};

TEST_P(QuitAsksEveryChangedScriptTest, EveryChangedScriptIsAskedAboutWhateverTheAnswersBefore)
{
    const QuitCase& c = GetParam();
    // Start-up's untitled window, then a file opened, one handed over by a
    // second start, an imported text and an unchanged file; each changed
    // before the next comes (an untouched untitled window takes the next
    // file in its place).
    app->Start({});
    ASSERT_EQ(app->ScriptManager().ScriptList().ItemCount(), 1);
    std::map<QString, QPointer<winScriptEditor>> changed;
    winScriptEditor* untitled = newestEditor();
    ASSERT_TRUE(untitled);
    change(untitled, "Untitled words. ");
    changed[untitled->Script()->Title()] = untitled;

    app->ScriptManager().FileOpenRecentAction(copyOf("opened.vl5s"));
    winScriptEditor* opened = newestEditor();
    ASSERT_TRUE(opened);
    change(opened, "Opened words. ");
    changed[opened->Script()->Title()] = opened;

    app->OpenFromAnotherStart({copyOf("speech.vl5s")});
    winScriptEditor* handed = newestEditor();
    ASSERT_TRUE(handed);
    change(handed, "Handed words. ");
    changed[handed->Script()->Title()] = handed;

    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Imported words.\n");
    }
    app->ScriptManager().FileOpenRecentAction(notes);
    winScriptEditor* imported = newestEditor();
    ASSERT_TRUE(imported);
    change(imported, "More imported words. ");
    changed[imported->Script()->Title()] = imported;

    app->ScriptManager().FileOpenRecentAction(copyOf("unchanged.vl5s"));
    QPointer<winScriptEditor> unchanged = newestEditor();
    ASSERT_TRUE(unchanged);
    // A changed script whose editor a show playing full screen hides.
    app->ScriptManager().FileOpenRecentAction(copyOf("hidden.vl5s"));
    winScriptEditor* hidden = newestEditor();
    ASSERT_TRUE(hidden);
    change(hidden, "Hidden words. ");
    changed[hidden->Script()->Title()] = hidden;
    hidden->hide();
    ASSERT_EQ(changed.size(), 5u);
    // The untitled script and the imported text have no file of their own.
    const QStringList withoutFile = {question(untitled->Script()->Title()), question(imported->Script()->Title())};
    std::map<QString, std::shared_ptr<clsScript>> scripts;
    for (const auto& [title, w] : changed)
        scripts[title] = w->Script();
    ASSERT_EQ(app->ScriptManager().ScriptList().ItemCount(), 6);
    QFile::remove(ZRB_Preferences::SettingsFilePath());

    // The sequence: one quit per part, split at "|".
    const QStringList parts = QString::fromLatin1(c.answers).split(QLatin1Char('|'));
    for (int part = 0; part < parts.size(); ++part) {
        SCOPED_TRACE(parts[part].toStdString());
        std::map<QString, bool> changedBefore;
        for (const auto& [title, script] : scripts)
            changedBefore[title] = script->Modified();
        QStringList captions;
        for (const QChar letter : parts[part])
            captions << (letter == QLatin1Char('S') ? kSave : letter == QLatin1Char('D') ? kDontSave : kCancel);
        // Save on a script without a file reads "Save..." (Save As), on
        // one with a file "Save".
        QuestionAnswers answers(captions, [&](const QString& asked, const QString& answer) {
            return answer == kSave && withoutFile.contains(asked) ? kSaveAs : answer;
        });
        app->_FileQuit_Action();

        // One question a changed script, none twice, none about the
        // unchanged one; Save wrote the script.
        QStringList asked = answers.asked;
        EXPECT_EQ(asked.size(), parts[part].size()) << asked.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(asked.removeDuplicates(), 0) << "no script is asked about twice";
        for (int k = 0; k < answers.asked.size(); ++k) {
            const auto it = std::find_if(changed.begin(), changed.end(),
                                         [&](const auto& entry) { return answers.asked[k] == question(entry.first); });
            ASSERT_NE(it, changed.end()) << answers.asked[k].toStdString();
            EXPECT_TRUE(changedBefore.at(it->first));
            if (k < parts[part].size() && parts[part][k] == QLatin1Char('S')) {
                EXPECT_FALSE(scripts.at(it->first)->Modified()) << it->first.toStdString() << " saved";
            }
        }
        if (part < parts.size() - 1) {
            // Cancel: the quit stopped with every window open.
            EXPECT_EQ(quits, 0);
            for (const auto& [title, w] : changed)
                EXPECT_TRUE(w && !w->isClosed()) << title.toStdString();
            EXPECT_TRUE(unchanged && unchanged->isVisible());
            continue;
        }
        // The quit that went through asked about every script still changed.
        for (const auto& [title, modified] : changedBefore)
            if (modified) {
                EXPECT_TRUE(answers.asked.contains(question(title))) << title.toStdString() << " was not asked about";
            }
    }

    // The quit went through: every window closed, Qt took the quit request,
    // the settings were written.
    EXPECT_GE(quits, 1);
    EXPECT_EQ(quitsTaken, 1) << "nothing refused the quit";
    for (const auto& [title, w] : changed)
        EXPECT_TRUE(!w || w->isClosed()) << title.toStdString();
    EXPECT_TRUE(!unchanged || !unchanged->isVisible());
    EXPECT_EQ(app->ScriptManager().ScriptList().ItemCount(), 0);
    EXPECT_TRUE(QFile::exists(ZRB_Preferences::SettingsFilePath())) << "the settings are written";
}

INSTANTIATE_TEST_SUITE_P(Quit, QuitAsksEveryChangedScriptTest, ::testing::ValuesIn(kQuitCases),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

} // namespace
