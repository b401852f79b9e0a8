#pragma once
// The name of a case of two copies on one settings file, each case run once
// with the program under test quitting first and once with it quitting last.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

template <class Case>
std::string quitOrderName(const ::testing::TestParamInfo<std::tuple<Case, bool>>& info)
{
    return std::string(std::get<0>(info.param).name)
           + (std::get<1>(info.param) ? "_ProgramQuitsFirst" : "_ProgramQuitsLast");
}
