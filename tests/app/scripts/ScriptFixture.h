/*
 * Gives script tests a base class whose constructor points process-wide state (environment
 * variables, window factories, dialog functions, stand-by hooks, the recents' menu) at its own
 * members. Code under test then calls the replaced functions, which record each call and return
 * the answer the test has put in a member. The destructor closes the windows while these functions
 * still stand, lets the deletions run, and only then puts the state back.
 */
#pragma once
// Scripts with their windows replaced by recording fakes: editor and
// prompter windows come from factories registered here, every dialog answers
// from the test, the standby hooks count their calls, and the user's folders
// (settings, documents, temporary files) lie in a temporary folder.

#include "ScriptWindowFakes.h"

#include "app/files/ImageFileTypes.h"
#include "app/files/ImportFileTypes.h"
#include "app/files/VelorinFileTypes.h"
#include "app/recents/mRecents.h"
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/ZRB_Preferences.h"
#include "app/ui/clsRecentMenu.h"
#include "platform/text/Text.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct AlertCall {
    int kind;
    QString message, explanation, action, cancel, alternate;
    int defaultButton = 1;  // what Return presses: 1 action, 2 cancel, 3 alternate
};

class ScriptFixture : public ::testing::Test {
protected:
    ScriptFixture()
    {
        // Members are built before this body runs, so temp was created under the outer TMPDIR;
        // both values must be taken before qputenv overwrites them.
        saved = {qgetenv("XDG_CONFIG_HOME"), qgetenv("TMPDIR")};
        QDir().mkpath(temp.filePath("config"));
        QDir().mkpath(temp.filePath("tmp"));
        qputenv("XDG_CONFIG_HOME", temp.filePath("config").toUtf8());
        qputenv("TMPDIR", temp.filePath("tmp").toUtf8());
        ZRB_Preferences::Reset();
        ImportFileTypes::initialize();
        VelorinFileTypes::initialize();
        ImageFileTypes::initialize();

        // The caller gets a bare pointer. The window deletes itself after closing, and the
        // QPointer kept here then turns null.
        ScriptWindows::setEditorFactory([this]() -> IScriptEditorWindow* {
            auto* editor = new FakeEditorWindow;
            editors.push_back(editor);
            return editor;
        });
        // Both lists grow together, so one index means the same window in each, and its kind can
        // still be read after the window is deleted.
        ScriptWindows::setPrompterFactory([this](ScriptWindows::PrompterKind kind) -> IPrompterWindow* {
            auto* prompter = new FakePrompterWindow;
            prompters.push_back(prompter);
            prompterKinds.push_back(kind);
            return prompter;
        });
        ScriptDialogs::alert = [this](int kind, const QString& message, const QString& explanation,
                                      const QString& action, const QString& cancel, const QString& alternate) {
            alerts.push_back({kind, message, explanation, action, cancel, alternate});
            return alertAnswer;
        };
        // Questions and plain alerts share one list, so a test sees them in the order they came;
        // an alert's record keeps default button 1.
        ScriptDialogs::question = [this](int kind, const QString& message, const QString& explanation,
                                         const QString& action, const QString& cancel, const QString& alternate,
                                         int defaultButton) {
            alerts.push_back({kind, message, explanation, action, cancel, alternate, defaultButton});
            return alertAnswer;
        };
        ScriptDialogs::saveFile = [this](QWidget*, const QString& title, const QString& folder,
                                         const QString& suggested, const QString& filter) {
            saveDialogs.push_back({title, folder, suggested, filter});
            return saveAnswer;
        };
        ScriptDialogs::openFile = [this](QWidget*, const QString& filter) {
            openFilters.push_back(filter);
            return openAnswer;
        };
        mPrompter::setStandByHooks([this](QWidget*) { standby.push_back("show"); },
                                   [this] { standby.push_back("close"); });
        // The recents are reached through static functions, so entries could carry over from an
        // earlier test; they are cleared with this menu attached.
        mRecents::setMenu(&recentMenu);
        mRecents::ClearRecentsMenu_Action(nullptr);
        flushDeletes();
    }

