/*
 * Keeps a private copy of a script in a read-only text view, restyles and wraps it for prompting,
 * and gives its document to the engine, m_oPrompter, which shows it. ShowScript fills the copy
 * from the source document's XML, while Reload restyles the copy it already has and puts the same
 * words back at the cue. What a copy was made from (source, revision, look) and what is shown
 * (settings, caret) are remembered, so a refresh can skip work that would change nothing. The
 * animation is stopped before the copy is touched and started again once the position is set.
 * Requests that arrive during a build or other long work are kept and run afterwards.
 */
#include "prompter/engine/ccScriptPrompter.h"

#include "app/scripts/IPrompterWindow.h"
#include "app/scripts/clsScript.h"
#include "app/scripts/clsScriptManager.h"
#include "app/scripts/mPrompter.h"
#include "app/settings/mPreferences.h"
#include "platform/system/KeyRepeat.h"
#include "platform/system/WorkPulse.h"
#include "prompter/engine/clsPrompterDoc.h"
#include "prompter/strip/clsPrompterToolbar.h"
#include "prompter/screens/mPrompterScreens.h"
#include "textengine/items/FTCharacterStyle.h"
#include "textengine/items/FTPicture.h"
#include "textengine/items/FTStyleRun.h"
#include "textengine/pages/FTInsertionPoint.h"
#include "textengine/pages/FTPage.h"
#include "textengine/paragraph/FTLine.h"
#include "textengine/paragraph/FTParagraph.h"
#include "textengine/paragraph/FTParagraphProxy.h"
#include "textengine/view/FormattedText.h"

#include <QPointer>

#include <algorithm>
#include <any>
#include <cmath>

namespace {

// Ten points after every paragraph.
constexpr double kAfterSpaceInches = 10.0 / 72.0;

} // namespace

// The order matters at the end: the view gets its document in openControl, and Event_Open then
// passes that document to the engine. The widget takes no focus and no mouse events, so input goes
// to whatever holds it.
ccScriptPrompter::ccScriptPrompter(QWidget* parent, bool mini) : QWidget(parent), bMiniPrompter(mini)
{
    setObjectName(QStringLiteral("ccPrompter"));
    setGeometry(32, 32, 675, 460);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_oPrompter.bMiniPrompter = mini;
    // Asked at each call rather than stored, so a change of screen mode takes effect at once. A
    // dualScreenMode function set on this object overrides the global answer.
    m_oPrompter.twoScreenShow = [this] { return dualScreenMode ? dualScreenMode() : mPrompter::DualScreenMode(); };
    // A held key's repeats are told from new presses (HandleKeyEvent).
    KeyRepeat::watch();

    m_ftcPrompter = new FormattedText(this);
    m_ftcPrompter->setObjectName(QStringLiteral("ftcPrompter"));
    m_ftcPrompter->setDefaultTabStop(0.5);
    m_ftcPrompter->PageHeight = 11;
    m_ftcPrompter->PageWidth = 8.5;
    m_ftcPrompter->Mode = 2; // edit view: lines wrap to the view's width
    m_ftcPrompter->setDefaultFont(U"Arial");
    m_ftcPrompter->setDefaultFontSize(12);
    m_ftcPrompter->DefaultTextColor = Color(0x000000);
    m_ftcPrompter->BackgroundColor = Color(0xA0ADCD);
    // The view takes pictures in: with them refused, loading the script's
    // XML would drop every picture of the script. It is read-only anyway.
    m_ftcPrompter->AllowPictures = true;
    m_ftcPrompter->AutoComplete = false;
    m_ftcPrompter->SpellCheckWhileTyping = false;
    m_ftcPrompter->DragAndDrop = true;
    m_ftcPrompter->ShowInvisibles = false;
    m_ftcPrompter->ShowPilcrows = false;
    m_ftcPrompter->ShowMarginGuides = false;
    m_ftcPrompter->setGeometry(20, 34, 460, 389);
    m_ftcPrompter->hide();
    // Has to be set before openControl: PrompterDoc casts the view's document to clsPrompterDoc
    // and would give null for a document of another type, leaving the engine without text.
    m_ftcPrompter->NewDocument = [this] { return ftcPrompter_NewDocument(); };
    m_ftcPrompter->openControl();

    BindScriptLink();
    m_oPrompter.changed = [this] { WakeAnimation(); };
    Event_Open();
}

