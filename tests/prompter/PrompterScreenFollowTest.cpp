// The show's screens found again by their names among the present ones: a
// screen that went away is not found, and none other stands in for it (the
// talent's monitor never becomes the operator's), whatever its index.

#include "prompter/windows/PrompterScreenFollow.h"

#include <gtest/gtest.h>

TEST(PrompterScreenFollowTest, FindsTheShowsScreensByNameAndNoneInPlaceOfOneGone)
{
    struct Row {
        const char* what;
        QStringList present;
        QString primaryName, talentName;
        int32_t primary, talent;
    };
    const std::vector<Row> rows = {
        {"both there", {"operator", "talent"}, "operator", "talent", 0, 1},
        {"swapped in the list", {"talent", "operator"}, "operator", "talent", 1, 0},
        {"the talent's gone", {"operator"}, "operator", "talent", 0, -1},
        {"the operator's gone: the talent's first is not the operator's", {"talent"}, "operator", "talent", -1, 0},
        {"the operator's gone, a new one there", {"talent", "new"}, "operator", "talent", -1, 0},
        {"a third added takes no role", {"operator", "talent", "third"}, "operator", "talent", 0, 1},
        {"no talent window", {"operator", "talent"}, "operator", "", 0, -1},
        {"no names known", {"operator", "talent"}, "", "", -1, -1},
        {"both noted on one screen", {"operator"}, "operator", "operator", 0, -1},
    };
    for (const Row& row : rows) {
        const PrompterScreenFollow::Found found =
            PrompterScreenFollow::FindScreens(row.present, row.primaryName, row.talentName);
        EXPECT_EQ(found.primary, row.primary) << row.what;
        EXPECT_EQ(found.talent, row.talent) << row.what;
    }
}
