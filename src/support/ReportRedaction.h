#pragma once
// Keeps secrets out of error reports: the user's home folder reads "~",
// web and other addresses lose their user information, query and fragment.

#include <QString>

namespace ReportRedaction {

// The text with every home-folder path and every address made safe to mail.
QString Redact(const QString& text);

} // namespace ReportRedaction