ccScriptPrompter::~ccScriptPrompter()
{
    // Comes first so that no frame is asked for while the members below are being taken down.
    StopAnimation();
    m_retiredTimers.clear();
    // The engine refers to the view's document: let it go first.
    m_oPrompter.SetDocument(nullptr);
}

std::shared_ptr<FTDocument> ccScriptPrompter::ftcPrompter_NewDocument()
{
    return std::make_shared<clsPrompterDoc>(m_ftcPrompter);
}

// Null when the view has no document or one of another type, so callers test the result before
// using it.
std::shared_ptr<clsPrompterDoc> ccScriptPrompter::PrompterDoc() const
{
    return std::dynamic_pointer_cast<clsPrompterDoc>(m_ftcPrompter->getDoc());
}

// The strip is built for the full prompter only; a mini prompter runs without one. The document is
// handed to the engine here once, and ShowScript later changes its contents rather than handing
// over another.
void ccScriptPrompter::Event_Open()
{
    if (!bMiniPrompter) {
        auto strip = std::make_unique<clsPrompterToolbar>(m_oPrompter, [] { return mPreferences::PrompterCue(); });
        strip->setHeight(50);
        m_oPrompter.SetToolbar(std::move(strip));
    }
    m_oPrompter.SetDocument(PrompterDoc());
    SetPrompterPreferences(m_oPrompter);
}

// The engine reaches scripts, their manager and their editor only through these functions. They
// capture nothing and work on the script passed in, and each does nothing (or gives null) when the
// script or the object behind it is null.
void ccScriptPrompter::BindScriptLink()
{
    clsPrompter::ScriptLink& link = m_oPrompter.scriptLink;
    link.prompterWindow = [](const std::shared_ptr<clsScript>& script) -> IPrompterWindow* {
        return script ? script->Prompter() : nullptr;
    };
    link.stopPrompting = [](const std::shared_ptr<clsScript>& script) {
        if (script)
            script->StopPrompting();
    };
    link.promptNextScript = [](const std::shared_ptr<clsScript>& script) {
        if (script && script->ScriptManager)
            script->ScriptManager->PromptNextScript(script);
    };
    link.promptPreviousScript = [](const std::shared_ptr<clsScript>& script) {
        if (script && script->ScriptManager)
            script->ScriptManager->PromptPreviousScript(script);
    };
    link.editorChangeSpeed = [](const std::shared_ptr<clsScript>& script, double speed) {
        IScriptEditorWindow* editor = script ? script->Editor() : nullptr;
        if (editor && editorSpeedHook())
            editorSpeedHook()(editor, speed);
    };
}

// One hook for all instances, returned by reference so that it can be assigned. It is empty until
// then, so it must be tested before it is called.
std::function<void(QWidget*)>& ccScriptPrompter::preferencesHook()
{
    static std::function<void(QWidget*)> hook;
    return hook;
}

std::function<void(IScriptEditorWindow*, double)>& ccScriptPrompter::editorSpeedHook()
{
    static std::function<void(IScriptEditorWindow*, double)> hook;
    return hook;
}

// The hold that keeps the screen awake lasts as long as a window is set, and a change from one
// window to another keeps the same hold. Mini and closed prompters take none. A null window also
// stops the animation; a start that had to wait for a holder is made up for when one arrives.
void ccScriptPrompter::SetPrompterWindow(IPrompterWindow* window)
{
    m_wPrompter = window;
    if (window && !bMiniPrompter && !m_bClosed && !m_screenAwake)
        m_screenAwake = std::make_unique<ScreenSaverInhibit::Hold>(QStringLiteral("Prompting"));
    else if (!window)
        m_screenAwake.reset();
    if (!window)
        StopAnimation();
    else if (m_bAnimationWaitsForHolder)
        StartAnimation();
}

