#pragma once
// Where a name leads through symbolic links, as the system itself follows
// them when the name is opened: a link to a link is followed to its end, a
// relative target is read from the folder the link is in (its ".." goes up
// from that folder as the system goes, not by cutting the text), and a chain
// longer than the system follows (a loop) leads nowhere. The writers of the
// user's files (scripts, settings) put a new file where this leads, so that
// every link on the way stays a link.

#include <QString>

namespace LinkChain {

// The most links followed: the bound the system itself keeps, past which
// it refuses to open the name.
constexpr int kMostLinks = 40;

// The first name on the chain at the path that is no link: the path itself
// when it is no link, else the end of the chain (also a name where nothing
// is yet, the end of a link that leads nowhere). Absolute, its folder named
// without links where that folder exists. Empty when the chain does not end
// within kMostLinks links, or a link cannot be read.
QString endOf(const QString& path);

} // namespace LinkChain
