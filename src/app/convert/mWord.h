#pragma once
// Conversion of word-processor documents (".doc", ".docx") to RTF through
// LibreOffice Writer run without a window ("soffice"). The work itself is a
// WordConversion, which runs without blocking the event loop; this module
// names the converter and its time limit, keeps the converter's private
// profile for the session, and offers a conversion that waits for its end.
//
// The profile: LibreOffice spends most of a first run making a new user
// profile, so one profile folder (in a temporary folder, private to this
// program so that an office the user has open does not take the job) serves
// every conversion of the session. A converter that was killed may have
// left it half-written: it is then dropped and the next conversion makes a
// new one. A second conversion while the first holds it gets a profile of
// its own.

#include <QString>
#include <QtGlobal>

namespace mWord {

// Converts source into an RTF file at destination and waits for the end
// (the event loop runs meanwhile, in a local loop). True only when the
// converter exits normally with code 0 and its RTF file, moved to the
// destination, is there and not empty. False when no converter is
// installed, on a non-zero exit, a crash, no or an empty result, or when
// the converter runs longer than the time limit (it is then killed). The
// source is never changed; on false the destination is left as it was.
bool ConvertWordToRTF(const QString& source, const QString& destination);
bool MacWordToRTF(const QString& source, const QString& destination);

// The converter program: the one set here, or "soffice" found on PATH when
// none is set (an empty text). Stand-ins for tests are set here.
void setConverterProgram(const QString& program);
QString converterProgram();

// How long the converter may run, in milliseconds (120000 by default).
void setTimeoutMs(int milliseconds);
int timeoutMs();

// The address space the converter and each process it starts may take, in
// bytes (2 GB, four times the largest Word document the program opens,
// eight times what a small document's conversion maps): a document that
// would make it grow past it ends its conversion with a message rather than
// taking the machine's memory.
qint64 memoryBound();

// The session's profile folder for one conversion: made on first use (and
// again when it has gone, or was dropped), then held until ReleaseProfile.
// Empty while another conversion holds it, or when it cannot be made.
QString ClaimProfile();
// Gives the profile back; keep false drops it (the converter was killed).
void ReleaseProfile(bool keep);

} // namespace mWord
