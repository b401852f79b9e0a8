// Mouse tracking of the picture buttons: sequences of press, drag and release
// against the events the owner receives.

#include "editor/controls/clsEditorPictureButton.h"
#include "platform/system/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ButtonStep {
    char kind;  // 'd' press, 'm' drag, 'u' release
    int x, y;
};

// Runs the steps on a 24 x 24 button and logs what the owner hears: "D" for
// mouseDown, "A" for action, "U" for mouseUp, and the press's answer.
std::string run(clsPictureButton& button, const std::vector<ButtonStep>& steps)
{
    std::string log;
    button.mouseDown = [&](clsPictureButton* sender) { log += sender == &button ? "D" : "?"; };
    button.action = [&](clsPictureButton* sender) { log += sender == &button ? "A" : "?"; };
    button.mouseUp = [&](clsPictureButton* sender) { log += sender == &button ? "U" : "?"; };
    for (const ButtonStep& s : steps) {
        if (s.kind == 'd')
            log += button.Event_MouseDown(s.x, s.y) ? "+" : "-";
        else if (s.kind == 'm')
            button.Event_MouseDrag(s.x, s.y);
        else
            button.Event_MouseUp(s.x, s.y);
    }
    return log;
}

TEST(PictureButtonMouse, PressDragReleaseSequences)
{
    constexpr int W = 24;
    const struct {
        const char* name;
        bool enabled;
        std::vector<ButtonStep> steps;
        const char* expected;
    } cases[] = {
        {"click", true, {{'d', 5, 5}, {'u', 5, 5}}, "D+AU"},
        {"release on the far edges counts as inside", true, {{'d', 5, 5}, {'u', W, W}}, "D+AU"},
        {"release one beyond the edge", true, {{'d', 5, 5}, {'u', W + 1, 5}}, "D+"},
        {"release above", true, {{'d', 5, 5}, {'u', 5, -1}}, "D+"},
        {"out and back in", true, {{'d', 5, 5}, {'m', W + 1, 5}, {'m', 5, 5}, {'u', 5, 5}}, "D+AU"},
        {"out and released outside", true, {{'d', 5, 5}, {'m', W + 1, 5}, {'u', W + 1, 5}}, "D+"},
        {"disabled press is refused but heard", false, {{'d', 5, 5}}, "D-"},
    };
    for (const auto& c : cases) {
        clsPictureButton plain;
        clsEditorPictureButton editor;
        for (clsPictureButton* button : {&plain, static_cast<clsPictureButton*>(&editor)}) {
            button->resize(W, W);
            button->setEnabled(c.enabled);
            EXPECT_EQ(run(*button, c.steps), c.expected) << c.name << " on " << button->objectName().toStdString();
        }
    }
}

TEST(PictureButtonMouse, NoPictureIsAnErrorThatKeepsTheIcon)
{
    clsPictureButton button;
    Picture icon(16, 16);
    icon.fill(Color(0xFF0000));
    button.setIcon(&icon);
    const Picture* before = button.Icon();
    EXPECT_THROW(button.setIcon(nullptr), NilObjectException);
    EXPECT_EQ(button.Icon(), before);
    // The button keeps a copy: the owner's picture may change afterwards.
    icon.fill(Color(0x00FF00));
    EXPECT_EQ(button.Icon()->pixel(3, 3), Color(0xFF0000));
}

} // namespace

namespace {

// The owner closes its dialog on the click: the button is gone before the
// release is finished.
TEST(PictureButtonMouse, ActionMayDeleteTheButton)
{
    auto* button = new clsPictureButton;
    button->resize(24, 24);
    int ups = 0;
    button->action = [&](clsPictureButton* sender) { delete sender; };
    button->mouseUp = [&](clsPictureButton*) { ++ups; };
    ASSERT_TRUE(button->Event_MouseDown(5, 5));
    button->Event_MouseUp(5, 5);
    EXPECT_EQ(ups, 0);
}

} // namespace
