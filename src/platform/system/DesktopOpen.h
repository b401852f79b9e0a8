#pragma once
// Opening a file in the desktop's program for its kind of file. Before the
// file goes to the desktop's opener, the desktop is asked (xdg-mime, where
// it is installed) whether it has a program for that kind at all: the opener
// itself reports success as soon as it has started, also when it then finds
// no program, and the user would be left with nothing.

#include <QString>
#include <optional>

namespace DesktopOpen {

// The desktop's program for the MIME type (a desktop entry's name, such as
// "org.gnome.Evince.desktop"); empty when the desktop names none; nothing
// when it cannot be asked (no xdg-mime, or it did not answer in time).
std::optional<QString> defaultProgramFor(const QString& mimeType);

// Opens the file with the desktop's program for its kind. False when the
// desktop names no program for it, or the opener could not be started.
bool openFile(const QString& path);

} // namespace DesktopOpen
