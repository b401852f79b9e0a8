// winScriptEditor: how the shared menu bar's items reach this window, and their enabling.
//
// Routing: the Edit menu's Undo, Redo, Cut, Copy, Paste, Delete and Select
// All go to the text view while it has the focus (MenuCommand); the items
// below to this window's handlers; the rest to the application or to the
// items themselves. Each handler runs the command named after it, which the
// topic owning the operation binds ("_FileSave_Action", "_StyleBold_Action",
// ...); the File items also answer to the operation's own name
// ("FileSaveAction"). Every handler of the window reports the command handled.

#include "editor/window/winScriptEditor.h"

#include "app/menus/VelorinMenuBar.h"
#include "app/ui/clsFontMenuItem.h"
#include "editor/controls/cboFontComboBox.h"
#include "editor/controls/cboFontSizeComboBox.h"
#include "editor/view/ftcScriptEditor.h"
#include "platform/text/Text.h"
#include "textengine/document/FTDocument.h"
#include "textengine/paragraph/FTParagraph.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

// An item whose handler only runs commands: the first of the names that is bound.
struct MenuCommandRoute {
    const char* item;
    std::initializer_list<const char*> commands;
};

const MenuCommandRoute kMenuCommandRoutes[] = {
    {"FileSave", {"_FileSave_Action", "FileSaveAction"}},
    {"FileSaveAs", {"_FileSaveAs_Action", "FileSaveAsAction"}},
    {"FileReverttoSaved", {"_FileReverttoSaved_Action", "FileRevertAction"}},
    {"FilePrint", {"_FilePrint_Action", "FilePrintAction"}},
    {"FilePrompt", {"BeginPrompting"}},
    {"EditSpellCheck", {"_EditSpellCheck_Action"}},
    {"EditFind", {"_EditFind_Action"}},
    {"EditFindAndReplace", {"_EditFindAndReplace_Action"}},
    {"LineSpacing_1", {"_LineSpacing_1_Action"}},
    {"LineSpacing_15", {"_LineSpacing_15_Action"}},
    {"LineSpacing_2", {"_LineSpacing_2_Action"}},
    {"LineSpacing_25", {"_LineSpacing_25_Action"}},
    {"LineSpacing_3", {"_LineSpacing_3_Action"}},
};

struct SizeMenuItem {
    const char* item;
    int points;
};
const SizeMenuItem kSizeMenuItems[] = {{"Size9", 9},   {"Size10", 10}, {"Size12", 12}, {"Size14", 14}, {"Size18", 18},
                               {"Size24", 24}, {"Size32", 32}, {"Size48", 48}, {"Size72", 72}};

struct SpacingMenuItem {
    const char* item;
    double spacing;
};
const SpacingMenuItem kSpacingMenuItems[] = {
    {"LineSpacing_1", 1.0}, {"LineSpacing_15", 1.5}, {"LineSpacing_2", 2.0}, {"LineSpacing_25", 2.5}, {"LineSpacing_3", 3.0}};

// The Style and Alignment items. The strikethrough handler is bound as
// "StyleStrikeThrough"; item names match handler names without regard to case.
const char* const kFormatMenuItems[] = {
    "StylePlain",         "StyleBold",      "StyleItalic",     "StyleUnderline",
    "StyleStrikeThrough", "AlignmentLeft", "AlignmentCenter", "AlignmentRight",
};

QString menuHandlerName(const char* item) { return QLatin1Char('_') + QLatin1String(item) + QLatin1String("_Action"); }

QAction* sharedMenuItem(const char* name) { return VelorinMenuBar::instance().item(QLatin1String(name)); }

void enableMenuItem(const char* name, bool on = true)
{
    if (QAction* action = sharedMenuItem(name))
        action->setEnabled(on);
}

void checkMenuItem(QAction* action, bool on)
{
    if (action == nullptr)
        return;
    // Only a checked item is checkable, so an unchecked one shows no empty
    // box beside its caption.
    action->setCheckable(on);
    action->setChecked(on);
}

void checkMenuItem(const char* name, bool on) { checkMenuItem(sharedMenuItem(name), on); }

// The font a Font submenu entry stands for: its caption without the "&&" escape.
QString fontOfMenuItem(const QAction* action)
{
    if (const auto* font = qobject_cast<const clsFontMenuItem*>(action))
        return font->fontName();
    return QString(action->text()).replace(QLatin1String("&&"), QLatin1String("&"));
}

} // namespace

void winScriptEditor::bindMenuCommands()
{
    // The Edit menu's Cut, Copy, Paste and Delete reach the focused text
    // view's clipboard commands (Undo, Redo and Select All it binds itself).
    ftcScriptEditor* view = ftcScript();
    view->setEditCommand(ftcScriptEditor::TagCut,
                         {[view] { view->editCutAction(); }, [view] { return view->isCutActionAvailable(); }});
    view->setEditCommand(ftcScriptEditor::TagCopy,
                         {[view] { view->editCopyAction(); }, [view] { return view->isCopyActionAvailable(); }});
    view->setEditCommand(ftcScriptEditor::TagPaste,
                         {[view] { view->editPasteAction(); }, [view] { return view->isPasteActionAvailable(); }});
    view->setEditCommand(ftcScriptEditor::TagDelete,
                         {[view] { view->editClearAction(); }, [view] { return view->isClearActionAvailable(); }});
    AddMenuHandlers();
    setCommand(QStringLiteral("EnableMenuItems"), [this] { EnableEditorMenuItems(); });
}