// IPrompterWindow is not itself a QWidget, so a cast is needed; a window that is no widget, or
// none at all, leaves the parent, which can be null as well.
QWidget* ccScriptPrompter::HolderWidget() const
{
    if (auto* w = dynamic_cast<QWidget*>(m_wPrompter))
        return w;
    return parentWidget();
}

clsScriptManager* ccScriptPrompter::ScriptManager() const { return m_oScript ? m_oScript->ScriptManager : nullptr; }

// ---------------------------------------------------------------------------
// Showing a script

void ccScriptPrompter::DisplayScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& doc,
                                     int32_t width)
{
    // The last argument makes the copy anew even when the same unchanged document is already
    // shown.
    ShowScript(script, doc, width, false);
}

void ccScriptPrompter::RefreshScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& doc,
                                     int32_t width)
{
    // The last argument lets an existing copy stay if the document's revision has not moved since
    // it was made; then only a new look or width costs a layout.
    ShowScript(script, doc, width, true);
}

// The source is held weakly, so a document that has died cannot match a new one at the same
// address. m_copyLook is empty from the start of a copy until it succeeds, which makes a half-made
// copy fail here.
bool ccScriptPrompter::CopyMadeFrom(const std::shared_ptr<FTDocument>& doc) const
{
    return doc && m_copyLook && !m_bCopyCancelled && m_copySource.lock() == doc && m_copyRevision == doc->getRevision();
}

std::optional<std::pair<int32_t, int32_t>> ccScriptPrompter::CaretOf(const std::shared_ptr<FTDocument>& doc)
{
    const FTInsertionOffset caret = doc ? doc->getInsertionOffset() : FTInsertionOffset::unset();
    if (!caret.isSet())
        return std::nullopt;
    return std::pair{caret.paragraph, caret.offset};
}

// True when a refresh would change nothing. The caret counts too, because ShowScript places the
// text by it: the same text with a moved caret is not current.
bool ccScriptPrompter::ShowsCurrent(const std::shared_ptr<clsScript>& script,
                                    const std::shared_ptr<FTDocument>& doc) const
{
    if (m_bBuilding || m_bClosed || script != m_oScript || !CopyMadeFrom(doc))
        return false;
    return m_shownSettings && *m_shownSettings == CurrentSettings() && m_shownCaret == CaretOf(doc);
}

