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
#include "app/scripts/ScriptDialogs.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScriptManager.h"
#include "app/settings/mPreferences.h"
#include "app/ui/ZRB.h"
#include "app/ui/ZRB_Debug.h"
#include "textengine/core/FTUtilities.h"
#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <exception>
#include <filesystem>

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

enum class TextForm { Xml, Rtf };

// Whether the text loads: it is read into a document of its own, so that a
// text the reader rejects never reaches (and empties) the editor.
bool loadsAsDocument(TextForm form, std::string_view text)
{
    FormattedText view;
    auto doc = std::make_shared<FTDocument>(&view);
    view.setDoc(doc);
    try {
        if (form == TextForm::Xml)
            doc->setXML(text);
        else
            doc->setRTF(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QByteArray readWholeFile(const QString& file, bool& ok)
{
    QFile f(file);
    ok = f.open(QIODevice::ReadOnly);
    if (!ok)
        return {};
    QByteArray bytes = f.readAll();
    ok = f.error() == QFileDevice::NoError;
    return bytes;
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
    if (modified == m_bModified)
        return;
    m_bModified = modified;
    UpdateEditorTitle();
}

bool clsScript::IsSaved() const { return !m_fFile.isEmpty(); }

void clsScript::UpdateEditorTitle()
{
    if (IScriptEditorWindow* editor = Editor(); editor && editor->widget())
        editor->widget()->setWindowTitle(m_bModified ? QStringLiteral("* ") + m_sTitle : m_sTitle);
}

// ---------------------------------------------------------------------------
// Opening

bool clsScript::ReadDocumentXml(const QString& file, std::string& xml)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    bool ok = false;
    const QByteArray bytes = readWholeFile(file, ok);
    if (!ok)
        return false;
    xml = bytes.toStdString();
    return bytes.toLower().contains("ftdocument");
}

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
    bool alerted = false;
    bool madeHere = false;
    std::string xml;
    if (ReadDocumentXml(file, xml)) {
        if (!Editor()) {
            if (MakeEditor()) {
                madeHere = true;
                Editor()->SetTabPanel(1);
            }
        }
        if (IScriptEditorWindow* editor = Editor()) {
            bool loaded = loadsAsDocument(TextForm::Xml, xml);
            if (loaded) {
                try {
                    editor->setXML(xml);
                } catch (const std::exception&) {
                    loaded = false;
                }
            }
            if (loaded) {
                m_fFile = QFileInfo(file).absoluteFilePath();
                setTitle(QFileInfo(file).fileName());
                setModified(false);
                editor->SetTabPanel(1);
                editor->RefreshScript();
                return true;
            }
            caution(kUnrecognizedOpen);
            alerted = true;
        }
    }
    // An editor made for this call closes unmodified. A reused editor keeps
    // its text (nothing was handed to it), and with it its modified flag:
    // clearing the flag would let its unsaved text close without a prompt.
    if (madeHere) {
        setModified(false);
        CloseEditorMadeHere();
    }
    if (IScriptEditorWindow* editor = Editor())
        editor->SetTabPanel(1);
    return alerted;
}

// ---------------------------------------------------------------------------
// Importing

bool clsScript::OnImport(const QString& file)
{
    const auto self = shared_from_this();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    const QString extension = mScriptUtil::GetFileTypeExtension(file);
    bool rejected = false;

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
        if (!ImportReadFile(rtf, QStringLiteral("rtf"), rejected)) {
            wordAlert(QStringLiteral("Unable to read the Word document \u201C%1\u201D.").arg(name),
                      QStringLiteral("LibreOffice converted it, but its result could not be read."));
            return false;
        }
    } else if (!ImportReadFile(file, extension, rejected)) {
        caution(kUnrecognizedImport);
        return false;
    }

    setModified(true);
    const QString name = QFileInfo(file).fileName();
    const QString ending = QLatin1Char('.') + extension;
    setTitle(!extension.isEmpty() && name.endsWith(ending) ? name.left(name.size() - ending.size()) : name);
    return true;
}