void winScriptEditor::AddMenuHandlers()
{
    MenuHandlerTable& handlers = menuHandlers();
    // Closing asks about unsaved changes first (the close request's question).
    handlers.bind(QStringLiteral("FileClose"), [this] {
        Close();
        return true;
    });
    // Format > Font Box and Size Box put the keys in the palette's boxes
    // (on the Home page, shown first), the name or size selected for typing.
    const auto keysTo = [this](QComboBox* box) {
        SetTabPanel(kHomePage);
        box->setFocus(Qt::ShortcutFocusReason);
        if (QLineEdit* field = box->lineEdit())
            field->selectAll();
        return true;
    };
    handlers.bind(QStringLiteral("FormatFontBox"), [this, keysTo] { return keysTo(cboFont); });
    handlers.bind(QStringLiteral("FormatSizeBox"), [this, keysTo] { return keysTo(cboFontSize); });
    for (const MenuCommandRoute& route : kMenuCommandRoutes) {
        QStringList commands;
        for (const char* command : route.commands)
            commands << QLatin1String(command);
        handlers.bind(QLatin1String(route.item), [this, commands] {
            for (const QString& command : commands)
                if (runCommand(command))
                    break;
            return true;
        });
    }
    // The Size, Style and Alignment items run the formatting commands.
    std::vector<const char*> formatItems;
    for (const SizeMenuItem& size : kSizeMenuItems)
        formatItems.push_back(size.item);
    formatItems.insert(formatItems.end(), std::begin(kFormatMenuItems), std::end(kFormatMenuItems));
    for (const char* item : formatItems) {
        const QString command = menuHandlerName(item);
        handlers.bind(QLatin1String(item), [this, command] {
            runCommand(command);
            return true;
        });
    }
}

void winScriptEditor::EnableEditorMenuItems()
{
    // The text view's step: Undo, Redo, Cut, Copy, Paste and Delete, whose
    // automatic enabling it holds while it has the keys (also while a menu
    // opened from the keyboard holds them).
    // A text that cannot be read now (mid-load, emptied, replaced) leaves
    // the items that follow it as they are, until the next pass.
    ftcScriptEditor* view = ftcScript();
    const std::shared_ptr<FTDocument> doc = ReadableDoc();
    if (view != nullptr && doc && view->hasKeys())
        view->callEnableMenuItems();

    if (!Script())
        return;

    // File.
    enableMenuItem("FileSaveAs", IsFileSaveAsActionAvailable());
    enableMenuItem("FileSave", IsFileSaveActionAvailable());
    enableMenuItem("FileReverttoSaved", IsFileRevertActionAvailable());
    // As the Prompt button, always: a running show comes to the front.
    enableMenuItem("FilePrompt");

    // The selection's attributes; an empty selection has none.
    bool bold = false, italic = false, underline = false, strikethrough = false;
    int32_t alignment = 0;
    QString fontName;
    int32_t fontSize = 0;
    if (!doc)
        return;
    if (!HasEmptySelection()) {
        bold = view->selectionBold(false);
        italic = view->selectionItalic(false);
        underline = view->selectionUnderline(false);
        strikethrough = view->selectionStrikethrough(false);
        alignment = view->selectionAlignment();
        fontName = TextUtil::toQString(view->selectionFontName());
        fontSize = view->selectionFontSize();
    }

    enableMenuItem("EditSpellCheck");
    checkMenuItem("EditSpellCheck", view->SpellCheckEnabled);

    checkMenuItem("AlignmentCenter", alignment == 2);
    checkMenuItem("AlignmentRight", alignment == 3);
    checkMenuItem("AlignmentLeft", alignment == 1);

    // The line-spacing commands set every paragraph: the first one's is the
    // document's, whatever the selection. Exact comparison, no tolerance.
    // ReadableDoc() answered a text with paragraphs; read the first with care all the same.
    const auto firstParagraph = doc->getParagraph(0);
    const double spacing = firstParagraph ? firstParagraph->getLineSpacing() : -1.0;
    for (const SpacingMenuItem& item : kSpacingMenuItems)
        checkMenuItem(item.item, spacing == item.spacing);

    for (const char* style : {"StyleBold", "StyleItalic", "StyleUnderline", "StyleStrikethrough", "StylePlain"})
        enableMenuItem(style);
    checkMenuItem("StyleBold", bold);
    checkMenuItem("StyleItalic", italic);
    checkMenuItem("StyleUnderline", underline);
    checkMenuItem("StyleStrikethrough", strikethrough);

    for (const char* name : {"EditFind", "EditFindAndReplace", "FilePrint", "FilePageSetup"})
        enableMenuItem(name);

    if (QMenu* fonts = VelorinMenuBar::instance().menu(QStringLiteral("FormatFont")))
        for (QAction* font : fonts->actions()) {
            font->setEnabled(true);
            checkMenuItem(font, !fontName.isEmpty() && fontOfMenuItem(font).compare(fontName, Qt::CaseInsensitive) == 0);
        }

    for (const SizeMenuItem& size : kSizeMenuItems) {
        enableMenuItem(size.item);
        checkMenuItem(size.item, false);
    }
    for (const SizeMenuItem& size : kSizeMenuItems)
        if (size.points == fontSize)
            checkMenuItem(size.item, true);
}