    ~ScriptFixture() override
    {
        // Closing an editor calls its script and the manager, which still exists because members
        // are destroyed only after this body. Windows already deleted are null and passed over.
        for (auto& editor : editors)
            if (editor)
                editor->Close();
        for (auto& prompter : prompters)
            if (prompter)
                prompter->Close();
        // Closing only posts a window's deletion; it is run here, before the functions and members
        // the window may reach are gone.
        flushDeletes();
        mRecents::ClearRecentsMenu_Action(nullptr);
        // recentMenu is destroyed with the fixture, so its address must not stay behind in
        // mRecents.
        mRecents::setMenu(nullptr);
        flushDeletes();
        // The lambdas hold this fixture's address; left in place, a later call would write to
        // destroyed members.
        ScriptWindows::setEditorFactory({});
        ScriptWindows::setPrompterFactory({});
        ScriptDialogs::restoreDefaults();
        mPrompter::setStandByHooks({}, {});
        ZRB_Preferences::Reset();
        qputenv("XDG_CONFIG_HOME", saved.first);
        qputenv("TMPDIR", saved.second);
    }

    QString path(const QString& name) const { return temp.filePath(name); }

    // A failed ASSERT leaves only this function; the calling test goes on with the failure
    // recorded.
    static void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives a marker text, so a comparison tells it from a file of no
    // bytes.
    static QByteArray readFile(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static QByteArray testData(const QString& name)
    {
        return readFile(QStringLiteral(VELORIN_TEST_DATA_DIR "/") + name);
    }

    // The XML of a document holding the paragraphs of the RTF, made on a view of its own.
    static QByteArray nativeXml(const QByteArray& rtf)
    {
        // Has the same default font and size as FakeEditorWindow, so the XML can be compared with
        // that of an editor given the same RTF.
        FormattedText view;
        view.setDefaultFont(U"Liberation Sans");
        view.setDefaultFontSize(12);
        auto doc = std::make_shared<FTDocument>(&view);
        view.setDoc(doc);
        doc->setRTF(std::string_view(rtf.constData(), size_t(rtf.size())));
        return QByteArray::fromStdString(doc->getXML());
    }

    // The texts of the document's paragraphs, without the empty ones at its end.
    static std::vector<std::string> paragraphs(const std::shared_ptr<FTDocument>& doc)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i)
            texts.push_back(TextUtil::toUtf8(doc->getParagraph(i)->getText(false)));
        // Only the tail is cut: "a", "", "b", "" gives "a", "", "b", and a document of nothing but
        // empty paragraphs gives an empty vector.
        while (!texts.empty() && texts.back().empty())
            texts.pop_back();
        return texts;
    }

    // The open editor windows (closed ones are gone once deletions ran).
    std::vector<FakeEditorWindow*> openEditors()
    {
        // Without this, a window closed but not yet deleted would still have a live QPointer and
        // count as open.
        flushDeletes();
        std::vector<FakeEditorWindow*> result;
        for (auto& editor : editors)
            if (editor)
                result.push_back(editor);
        return result;
    }

    FakeEditorWindow* editorOf(const std::shared_ptr<clsScript>& script)
    {
        return script ? dynamic_cast<FakeEditorWindow*>(script->Editor()) : nullptr;
    }

    QStringList titles(const clsScriptManager& m) const
    {
        QStringList result;
        for (int32_t i = 0; i < m.ScriptList().ItemCount(); ++i)
            result << m.ScriptList().Item(i)->Title();
        return result;
    }

    static QStringList recentNames()
    {
        QStringList result;
        for (clsRecentMenu* item : mRecents::aroRecents())
            result << item->text();
        return result;
    }

    QStringList alertMessages() const
    {
        QStringList result;
        for (const AlertCall& a : alerts)
            result << a.message;
        return result;
    }

    struct SaveDialog {
        QString title, folder, suggested, filter;
    };

    // Declared first so that it is destroyed last: the folder outlives manager and the other
    // members.
    QTemporaryDir temp;
    std::pair<QByteArray, QByteArray> saved;
    clsScriptManager manager;
    QMenu recentMenu;
    std::vector<QPointer<FakeEditorWindow>> editors;
    std::vector<QPointer<FakePrompterWindow>> prompters;
    std::vector<ScriptWindows::PrompterKind> prompterKinds;
    std::vector<AlertCall> alerts;
    int alertAnswer = 1;
    std::vector<SaveDialog> saveDialogs;
    QString saveAnswer;
    QStringList openFilters;
    QString openAnswer;
    QStringList standby;
};
