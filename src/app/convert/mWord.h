#pragma once
// Conversion of word-processor documents (".doc", ".docx") to RTF through
// LibreOffice Writer run without a window ("soffice"). The converter is
// started with an argument list, never through a shell, with a private
// profile in a temporary folder so that an office the user has open does
// not take the job; the converted file is moved to the destination.

#include <QString>

namespace mWord {

// Converts source into an RTF file at destination. True only when the
// converter exits normally with code 0 and its RTF file, moved to the
// destination, is there and not empty. False when no converter is
// installed, on a non-zero exit, a crash, no or an empty result, or when
// the converter runs longer than the time limit (it is then killed).
// The source is never changed; on false the destination is left as it was.
// Blocks until the converter has ended.
bool ConvertWordToRTF(const QString& source, const QString& destination);
bool MacWordToRTF(const QString& source, const QString& destination);

// The converter program: the one set here, or "soffice" found on PATH when
// none is set (an empty text). Stand-ins for tests are set here.
void setConverterProgram(const QString& program);
QString converterProgram();

// How long the converter may run, in milliseconds (120000 by default).
void setTimeoutMs(int milliseconds);
int timeoutMs();

} // namespace mWord
