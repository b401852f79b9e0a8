// Prompt over the editor on one screen: windowed and full screen, both
// render paths (the cases are in PromptFirstFrame.h).

#include "PromptFirstFrame.h"

INSTANTIATE_TEST_SUITE_P(Paths, PromptFirstFrameTest,
                         ::testing::Values(PathCase{"opengl", true, false}, PathCase{"direct", false, false},
                                           PathCase{"fullscreen-opengl", true, true},
                                           PathCase{"fullscreen-direct", false, true}),
                         [](const ::testing::TestParamInfo<PathCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
