/*
 * Finds where this session's choices end by trying ever shorter tails of the list against the one
 * read.
 */
#include "RecentListMerge.h"

namespace RecentListMerge {

qsizetype sessionHead(const QStringList& mine, const QStringList& base, Qt::CaseSensitivity sensitivity)
{
    // Is mine[from..] a subsequence of base, in base's order?
    const auto readAlike = [&](qsizetype from) {
        qsizetype at = 0;
        for (qsizetype i = from; i < mine.size(); ++i) {
            while (at < base.size() && base[at].compare(mine[i], sensitivity) != 0)
                ++at;
            if (at == base.size())
                return false;
            ++at;
        }
        return true;
    };
    qsizetype session = 0;
    // Ends at the latest with the empty tail, which always matches. With base a, b, c and mine d,
    // b, a, c the result is 2.
    while (!readAlike(session))
        ++session;
    return session;
}

} // namespace RecentListMerge