// Runs in a fixed order: wait if busy, stop the animation, take over the script and settings, make
// or adapt the copy, place the caret's line at the cue, and start again. Each early return after
// the animation stops leaves it stopped.
void ccScriptPrompter::ShowScript(const std::shared_ptr<clsScript>& script, const std::shared_ptr<FTDocument>& doc,
                                  int32_t width, bool keepCopy)
{
    // There is one waiting slot, so a later request replaces an earlier one.
    if (m_bBuilding) {
        // One copy at a time into the one document: a request for another
        // script or document waits for the end of this one; the same one is
        // being copied already.
        if (script != m_oScript || doc != m_buildSource.lock())
            m_waitingDisplay = WaitingDisplay{script, doc, width, keepCopy};
        return;
    }
    if (WorkPulse::underWay()) {
        // Other long work is under way: the copy waits for its end.
        m_waitingDisplay = WaitingDisplay{script, doc, width, keepCopy};
        RunWaitingRequestsAfterWork();
        return;
    }
    // Holds the document for the whole call, whatever happens to the caller's pointer while
    // painting and copying run other code.
    const std::shared_ptr<FTDocument> source = doc;
    // Decided before m_bCopyCancelled is cleared below, because CopyMadeFrom uses that flag to
    // turn down a cancelled copy.
    const bool copyKept = keepCopy && CopyMadeFrom(source);
    StopAnimation();
    // The window shows its background, not what lay behind it, while the
    // script is copied in and laid out.
    if (!copyKept) {
        // Painting can run code that deletes this widget. The guard becomes null then, and it is
        // tested before m_bClosed because reading a member of a deleted object is undefined.
        const QPointer<ccScriptPrompter> self(this);
        mPrompter::PaintNow({HolderWidget()});
        if (!self || m_bClosed)
            return;
    }
    // The kept place names a paragraph and offset of the text shown until now and means nothing in
    // another one.
    m_keptPlace.reset();
    m_bCopyCancelled = false;
    if (m_wPrompter)
        m_wPrompter->ResetDisplay();
    m_oPrompter.ResetDisplay();
    if (script != m_oScript) {
        // Only when the previous script still names this display.
        if (m_oScript && m_wPrompter && m_oScript->Prompter() == m_wPrompter)
            m_oScript->setPrompter(nullptr);
        m_oScript = script;
    }
    // Has to precede the text width below, which depends on the margin set here, and the
    // formatting, which uses the prompt text colour stored here.
    SetPrompterPreferences(m_oPrompter);
    m_oPrompter.setScript(m_oScript);
    // What the display takes now; a setting changed while the copy is made
    // shows at the next refresh.
    const Settings settings = CurrentSettings();

    QWidget* holder = HolderWidget();
    // A width of 0 asks for the holder's own. The margins come off it: a holder 1000 wide with
    // 62.5 on each side leaves 875 for the text.
    if (width == 0 && holder)
        width = holder->width();
    const int32_t textWidth = static_cast<int32_t>(
        std::lround(width - m_oPrompter.RightMarginWidth() - m_oPrompter.LeftMarginWidth()));
    if (!copyKept) {
        // Names the document being copied, so that a repeated request for it during the build is
        // recognised and dropped. The copy's own record is cleared until the build succeeds.
        m_buildSource = source;
        m_copySource.reset();
        m_copyLook.reset();
        // Read before the copy is made: an edit during the build raises the document's revision
        // past this one, so the next refresh copies again instead of trusting an outdated text.
        const uint64_t revision = source ? source->getRevision() : 0;
        const BuildOutcome built = RunBuild(
            [&] {
                // Read-only from the start: set on the copy, the flag would lay
                // the whole text out once more.
                m_ftcPrompter->InhibitSelections = true;
                m_ftcPrompter->setReadOnly(true);
                m_ftcPrompter->deleteAll();
                auto prompterDoc = m_ftcPrompter->getDoc();
                if (source && prompterDoc) {
                    // The pictures go over as they are, not as pixel text:
                    // a photograph costs the copy next to nothing.
                    const FTPicture::Handover pictures;
                    prompterDoc->setXML(source->getXML());
                }
                // The sizes must be final before the lines are wrapped, or the breaks would belong
                // to the unscaled text. A null source arrives here with an empty document.
                FormatScriptForPrompting();
                LayOutCopy(textWidth);
            },
            true, QStringLiteral("Preparing \u201C%1\u201D for prompting\u2026").arg(ScriptName()));
        // Nothing of this object is touched after this outcome, not even to clear m_buildSource.
        if (built == BuildOutcome::Gone)
            return;
        m_buildSource.reset();
        if (built == BuildOutcome::Cancelled) {
            AbandonCopy();
            return;
        }
        m_copySource = source;
        m_copyRevision = revision;
        m_copyLook = settings.look;
    } else if (*m_copyLook != settings.look || m_ftcPrompter->width() != std::max(1, textWidth)) {
        // The same text: only a new look or a new width lays it out again.
        const bool restyle = *m_copyLook != settings.look;
        if (!RebuildCopy(
                [&] {
                    // When only the width differs, the runs keep their style and the lines are
                    // just wrapped again.
                    if (restyle)
                        RestyleCopy();
                    LayOutCopy(textWidth);
                },
                QStringLiteral("Restyling \u201C%1\u201D for prompting\u2026").arg(ScriptName())))
            return;
        m_copyLook = settings.look;
    }
    // Records the settings read before the build, not the present ones, so ShowsCurrent notices a
    // setting changed in between.
    m_shownSettings = settings;

    if (source)
        SetPrompterPosition(source);
    m_shownCaret = CaretOf(source);
    // Asked for again because the holder may have changed while the copy was being made.
    holder = HolderWidget();
    if (holder && m_oScript)
        holder->setWindowTitle(m_oScript->Title());
    StartAnimation();
    // Comes last, since a waiting request can start a whole new display and must find this one
    // finished.
    RunWaitingRequests();
}

