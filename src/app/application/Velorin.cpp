#include "app/application/Velorin.h"

#include "app/files/VelorinFileTypes.h"
#include "app/scripts/clsScriptManager.h"

#include <QFileInfo>

namespace {
Velorin* theApp = nullptr;
} // namespace

Velorin::Velorin() : m_oScriptManager(std::make_unique<clsScriptManager>()) { theApp = this; }

Velorin::~Velorin()
{
    if (theApp == this)
        theApp = nullptr;
}

const FileType* Velorin::DocumentFileType() const { return VelorinFileTypes::Velorin5Script(); }

void Velorin::HandleOpenRecent(const QString& file)
{
    if (!file.isEmpty() && QFileInfo::exists(file))
        m_oScriptManager->FileOpenRecentAction(file);
}

Velorin* App() { return theApp; }
