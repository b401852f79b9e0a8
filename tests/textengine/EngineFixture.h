#pragma once
// A text view holding a document, as the engine's objects expect to find them.

#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <gtest/gtest.h>
#include <memory>

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() { doc = newViewWithDocument(view); }

    // Puts a new view in 12-point Liberation Sans (taking pictures when
    // asked) into `into`, holding a new document; answers the document.
    static std::shared_ptr<FTDocument> newViewWithDocument(std::unique_ptr<FormattedText>& into, bool pictures = false)
    {
        into = std::make_unique<FormattedText>();
        into->setDefaultFont(U"Liberation Sans");
        into->setDefaultFontSize(12);
        into->AllowPictures = pictures;
        auto made = std::make_shared<FTDocument>(into.get());
        into->setDoc(made);
        return made;
    }

    std::unique_ptr<FormattedText> view;
    std::shared_ptr<FTDocument> doc;
};
