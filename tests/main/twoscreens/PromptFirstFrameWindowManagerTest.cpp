// Prompt full screen on two screens under a window manager, which maps the
// windows in its own time: the talent's screen shows the prompter's
// background from the moment its window is mapped, never white, on both
// render paths (the cases are in the editor's gui/PromptFirstFrame.h).

#include "gui/PromptFirstFrame.h"

INSTANTIATE_TEST_SUITE_P(WindowManager, PromptFirstFrameTest,
                         ::testing::Values(PathCase{"wm-talent-opengl", true, true, true},
                                           PathCase{"wm-talent-direct", false, true, true}),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
