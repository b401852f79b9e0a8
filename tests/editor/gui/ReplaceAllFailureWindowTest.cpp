// Replace All that fails part way in a real editor window: the script is
// changed, so its title says so and closing its window asks the save
// question (answered here on the real message box). That what was replaced
// is one undo step that gives the text back exactly is shown where the view
// holds the failing document from the start (ReplaceAllStoppedTest).

#include "EditorWindowFixture.h"
#include "QuestionAnswers.h"

#include <stdexcept>

namespace {

// Fails on its second replacement once armed: the occurrence is deleted and
// the replacement never inserted.
class FailingDocument : public FTDocument {
public:
    using FTDocument::FTDocument;
    void insertString(const Text& text, const FTCharacterStyle* style) override
    {
        if (armed && ++replacements == 2)
            throw std::runtime_error("the replacement failed");
        FTDocument::insertString(text, style);
    }
    bool armed = false;
    int replacements = 0;
};

class ReplaceAllFailureWindowTest : public EditorWindowFixture {};

TEST_F(ReplaceAllFailureWindowTest, AFailurePartWayLeavesTheScriptChangedAndTheWindowAsksOnClose)
{
    winScriptEditor* editor = newEditor();
    ASSERT_TRUE(editor);
    ftcScriptEditor* text = view(editor);
    auto doc = std::make_shared<FailingDocument>(text);
    text->setDoc(doc);
    editor->setText(std::string_view("a cat\na cat\na cat"));
    ASSERT_EQ(editor->getDoc(), doc);
    editor->Script()->setModified(false);
    doc->armed = true;

    EXPECT_THROW(editor->ReplaceAll(U"cat", U"dog"), std::runtime_error);
    EXPECT_EQ(doc->getText(), U"a dog\ra \ra cat");
    EXPECT_TRUE(editor->Script()->Modified());
    EXPECT_EQ(editor->windowTitle().left(2), QStringLiteral("* "));

    {
        QuestionAnswers answers({QStringLiteral("Cancel")});
        editor->close();
        EXPECT_EQ(answers.asked.size(), 1) << "closing asks the save question";
    }
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(doc->getText(), U"a dog\ra \ra cat") << "nothing replaced is lost";
    editor->Script()->setModified(false);
}

} // namespace
