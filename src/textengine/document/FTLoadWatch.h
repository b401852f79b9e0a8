#pragma once
// Watching the load of a whole text into a document (FTDocument::setXML,
// setRTF) as it is built. The load's owner installs a watcher for one
// document for the time of the load; the readers hand it each paragraph of
// that document once the paragraph is whole. The watcher may look at the
// paragraph (its length) and throw to abandon the load, which then fails as
// it does on any other error, before the rest of the text is built.
// Everything runs on the GUI thread; a scope puts back the one before it.

#include <functional>

class FTDocument;
class FTParagraph;

namespace FTLoadWatch {

using Watcher = std::function<void(const FTParagraph& paragraph)>;

class Scope {
public:
    Scope(const FTDocument* document, Watcher watcher);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    const FTDocument* m_previousDocument;
    Watcher m_previous;
};

// A reader has read the paragraph of the document whole.
void paragraphRead(const FTDocument& document, const FTParagraph& paragraph);

} // namespace FTLoadWatch
