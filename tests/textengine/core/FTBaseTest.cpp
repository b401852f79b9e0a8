/*
 * Checks how an engine object is tied to a view and a document and how it carries an optional tag.
 * The two links can be set together or one at a time, keep neither target alive, and read as null
 * once the target is gone. The tag moves between objects by copy and reaches XML through handlers
 * set on the view: the encode handler gives plain text, which is stored as Base64 and decoded
 * again before the decode handler sees it. The last test needs no document and checks font names
 * and scales on views of its own.
 */
#include "EngineFixture.h"
#include "platform/system/Base64.h"
#include "textengine/paragraph/FTParagraph.h"

#include <stdexcept>

namespace {
// A plain engine object for the tests of the base class.
struct Thing : FTBase {
    using FTBase::FTBase;
};
} // namespace

class FTBaseTest : public EngineFixture {};

TEST_F(FTBaseTest, ConstructorsBindViewAndDocument)
{
    // Given only a view, the constructor takes the document the view holds at that moment.
    auto a = std::make_shared<Thing>(view.get());
    EXPECT_EQ(a->getParentControl(), view.get());
    EXPECT_EQ(a->getDoc(), doc);

    // An object bound to a given document keeps it when the view changes
    // documents, until setParent rebinds it.
    auto other = std::make_shared<FTDocument>(view.get());
    auto b = std::make_shared<Thing>(view.get(), other);
    EXPECT_EQ(b->getDoc(), other);
    auto third = std::make_shared<FTDocument>(view.get());
    view->setDoc(third);
    EXPECT_EQ(b->getDoc(), other);
    // setParent takes the view's current document along with the view, so the explicit binding to
    // other is given up here.
    b->setParent(view.get());
    EXPECT_EQ(b->getDoc(), third);

    // A view without a document clears the object's document too; the old one is not kept as a
    // fallback.
    FormattedText empty;
    b->setParent(&empty);
    EXPECT_EQ(b->getDoc(), nullptr);
    EXPECT_EQ(b->getParentControl(), &empty);

    // A null view is refused at construction. The base clone gives null, so a caller cannot count
    // on a copy from a type that does not override it.
    EXPECT_THROW(Thing(nullptr), std::invalid_argument);
    EXPECT_EQ(a->clone(), nullptr);
}

TEST_F(FTBaseTest, BackReferencesDoNotDangle)
{
    auto a = std::make_shared<Thing>(view.get());
    {
        // The view dies at the closing brace while the object still names it, so the parent must
        // then read as null, not as a stale pointer.
        auto shortLived = std::make_unique<FormattedText>();
        a->setParent(shortLived.get());
    }
    EXPECT_EQ(a->getParentControl(), nullptr);
    view->setDoc(nullptr);
    doc.reset();
    EXPECT_EQ(a->getDoc(), nullptr);
}

TEST_F(FTBaseTest, RebindingOneObjectLeavesTheOthersOfItsViewAndDocument)
{
    auto a = std::make_shared<Thing>(view.get());
    auto b = std::make_shared<Thing>(view.get());
    auto other = std::make_shared<FTDocument>(view.get());
    a->setDoc(other);
    EXPECT_EQ(a->getDoc(), other);
    EXPECT_EQ(a->getParentControl(), view.get());
    EXPECT_EQ(b->getDoc(), doc);
    FormattedText otherView;
    // Unlike setParent, setParentControl changes the view alone: otherView has no document, yet
    // the object keeps doc.
    b->setParentControl(&otherView);
    EXPECT_EQ(b->getParentControl(), &otherView);
    EXPECT_EQ(b->getDoc(), doc);
    EXPECT_EQ(a->getParentControl(), view.get());
    b->bind(view.get(), other);
    EXPECT_EQ(b->getParentControl(), view.get());
    EXPECT_EQ(b->getDoc(), other);

    // A view or document that has gone is not taken for one made after it,
    // wherever the new one lies.
    std::shared_ptr<Thing> orphan;
    {
        auto shortView = std::make_unique<FormattedText>();
        auto shortDoc = std::make_shared<FTDocument>(shortView.get());
        orphan = std::make_shared<Thing>(shortView.get(), shortDoc);
    }
    // Each round frees its view and document, so a later pair may land at an address used before.
    // A link matched by raw address alone could then hand the orphan a new owner.
    for (int i = 0; i < 8; ++i) {
        auto newView = std::make_unique<FormattedText>();
        auto newDoc = std::make_shared<FTDocument>(newView.get());
        auto fresh = std::make_shared<Thing>(newView.get(), newDoc);
        EXPECT_EQ(fresh->getParentControl(), newView.get());
        EXPECT_EQ(fresh->getDoc(), newDoc);
        EXPECT_EQ(orphan->getParentControl(), nullptr);
        EXPECT_EQ(orphan->getDoc(), nullptr);
    }
}

