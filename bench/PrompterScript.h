#pragma once
// The script the prompter benches play: 400 paragraphs of prose at 12 points
// that wrap over a few lines at prompting size.

#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <memory>
#include <string>

inline std::shared_ptr<FTDocument> scriptDocument(FormattedText& view)
{
    auto doc = std::make_shared<FTDocument>(&view);
    view.setDoc(doc);
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}";
    for (int i = 0; i < 400; ++i)
        rtf += "\\pard\\plain\\f0\\fs24 Paragraph " + std::to_string(i)
               + " of the evening script, with enough words in it to wrap over a few lines at prompting size.\\par";
    rtf += "}";
    doc->setRTF(rtf);
    return doc;
}
