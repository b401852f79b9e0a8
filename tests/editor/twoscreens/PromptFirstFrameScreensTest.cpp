// Prompt full screen on two screens: the talent's screen shows the
// prompter's background from the first paint, not what lay there before,
// on both render paths (the cases are in gui/PromptFirstFrame.h).

#include "gui/PromptFirstFrame.h"

INSTANTIATE_TEST_SUITE_P(Screens, PromptFirstFrameTest,
                         ::testing::Values(PathCase{"talent-opengl", true, true, true},
                                           PathCase{"talent-direct", false, true, true}),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