void ccScriptPrompter::RestyleCopy()
{
    FormatScriptForPrompting();
    // The editors take the line spacing setting for every paragraph when the
    // settings change; the copy shown here takes it as well.
    if (auto doc = m_ftcPrompter->getDoc()) {
        // A spacing of 0 or less leaves the paragraphs with the spacing they have.
        const double spacing = mPreferences::LineSpacing();
        for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
            if (const std::shared_ptr<FTParagraph> p = doc->getParagraph(i); p && spacing > 0)
                p->setLineSpacing(spacing);
            WorkPulse::tick();
        }
        doc->markAllParagraphsDirty();
    }
}

// Applies changed preferences to the text on show without going back to the script. The place at
// the cue is saved before anything changes and restored after the new layout, as pixel positions
// from the old lines do not fit the new ones.
void ccScriptPrompter::Reload()
{
    // A flag is enough here: the settings are read when the reload runs, so several requests made
    // meanwhile become one.
    if (m_bBuilding) {
        m_bReloadWaiting = true;
        return;
    }
    if (WorkPulse::underWay()) {
        // Other long work is under way: the restyling waits for its end.
        m_bReloadWaiting = true;
        RunWaitingRequestsAfterWork();
        return;
    }
    StopAnimation();
    // The text at the cue stays there whatever the new look does to the
    // lines, and the speed stays the one the operator runs at.
    const CuePlace place = PlaceAtCue();
    SetPrompterPreferences(m_oPrompter, true);
    const Settings settings = CurrentSettings();
    if (m_wPrompter)
        m_wPrompter->ResetDisplay();
    m_oPrompter.ResetDisplay();
    // A new margin is a new text width: the copy is wrapped to it now, so
    // the place below is found in the lines that will show.
    const bool rewrap = m_oPrompter.Width > 0 && m_ftcPrompter->width() != TextWidth(m_oPrompter.Width);
    // Settings that do not touch the text's look leave the copy as it is.
    if (!m_copyLook || *m_copyLook != settings.look || rewrap) {
        // Only a closing holder stops a reload: it shows nothing more.
        if (!RebuildCopy(
                [&] {
                    RestyleCopy();
                    if (rewrap)
                        LayOutCopy(TextWidth(m_oPrompter.Width));
                    else
                        m_ftcPrompter->update(true, false);
                },
                QStringLiteral("Restyling \u201C%1\u201D for prompting\u2026").arg(ScriptName())))
            return;
        // Updated only if a finished copy exists. Setting it otherwise would mark a copy that was
        // never completed as having a look.
        if (m_copyLook)
            m_copyLook = settings.look;
    }
    if (m_shownSettings)
        m_shownSettings = settings;
    RestorePlace(place);
    StartAnimation();
    RunWaitingRequests();
}

// Takes all preferences at one moment. Those under look affect the text itself, and a difference
// there makes a restyle necessary; the others reach the engine through SetPrompterPreferences and
// leave the copy alone.
ccScriptPrompter::Settings ccScriptPrompter::CurrentSettings()
{
    Settings s;
    s.look.fontName = mPreferences::FontName();
    s.look.fontSize = mPreferences::FontSize();
    s.look.bold = mPreferences::Bold();
    s.look.italic = mPreferences::Italic();
    s.look.strikethrough = mPreferences::Strikethrough();
    s.look.underline = mPreferences::Underline();
    s.look.prompterFontSize = mPreferences::PrompterFontSize();
    s.look.textColor = mPreferences::PrompterTextColor();
    s.look.lineSpacing = mPreferences::LineSpacing();
    s.look.margin = mPreferences::PrompterMargin();
    s.showTimer = mPreferences::ShowTimer();
    s.showTimeElapsed = mPreferences::ShowTimeElapsed();
    s.showTimeRemaining = mPreferences::ShowTimeRemaining();
    s.showProgress = mPreferences::ShowProgress();
    s.continuousLoop = mPreferences::ContinuousLoop();
    s.mirrorHorizontal = mPreferences::HorizontalMirror();
    s.mirrorVertical = mPreferences::VerticalMirror();
    s.overallSpeed = mPreferences::OverallSpeed();
    s.acceleration = mPreferences::Acceleration();
    s.cueColor = mPreferences::CueColor();
    s.backgroundColor = mPreferences::PrompterBackgroundColor();
    s.pointerType = mPreferences::PrompterCue();
    return s;
}

