#pragma once
// The formatted-text document: its paragraphs and its page geometry.

#include "textengine/FTBase.h"
#include "platform/Text.h"
#include "textengine/FTInsertionOffset.h"
#include "textengine/FTRecords.h"

#include <memory>
#include <set>
#include <vector>

class FTCharacterStyle;
class FTParagraph;
class FTParagraphStyle;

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

    // --- background data pass ---------------------------------------------
    // Asks for one more pass of the background data update over the
    // paragraphs (pictures rebuild their saved encodings); without the
    // document's data-update timer nothing happens.
    void restartUpdateData();
    // --- end of background data pass --------------------------------------

    // --- named styles -------------------------------------------------------
    // Character styles are keyed by id, paragraph styles by name without
    // regard to case; adding a style under a key present replaces that entry
    // in its place. The key is read once, when the style is added. Scans by
    // the other key walk the table in the order the styles were first added.
    void addCharacterStyle(const std::shared_ptr<FTCharacterStyle>& style);
    void addParagraphStyle(const std::shared_ptr<FTParagraphStyle>& style);
    void clearCharacterStyles();
    // The default paragraph style stays.
    void clearParagraphStyles();
    // Null when no style has that id or name.
    std::shared_ptr<FTCharacterStyle> getCharacterStyle(int32_t id) const;
    std::shared_ptr<FTCharacterStyle> getCharacterStyle(const Text& name) const;
    bool hasCharacterStyle(const Text& name) const;
    // The default paragraph style when no style has that id or name.
    std::shared_ptr<FTParagraphStyle> getParagraphStyle(int32_t id) const;
    std::shared_ptr<FTParagraphStyle> getParagraphStyle(const Text& name) const;
    bool hasParagraphStyle(const Text& name) const;
    // The style becomes the default as it is: its id is kept, the table untouched.
    void setDefaultParagraphStyle(const std::shared_ptr<FTParagraphStyle>& style);
    std::shared_ptr<FTParagraphStyle> getDefaultParagraphStyle() const { return defaultParagraphStyle; }
    // The view's own default paragraph style or, when it gives none, one that
    // defines the view's default font, size and text colour and a space after
    // of 0.15 in; either way with id 0.
    std::shared_ptr<FTParagraphStyle> createDefaultParagraphStyle();
    // The tables in their order, for the writers of the XML and RTF forms.
    const std::vector<std::shared_ptr<FTCharacterStyle>>& getCharacterStyles() const { return characterStyles; }
    const std::vector<std::shared_ptr<FTParagraphStyle>>& getParagraphStyles() const { return paragraphStyles; }
    // --- end of named styles ------------------------------------------------

    // --- selection range ----------------------------------------------------
    // Copies of the selection's start and end (start not after end; both
    // unset when nothing is selected).
    void getSelectionRange(FTInsertionOffset& start, FTInsertionOffset& end) const;
    void setSelectionRange(int32_t startParagraph, int32_t startOffset, int32_t endParagraph, int32_t endOffset);
    FTInsertionOffset selectStart = FTInsertionOffset::unset();
    FTInsertionOffset selectEnd = FTInsertionOffset::unset();
    // --- end of selection range ---------------------------------------------

private:
    std::vector<std::shared_ptr<FTParagraph>> paragraphs;
    FTUtilities::DisplayMargins margins{1, 1, 1, 1};
    FTUtilities::DocumentMargins docMargins{8.5, 11};
    double resolution = 72;

    // --- named styles -------------------------------------------------------
    std::vector<std::shared_ptr<FTCharacterStyle>> characterStyles;
    std::vector<int32_t> characterStyleKeys;
    std::vector<std::shared_ptr<FTParagraphStyle>> paragraphStyles;
    std::vector<Text> paragraphStyleKeys;
    std::shared_ptr<FTParagraphStyle> defaultParagraphStyle;
    // --- end of named styles ------------------------------------------------

    // --- dirty paragraphs -----------------------------------------------------
public:
    // Records a paragraph index for the next composition pass; an index
    // outside the paragraphs is ignored. The indexes are plain numbers: they
    // do not move when paragraphs are inserted or removed.
    void setDirtyParagraph(int32_t index)
    {
        if (index >= 0 && index < getParagraphCount())
            dirtyParagraphs.insert(index);
    }
    bool hasDirtyParagraphs() const { return !dirtyParagraphs.empty(); }
    const std::set<int32_t>& getDirtyIndexes() const { return dirtyParagraphs; }

private:
    std::set<int32_t> dirtyParagraphs;
    // --- end of dirty paragraphs ----------------------------------------------
};
