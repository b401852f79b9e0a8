#pragma once
// The documents that can be imported as scripts. The members are null until
// initialize has run (once, at start-up).

#include "app/files/FileType.h"

namespace ImportFileTypes {

void initialize();

const FileType* pText();       // "text/plain"
const FileType* pTextRTF();    // "Rich Text Format (RTF)"
const FileType* pWord97();     // "Word 97 Format (doc)"
const FileType* pWord2007();   // "Word 2007 Format (docx)"

// The four names in that order, each followed by ";".
QString All();

} // namespace ImportFileTypes