// The same sum as in ShowScript, but never below 1, so margins wider than the window still give a
// usable width.
int32_t ccScriptPrompter::TextWidth(int32_t width) const
{
    const auto textWidth = static_cast<int32_t>(
        std::lround(width - m_oPrompter.RightMarginWidth() - m_oPrompter.LeftMarginWidth()));
    return std::max(1, textWidth);
}

// Describes the cue position by text instead of pixels: paragraph, offset of the line's start, and
// how far down the line the cue stands. With a line from 400 to 460 and a position of 445 the
// fraction is 45 / 60 = 0.75.
ccScriptPrompter::CuePlace ccScriptPrompter::PlaceAtCue() const
{
    // If nothing has scrolled since the last restore, the same place is used again. Taking it
    // afresh would move it to the start of the newly wrapped line, and repeated reloads would
    // drift through the text. The exact comparison is meant: any movement at all makes the kept
    // place void.
    if (m_keptPlace && m_oPrompter.Position() == m_dKeptPosition)
        return *m_keptPlace;
    CuePlace place;
    const std::shared_ptr<clsPrompterDoc> doc = PrompterDoc();
    if (!doc)
        return place;
    const clsPrompterDoc::LinePlace line = doc->LineAtPosition(m_oPrompter.Position());
    const std::shared_ptr<FTParagraph> paragraph = line.found() ? doc->getParagraph(line.paragraph) : nullptr;
    const std::shared_ptr<FTLine> laid = paragraph ? paragraph->getLine(line.line) : nullptr;
    if (!laid)
        return place;
    place.paragraph = line.paragraph;
    place.offset = std::max(laid->getParagraphOffset() - 1, 0);
    const int32_t height = line.bottom - line.top;
    // A line without height counts as passed in full, which also avoids a division by zero.
    place.fraction = height > 0 ? (m_oPrompter.Position() - line.top) / height : 1.0;
    return place;
}

// Reverses PlaceAtCue in the new layout: it finds the line that now holds the offset and goes the
// same fraction down it. A fraction of 0.75 in a line from 600 to 680 gives 660. A place whose
// paragraph does not exist leaves the position unchanged.
void ccScriptPrompter::RestorePlace(const CuePlace& place)
{
    const std::shared_ptr<clsPrompterDoc> doc = PrompterDoc();
    const std::shared_ptr<FTParagraph> paragraph =
        doc && place.paragraph >= 0 && place.paragraph < doc->getParagraphCount() ? doc->getParagraph(place.paragraph)
                                                                                  : nullptr;
    if (!paragraph)
        return;
    int32_t line = 0;
    int32_t inLine = 0;
    paragraph->findLine(0, place.offset, true, line, inLine);
    const clsPrompterDoc::LinePlace at = doc->PlaceOfLine(place.paragraph, line);
    if (!at.found())
        return;
    double position = at.top + place.fraction * (at.bottom - at.top);
    // Below a paragraph's last line lies its space after: no further.
    if (const std::shared_ptr<FTPage> page = doc->getPage(0))
        position = std::clamp(position, 0.0, page->computePositions());
    m_oPrompter.setPosition(position);
    // Keeps the place as it was given, not one worked out from the new lines, together with the
    // position that proves it still valid in PlaceAtCue.
    m_keptPlace = place;
    m_dKeptPosition = position;
}

void ccScriptPrompter::ResetDisplay()
{
    StopAnimation();
    m_oPrompter.ResetDisplay();
    if (m_wPrompter)
        m_wPrompter->ResetDisplay();
    StartAnimation();
}

// The engine holds the true speed; mCurrentSpeed is brought up to date on each call.
double ccScriptPrompter::CurrentSpeed()
{
    mCurrentSpeed = m_oPrompter.CurrentSpeed();
    return mCurrentSpeed;
}

