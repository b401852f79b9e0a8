#pragma once
// What an update package says about itself: the version in the control file
// of a Debian package (an ar archive whose "control.tar", "control.tar.gz" or
// "control.tar.xz" member holds "control" with its "Version:" field).
//
// The feed's version is not signed, the package is: the version read here is
// the one an update is judged by.

#include <QString>

#include <optional>

namespace UpdatePackage {

// The "Version:" field of the package file's control file, as written
// ([epoch:]upstream[-revision]); none when the file is no Debian package,
// its control member is of another compression, too large, or has no version.
std::optional<QString> Version(const QString& path);

// The upstream part of a Debian version: without the epoch ("1:") and the
// revision (from the last "-").
QString UpstreamVersion(const QString& debianVersion);

} // namespace UpdatePackage
