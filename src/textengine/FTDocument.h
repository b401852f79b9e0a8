#pragma once
// The formatted-text document: its paragraphs and its page geometry.

#include "textengine/FTBase.h"
#include "textengine/FTRecords.h"

#include <memory>
#include <vector>

class FTParagraph;

class FTDocument : public FTBase {
public:
    explicit FTDocument(FormattedText* control);
    ~FTDocument() override;

    // The paragraph at the index (from 0); null outside the document.
    std::shared_ptr<FTParagraph> getParagraph(int32_t index) const;
    int32_t getParagraphCount() const { return static_cast<int32_t>(paragraphs.size()); }
    void addParagraph(const std::shared_ptr<FTParagraph>& paragraph);

    // Dots per inch of the view: 72, or 144 on a high-resolution screen.
    double getResolution() const { return resolution; }
    // The page less its margins, inches.
    double getMarginWidth() const;
    double getMarginHeight() const;
    FTUtilities::DisplayMargins getDisplayMargins() const { return margins; }
    FTUtilities::DocumentMargins getDocumentMargins() const { return docMargins; }

private:
    std::vector<std::shared_ptr<FTParagraph>> paragraphs;
    FTUtilities::DisplayMargins margins{1, 1, 1, 1};
    FTUtilities::DocumentMargins docMargins{8.5, 11};
    double resolution = 72;
};