void ccScriptPrompter::setCurrentSpeed(double value)
{
    // A full prompter ignores a speed it already runs at, while a mini prompter passes every value
    // on.
    if (!bMiniPrompter && value == m_oPrompter.CurrentSpeed())
        return;
    mCurrentSpeed = value;
    m_oPrompter.setCurrentSpeed(value);
}

// ---------------------------------------------------------------------------
// Restyling

std::shared_ptr<FTCharacterStyle> ccScriptPrompter::GetDefaultStyle()
{
    auto doc = m_ftcPrompter->getDoc();
    std::shared_ptr<FTCharacterStyle> style;
    // An id of 0 means no style has been made yet. An id the document does not know also leads to
    // a new style, whose id replaces the old one.
    if (m_iDefaultStyleId != 0)
        style = doc->getCharacterStyle(m_iDefaultStyleId);
    if (!style) {
        style = std::make_shared<FTCharacterStyle>(m_ftcPrompter, Text());
        doc->addCharacterStyle(style);
        m_iDefaultStyleId = style->getId();
    }
    // Filled in on each call, also for a style that already existed, so it follows the present
    // preferences.
    style->setFontName(TextUtil::fromUtf8(mPreferences::FontName()));
    style->setFontSize(mPreferences::FontSize());
    style->setBold(mPreferences::Bold());
    style->setItalic(mPreferences::Italic());
    style->setStrikeThrough(mPreferences::Strikethrough());
    style->setUnderline(mPreferences::Underline());
    return style;
}

// Scales every run by the prompter size over the default size: with 48 and 12 the factor is 4, so
// a run of 18 becomes 72 and the sizes keep their proportions. It can be repeated on the same
// copy, because each run starts again from its remembered original size.
void ccScriptPrompter::FormatScriptForPrompting()
{
    auto doc = m_ftcPrompter->getDoc();
    if (!doc)
        return;
    const std::shared_ptr<FTCharacterStyle> def = GetDefaultStyle();
    // A default size of 0 or less would make the factor meaningless: it counts as 12.
    const int32_t defSize = def->getFontSize() > 0 ? def->getFontSize() : 12;
    const double factor = static_cast<double>(mPreferences::PrompterFontSize()) / defSize;
    const std::function<void()>& step = restyleStepHook();
    for (int32_t i = 0; i < doc->getParagraphCount(); ++i) {
        WorkPulse::tick();
        if (step)
            step();
        const std::shared_ptr<FTParagraph> p = doc->getParagraph(i);
        if (!p)
            continue;
        p->setAfterSpace(kAfterSpaceInches);
        p->setBeforeSpace(0);
        for (int32_t k = 0; k < p->getItemCount(); ++k) {
            auto run = std::dynamic_pointer_cast<FTStyleRun>(p->getItem(k));
            if (!run)
                continue;
            RunOrigin origin;
            const auto kept = m_runOrigins.find(run.get());
            // The map is keyed by address, which a new run may reuse after an old one is gone; the
            // weak pointer tells whether the entry belongs to this very run.
            if (kept != m_runOrigins.end() && kept->second.run.lock() == run && kept->second.size != 0) {
                origin = kept->second;
                // Goes back to the unscaled size first. With a factor of 4 and then 5, a run of 18
                // becomes 72 and then 90, not 360. The comparison with the default style below
                // needs the unscaled size too.
                run->setFontSize(origin.size);
            } else {
                // Blackness is noted at the first visit because the run is recoloured below and
                // could not be told from deliberately coloured text the next time.
                origin = {run, run->getFontSize(), run->textColor.rgb == 0};
            }
            m_runOrigins.insert_or_assign(run.get(), origin);
            // Put back after the style step, so that a colour given to the run in the script
            // survives whatever the style brings.
            const Color saved = run->textColor;
            // Runs of the default style are refreshed from it, and runs without a style that look
            // just like it join it. Runs with another style keep it and are only scaled and, if
            // black, recoloured.
            const int32_t id = run->getCharacterStyle();
            if (id != 0) {
                if (id == m_iDefaultStyleId)
                    run->updateWithStyle(def.get());
            } else if (run->bold == def->getBold() && run->italic == def->getItalic()
                       && run->strikeThrough == def->getStrikeThrough() && run->underline == def->getUnderline()
                       && run->getFontSize() == def->getFontSize() && run->font() == def->getFontName()) {
                run->changeCharacterStyle(m_iDefaultStyleId);
            }
            run->textColor = saved;
            run->setFontSize(static_cast<int32_t>(std::lround(run->getFontSize() * factor)));
            if (origin.black)
                run->textColor = m_promptTextColor;
        }
    }
    // The origins of runs gone go.
    std::erase_if(m_runOrigins, [](const auto& entry) { return entry.second.run.expired(); });
}

