#pragma once
// A text view holding a document, as the engine's objects expect to find them.

#include "textengine/document/FTDocument.h"
#include "textengine/view/FormattedText.h"

#include <gtest/gtest.h>
#include <memory>

class EngineFixture : public ::testing::Test {
protected:
    EngineFixture()
    {
        view = std::make_unique<FormattedText>();
        view->setDefaultFont(U"Liberation Sans");
        view->setDefaultFontSize(12);
        doc = std::make_shared<FTDocument>(view.get());
        view->setDoc(doc);
    }

    std::unique_ptr<FormattedText> view;
    std::shared_ptr<FTDocument> doc;
};