TEST_F(FTBaseTest, CopyReplacesOnlyTheTag)
{
    auto source = std::make_shared<Thing>(view.get());
    auto other = std::make_shared<FTDocument>(view.get());
    FormattedText otherView;
    auto target = std::make_shared<Thing>(&otherView, other);
    target->setTag(42);
    // The argument is the destination: source has no tag yet, so the 42 in target is cleared.
    source->copy(*target);
    EXPECT_FALSE(target->tag().has_value());  // also replaced by an empty tag
    source->setTag(std::string("cue"));
    source->copy(*target);
    EXPECT_EQ(std::any_cast<std::string>(target->tag()), "cue");
    EXPECT_EQ(target->getDoc(), other);
    EXPECT_EQ(target->getParentControl(), &otherView);
}

TEST_F(FTBaseTest, TagsStayWithTheirObjectAndGoWithIt)
{
    // A tag holding a shared value shows by its count where it is kept.
    auto value = std::make_shared<int>(7);
    auto a = std::make_shared<Thing>(view.get());
    auto b = std::make_shared<Thing>(view.get());
    a->setTag(value);
    EXPECT_TRUE(a->hasTag());
    EXPECT_FALSE(b->hasTag());
    EXPECT_FALSE(b->tag().has_value());
    a->copy(*b);
    // Three holders: the local value, the tag of a and the copied tag of b. Replacing b's tag
    // later gives 2, and emptying a's gives 1.
    EXPECT_EQ(value.use_count(), 3);

    // Rebinding keeps the tag, and the tag leaves the binding as it was.
    auto other = std::make_shared<FTDocument>(view.get());
    FormattedText otherView;
    b->bind(&otherView, other);
    EXPECT_EQ(b->getParentControl(), &otherView);
    EXPECT_EQ(b->getDoc(), other);
    EXPECT_EQ(std::any_cast<std::shared_ptr<int>>(b->tag()), value);
    b->setTag(std::string("replaced"));
    EXPECT_EQ(value.use_count(), 2);
    EXPECT_EQ(b->getDoc(), other);
    EXPECT_EQ(b->getParentControl(), &otherView);

    // An empty value removes the tag.
    a->setTag(std::any());
    EXPECT_FALSE(a->hasTag());
    EXPECT_FALSE(a->tag().has_value());
    EXPECT_EQ(value.use_count(), 1);
    EXPECT_EQ(a->getParentControl(), view.get());
    EXPECT_EQ(a->getDoc(), doc);

    // An object destroyed lets go of its tag, and no object made after it
    // (at its address or elsewhere) finds one.
    a->setTag(value);
    a.reset();
    EXPECT_EQ(value.use_count(), 1);
    for (int i = 0; i < 4; ++i) {
        auto fresh = std::make_shared<Thing>(view.get());
        EXPECT_FALSE(fresh->hasTag());
        EXPECT_FALSE(fresh->tag().has_value());
        // This tag goes with its object at the end of the round, so the count is back to 1 after
        // the loop.
        fresh->setTag(value);
    }
    EXPECT_EQ(value.use_count(), 1);
    EXPECT_EQ(std::any_cast<std::string>(b->tag()), "replaced");
}

