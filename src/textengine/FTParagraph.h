#pragma once
// One paragraph of a document: an ordered list of items with their 1-based
// character positions, and the paragraph's index in its document.

#include "textengine/FTBase.h"

#include <memory>
#include <vector>

class FTObject;

class FTParagraph : public FTBase {
public:
    FTParagraph(FormattedText* control, int32_t absoluteIndex);
    ~FTParagraph() override;

    int32_t getId() const { return id; }
    int32_t getAbsoluteIndex() const { return absoluteIndex; }
    void setAbsoluteIndex(int32_t index) { absoluteIndex = index; }

    // Appends an item, takes it in and numbers the items' positions.
    void addObject(const std::shared_ptr<FTObject>& item);
    int32_t getItemCount() const { return static_cast<int32_t>(items.size()); }
    std::shared_ptr<FTObject> getItem(int32_t index) const;
    // The number of characters: the sum of the items' lengths.
    int32_t getLength() const;
    // Numbers the items: the first starts at 1, each right after the one before.
    void updatePositions();

    // Rebinds the paragraph and every item to the view.
    void setParent(FormattedText* control) override;

private:
    int32_t absoluteIndex = 0;
    int32_t id = 0;
    std::vector<std::shared_ptr<FTObject>> items;
};
