#pragma once
// A document's selection as text tests compare: "p,o-p,o" from its start
// to its end (paragraph, offset), "none" without one.

#include "textengine/document/FTDocument.h"
#include "textengine/pages/FTInsertionOffset.h"

#include <memory>
#include <string>

inline std::string selectionText(const std::shared_ptr<FTDocument>& doc)
{
    if (!doc->isSelected())
        return "none";
    FTInsertionOffset s = FTInsertionOffset::unset(doc);
    FTInsertionOffset e = FTInsertionOffset::unset(doc);
    doc->getSelectionRange(s, e);
    return std::to_string(s.paragraph) + "," + std::to_string(s.offset) + "-" + std::to_string(e.paragraph) + ","
           + std::to_string(e.offset);
}
