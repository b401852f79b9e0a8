/*
 * Shows one document in a formatted text view and passes script content between that document and
 * the callers. Plain text takes the RTF path: it is rewritten as RTF and handed to setRTF, which
 * empties the document before reading it in, while XML goes to the document directly; each of
 * these ends in a full repaint. The window also tells the script's manager when it becomes active
 * and when it closes.
 */
#include "editor/standin/StandInEditorWindow.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/scripts/ScriptWindows.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/view/FormattedText.h"

#include <QCloseEvent>

namespace {

// Plain text as an RTF document of one style: "\\", "{" and "}" escaped,
// line ends as paragraph ends, other characters as Unicode escapes.
std::string plainTextAsRTF(const Text& text)
{
    std::string rtf = "{\\rtf1\\ansi\\uc0 ";
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // Of a CR LF pair only the LF makes a paragraph end, so "a\r\nb" gives one \par and not
        // two. A lone CR still gives its own.
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
            continue;
        if (c == U'\n' || c == U'\r') {
            rtf += "\\par\n";
        } else if (c == U'\\' || c == U'{' || c == U'}') {
            rtf += '\\';
            rtf += char(c);
        } else if (c == U'\t') {
            rtf += "\\tab ";
        } else if (c >= 0x20 && c < 0x80) {
            rtf += char(c);
        } else if (c < 0x20) {
            continue;
        } else {
            // \uN takes a signed 16-bit number; beyond the first plane two halves.
            auto unit = [&rtf](unsigned u) { rtf += "\\u" + std::to_string(int(int16_t(uint16_t(u)))) + ' '; };
            if (c > 0xFFFF) {
                const unsigned v = unsigned(c) - 0x10000;
                unit(0xD800 + (v >> 10));
                unit(0xDC00 + (v & 0x3FF));
            } else {
                unit(unsigned(c));
            }
        }
    }
    rtf += '}';
    return rtf;
}

} // namespace

StandInEditorWindow::StandInEditorWindow()
{
    setMenuBar(VelorinMenuBar::instance().createBar());
    m_view = new FormattedText(this);
    m_view->setObjectName(QStringLiteral("ftcScript"));
    m_view->setDefaultFont(U"Liberation Sans");
    m_view->setDefaultFontSize(12);
    m_doc = std::make_shared<FTDocument>(m_view);
    // The view opens (and empties) the window's document as it is shown.
    m_view->NewDocument = [this] { return m_doc; };
    setCentralWidget(m_view);
    resize(800, 600);
    // Must follow the NewDocument binding, since showing the view is what asks for the document.
    Show();
    m_view->setEditViewMode(0.25);
}

StandInEditorWindow::~StandInEditorWindow() = default;

void StandInEditorWindow::registerFactory()
{
    ScriptWindows::setEditorFactory([]() -> IScriptEditorWindow* { return new StandInEditorWindow; });
}

void StandInEditorWindow::setScript(const std::shared_ptr<clsScript>& script)
{
    // Stored before the null check, so a null script clears the old one and leaves the title as it
    // was.
    m_script = script;
    if (!script)
        return;
    setWindowTitle(script->Modified() ? QStringLiteral("* ") + script->Title() : script->Title());
    if (script->ScriptManager)
        script->ScriptManager->Activate(this);
}

std::string StandInEditorWindow::getXML() { return m_doc->getXML(); }

void StandInEditorWindow::setRTF(std::string_view rtf)
{
    // The document reads RTF in at the caret: the old text goes first.
    m_doc->deleteAll();
    m_doc->setRTF(rtf);
    showText();
}

void StandInEditorWindow::setText(const Text& text) { setRTF(plainTextAsRTF(text)); }

void StandInEditorWindow::setXML(std::string_view xml)
{
    m_doc->setXML(xml);
    showText();
}

void StandInEditorWindow::showText() { m_view->updateFull(); }

QString StandInEditorWindow::shownText() const
{
    QStringList lines;
    for (int32_t i = 0; i < m_doc->getParagraphCount(); ++i)
        if (auto p = m_doc->getParagraph(i))
            lines << QString::fromStdU32String(p->getText(false));
    return lines.join(QLatin1Char('\n'));
}

void StandInEditorWindow::changeEvent(QEvent* event)
{
    WindowMenuWindow::changeEvent(event);
    // ActivationChange comes on losing activation as well as on gaining it; isActiveWindow lets
    // only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_script && m_script->ScriptManager)
        m_script->ScriptManager->Activate(this);
}

void StandInEditorWindow::closeEvent(QCloseEvent* event)
{
    // The local copy keeps the script alive through the calls below, even if one of them resets
    // m_script. The manager is read before OnEditorClose, so Deactivate does not depend on what
    // that call leaves in the script.
    auto script = m_script;
    if (script) {
        clsScriptManager* manager = script->ScriptManager;
        script->OnEditorClose();
        if (manager)
            manager->Deactivate(this);
    }
    m_script.reset();
    WindowMenuWindow::closeEvent(event);
}