bool clsScript::ImportReadFile(const QString& file, const QString& extension, bool& rejected)
{
    rejected = false;
    bool ok = false;
    const QByteArray bytes = readWholeFile(file, ok);
    if (!ok)
        return false;

    const QString kind = extension.toLower();
    const bool isRtf = kind == QLatin1String("rtf");
    const bool isXml = kind == QLatin1String("vl4s") || kind == QLatin1String("vl5s");

    // RTF is read as its bytes; everything else as text: UTF-16 or UTF-32
    // by its byte order mark, UTF-8 when well-formed, else Windows-1252.
    Text text;
    std::string utf8;
    if (!isRtf) {
        if (!FTUtilities::readTextFile(std::filesystem::path(file.toStdU16String()), text))
            return false;
        utf8 = TextUtil::toUtf8(text);
    }
    const std::string content = isRtf ? bytes.toStdString() : utf8;

    // A text the reader rejects never reaches the editor.
    if ((isRtf && !loadsAsDocument(TextForm::Rtf, content)) || (isXml && !loadsAsDocument(TextForm::Xml, content))) {
        rejected = true;
        return false;
    }

    bool madeHere = false;
    if (!Editor()) {
        if (!MakeEditor())
            return false;
        madeHere = true;
    }
    IScriptEditorWindow* editor = Editor();
    try {
        if (isRtf)
            editor->setRTF(content);
        else if (isXml)
            editor->setXML(content);
        else
            editor->setText(text);
    } catch (const std::exception&) {
        rejected = true;
        if (madeHere) {
            // The part-loaded text is not the user's: closing asks nothing.
            setModified(false);
            CloseEditorMadeHere();
        }
        return false;
    }
    editor->Show();
    return true;
}

// ---------------------------------------------------------------------------
// Saving

bool clsScript::Save()
{
    if (m_fFile.isEmpty())
        return SaveAs();
    if (!OnSave(m_fFile))
        return false;
    setModified(false);
    return true;
}

bool clsScript::SaveAs()
{
    const QString file = PromptForSave();
    if (file.isEmpty())
        return false;
    if (!OnSave(file))
        return false;
    m_fFile = QFileInfo(file).absoluteFilePath();
    setModified(false);
    setTitle(QFileInfo(file).fileName());
    mRecents::AddRecent(m_fFile, true);
    if (ScriptManager)
        ScriptManager->RefreshScriptList();
    return true;
}

QString clsScript::PromptForSave()
{
    QString suggested = m_sTitle;
    suggested.remove(QStringLiteral(".vl5s"), Qt::CaseInsensitive);
    suggested += QStringLiteral(".vl5s");
    const FileType* type = VelorinFileTypes::Velorin5Script();
    const QString filter = type ? type->dialogFilter() : QString();
    IScriptEditorWindow* editor = Editor();
    const QString chosen = ScriptDialogs::saveFile(editor ? editor->widget() : nullptr, QStringLiteral("Save"),
                                                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                                   suggested, filter);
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

bool clsScript::OnSave(const QString& file)
{
    IScriptEditorWindow* editor = Editor();
    // The file is replaced only once the whole text is written: any failure
    // leaves it, and the script, as they were.
    bool saved = false;
    if (editor) {
        try {
            const std::string xml = editor->getXML();
            QSaveFile out(file);
            // QSaveFile::commit renames the file into place even when its
            // final flush failed part-way (a full disk, a file-size limit):
            // the flush is checked first, and a failure discards the copy.
            saved = out.open(QIODevice::WriteOnly)
                    && out.write(xml.data(), qint64(xml.size())) == qint64(xml.size()) && out.flush()
                    && out.error() == QFileDevice::NoError;
            if (saved)
                saved = out.commit();
            else
                out.cancelWriting();
        } catch (const std::exception&) {
            saved = false;
        }
    }
    if (!saved) {
        PromptSaveFailed();
        return false;
    }
    // The type and creator codes of the script type have no place in this
    // platform's files.
    if (ScriptManager)
        ScriptManager->RefreshScriptList();
    return true;
}

void clsScript::PromptSaveFailed()
{
    ScriptDialogs::alert(ZRB::Stop, QStringLiteral("Save Failed"),
                         QStringLiteral("The file may be locked or in use by another program."), QStringLiteral("OK"),
                         QString(), QString());
}

bool clsScript::Revert()
{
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
        editor->SetTabPanel(1);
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