TEST_F(FTBaseTest, TagAttributeIsWrittenOnlyForANonEmptyText)
{
    auto object = std::make_shared<Thing>(view.get());
    pugi::xml_document xml;
    pugi::xml_node element = xml.append_child("FTStyleRun");

    object->getXMLTagData(element);  // no handler attached
    EXPECT_FALSE(element.attribute("tg"));

    view->xmlEncodeTag = [](const FTBase&) { return std::string(); };
    object->getXMLTagData(element);
    EXPECT_FALSE(element.attribute("tg"));

    // A blank is text, not emptiness, and is not trimmed: the single byte 0x20 encodes as IA==.
    view->xmlEncodeTag = [](const FTBase&) { return std::string(" "); };
    object->getXMLTagData(element);
    EXPECT_STREQ(element.attribute("tg").value(), "IA==");

    view->xmlEncodeTag = [](const FTBase& o) { return std::any_cast<std::string>(o.tag()); };
    // The tag must hold a string before getXMLTagData runs, since the handler's any_cast throws on
    // any other content. The text is 69 bytes, so 92 Base64 characters, more than the 76 of a MIME
    // line; the attribute must still hold no line break.
    object->setTag(std::string("cue point \xE2\x9C\x93 with a long enough text to need several lines of Base64"));
    object->getXMLTagData(element);
    const std::string written = element.attribute("tg").value();
    EXPECT_EQ(written.find('\n'), std::string::npos);
    // The element already had a tg from the blank above, and attribute() returns the first match,
    // so this holds only if the second write replaces the value.
    EXPECT_EQ(Base64::decode(written), std::any_cast<std::string>(object->tag()));

    // Read back through the view's decode event.
    auto readBack = std::make_shared<Thing>(view.get());
    int raised = 0;
    view->xmlDecodeTag = [&](const std::string& data, FTBase& o) {
        ++raised;
        o.setTag(data);
    };
    // Empty data never reaches the handler, so an object read without a tag stays untouched.
    view->callXmlDecodeTag("", *readBack);
    EXPECT_EQ(raised, 0);
    view->callXmlDecodeTag(written, *readBack);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(std::any_cast<std::string>(readBack->tag()), std::any_cast<std::string>(object->tag()));
}

TEST_F(FTBaseTest, EncodeHandlerFailurePassesOutAndWritesNothing)
{
    auto object = std::make_shared<Thing>(view.get());
    pugi::xml_document xml;
    pugi::xml_node element = xml.append_child("FTParagraph");
    view->xmlEncodeTag = [](const FTBase&) -> std::string { throw std::runtime_error("handler failed"); };
    // The handler has to run before the attribute is added; otherwise its exception would leave an
    // empty tg on the element.
    EXPECT_THROW(object->getXMLTagData(element), std::runtime_error);
    EXPECT_FALSE(element.attribute("tg"));
}

TEST(FormattedTextDefaults, FontNameCheckAndScales)
{
    EXPECT_EQ(FormattedText::checkFontName(U"  Liberation Serif "), U"Liberation Serif");
    // Blank names and these two system names fall back to Arial; other names, as above, only lose
    // their outer blanks.
    for (const char32_t* name : {U"", U"   ", U"system", U"SmallSystem"})
        EXPECT_EQ(FormattedText::checkFontName(name), U"Arial");

    FormattedText view;
    EXPECT_EQ(view.defaultHyperLinkColor, Color(0x0000FF));
    EXPECT_EQ(view.InvisiblesColor, Color(0x526AFF));
    view.setScale(0.5);
    EXPECT_EQ(view.getScale(), 0.5);
    // The display scale differs from the scale set: 0.5 shows as 1.0, and 2 with IsHiDPT on gives
    // 4.0. The flag is a plain field set after setScale, so it must be taken into account when the
    // value is read.
    EXPECT_EQ(view.getDisplayScale(), 1.0);
    view.setScale(2);
    view.IsHiDPT = true;
    EXPECT_EQ(view.getDisplayScale(), 4.0);
}