// ---------------------------------------------------------------------------
// Start position and settings

void ccScriptPrompter::SetPrompterPosition(const std::shared_ptr<FTDocument>& doc)
{
    // The caller must pass a document. Without a caret in it the position stays as it is.
    const FTInsertionOffset pos = doc->getInsertionOffset();
    if (!pos.isSet())
        return;
    auto prompterDoc = m_ftcPrompter->getDoc();
    // The caret is set in the copy and read back, so the lookup below uses the offset the copy
    // really accepted.
    prompterDoc->setInsertionPoint(pos.paragraph, pos.offset, true);
    auto caret = prompterDoc->getInsertionPoint();
    const std::shared_ptr<clsPrompterDoc> shown = PrompterDoc();
    const FTInsertionOffset at = caret ? caret->getOffset() : FTInsertionOffset::unset();
    const std::shared_ptr<FTParagraph> paragraph = shown && at.isSet() ? shown->getParagraph(at.paragraph) : nullptr;
    if (!paragraph)
        return;
    // The caret's line in the prompter's own wrapping (an offset where the
    // prompter wraps starts the later line), its bottom at the cue: the
    // place where the band drawing puts it, so that the text shown and the
    // place handed back at the close agree.
    int32_t line = 0;
    int32_t inLine = 0;
    paragraph->findLine(0, at.offset, true, line, inLine);
    const clsPrompterDoc::LinePlace place = shown->PlaceOfLine(at.paragraph, line);
    if (!place.found())
        return;
    const int32_t y = place.bottom;
    if (y < 0)
        return;
    m_oPrompter.setPosition(y);
    if (m_wPrompter)
        m_wPrompter->ResetDisplay();
    m_oPrompter.ResetDisplay();
}

// Writes to the engine given, but also to this object: m_promptTextColor is what
// FormatScriptForPrompting gives to black text, so this has to run before any formatting.
void ccScriptPrompter::SetPrompterPreferences(clsPrompter& p, bool keepSpeed)
{
    // The main timer switch overrules both time displays: with it off, neither shows whatever its
    // own setting says.
    const bool timer = mPreferences::ShowTimer();
    p.ShowTimeElapsed = timer && mPreferences::ShowTimeElapsed();
    p.ShowTimeRemaining = timer && mPreferences::ShowTimeRemaining();
    p.ShowProgress = mPreferences::ShowProgress();
    p.ContinuousLoop = mPreferences::ContinuousLoop();
    p.MirrorHorizontal = mPreferences::HorizontalMirror();
    p.MirrorVertical = mPreferences::VerticalMirror();
    p.OverallSpeed = mPreferences::OverallSpeed();
    p.Acceleration = mPreferences::Acceleration();
    // A reload keeps the speed in use; a newly shown script starts at the last speed stored in the
    // preferences.
    if (!keepSpeed)
        p.Speed = mPreferences::LastSpeed();
    p.InitSpeedSlider();
    p.CueColor = mPreferences::CueColor();
    p.BackgroundColor = mPreferences::PrompterBackgroundColor();
    p.PointerType = mPreferences::PrompterCue();
    p.Margin = mPreferences::PrompterMargin();
    m_promptTextColor = mPreferences::PrompterTextColor();
    if (auto doc = PrompterDoc())
        doc->TextStartOffset = p.CuePosition();
}
