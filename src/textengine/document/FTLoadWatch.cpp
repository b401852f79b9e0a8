/*
 * Keeps one watch slot that a Scope fills and its destructor restores, so scopes can nest but must
 * end in the reverse order of their creation.
 */
#include "textengine/document/FTLoadWatch.h"

#include "platform/system/GuiThread.h"

#include <utility>

namespace FTLoadWatch {
namespace {

struct Watch {
    const FTDocument* document = nullptr;
    Watcher watcher;
};

Watch& current()
{
    GuiThread::check("the load watch");
    static Watch watch;
    return watch;
}

} // namespace

Scope::Scope(const FTDocument* document, Watcher watcher)
    : m_previousDocument(current().document), m_previous(std::move(current().watcher))
{
    current().document = document;
    current().watcher = std::move(watcher);
}

Scope::~Scope()
{
    current().document = m_previousDocument;
    current().watcher = std::move(m_previous);
}

void paragraphRead(const FTDocument& document, const FTParagraph& paragraph)
{
    const Watch& watch = current();
    // Calling an empty std::function would throw, so with no watcher installed the paragraph is
    // passed over.
    if (watch.watcher && watch.document == &document)
        watch.watcher(paragraph);
}

} // namespace FTLoadWatch
