// The settings store through a real settings file in a temporary
// XDG_CONFIG_HOME: typed reads and writes, the file's exact text, values of
// every kind kept across a load and a save, and the reader's leniency.

#include "SettingsFolder.h"

#include "app/settings/TransportableArray.h"
#include "app/settings/TransportManager.h"
#include "app/settings/TransportableDictionary.h"
#include "app/settings/TransportableFolderItem.h"
#include "app/settings/TransportableInteger.h"
#include "app/settings/TransportableString.h"
#include "platform/system/Errors.h"

#include <functional>
#include <limits>

using namespace ZRB_Preferences;

// The expected text is spelled out in full instead of being built with fileWith, which pins the
// declaration, the two outer elements and the absence of line breaks. No Load comes first: a
// setter alone is enough to give Save a store to write.
TEST_F(SettingsFolder, OneEntryFileHasTheExactText)
{
    setDoubleValue("LastSpeed", 0.5);
    ASSERT_EQ(Save().status, SaveStatus::Saved);
    EXPECT_EQ(readFile(settingsPath()),
              QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TransportableItem><dictionary>"
                                "<item><key>LastSpeed</key><double>0.5</double></item>"
                                "</dictionary></TransportableItem>"));
}

TEST_F(SettingsFolder, WithoutAFileReadsGiveDefaultsAndSaveWritesOnlyWhatWasWritten)
{
    // This has to come before any load, read or write: as long as no store exists, Save reports
    // NoStore and leaves the disk alone.
    EXPECT_EQ(Save().status, SaveStatus::NoStore);
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));

    EXPECT_EQ(Load().status, LoadStatus::NoFile);
    EXPECT_EQ(IntegerValue("PrompterCue", 2), 2);
    EXPECT_EQ(StringValue("Font", "Arial"), "Arial");
    ASSERT_EQ(Save().status, SaveStatus::Saved);  // the reads made an empty store, and stored nothing
    // A table without entries is written as the self-closed element, not as an opening and a
    // closing tag.
    EXPECT_EQ(readFile(settingsPath()),
              QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TransportableItem><dictionary/>"
                                "</TransportableItem>"));

    setIntegerValue("PrompterCue", 5);
    ASSERT_EQ(Save().status, SaveStatus::Saved);
    // Font was read with a default above and is still absent, so a default handed to a read never
    // ends up in the file.
    EXPECT_EQ(readFile(settingsPath()), fileWith("<item><key>PrompterCue</key><integer>5</integer></item>"));
}

TEST_F(SettingsFolder, ReadsNeverConvertKindsAndAWriteReplacesAnyKind)
{
    setIntegerValue("K", 1);
    EXPECT_EQ(IntegerValue("K", 9), 1);
    // Both defaults are tried, because one alone could pass by accident: an integer 1 converted to
    // a boolean would also give true.
    EXPECT_TRUE(BooleanValue("K", true));
    EXPECT_FALSE(BooleanValue("K", false));
    // Not even the lossless step from integer to double is taken: the stored 1 would read as 1.0,
    // but the default 2.5 comes back.
    EXPECT_EQ(DoubleValue("K", 2.5), 2.5);
    setBooleanValue("K", false);
    // The boolean has replaced the integer under K, so the integer read now finds the wrong kind
    // and gives its default.
    EXPECT_EQ(IntegerValue("K", 9), 9);
    EXPECT_FALSE(BooleanValue("K", true));

    setStringValue("T", "text");
    // Key T passes from string to integer and must appear once in the file, with the last kind and
    // value written.
    setIntegerValue("T", -3);
    ASSERT_EQ(Save().status, SaveStatus::Saved);
    EXPECT_EQ(readFile(settingsPath()), fileWith("<item><key>K</key><boolean>0</boolean></item>"
                                                 "<item><key>T</key><integer>-3</integer></item>"));
}

TEST_F(SettingsFolder, EveryKindComesBackAfterARestart)
{
    // Holds the characters that have a meaning in XML, an entity that must not be decoded one time
    // too many, and the end mark of a CDATA section.
    const std::string markup = "<b>&amp; \"quoted\" 'single' ]]> </b>";
    const std::string nonAscii = "Grüße, Ελληνικά, 日本語 and 🎬";
    setBooleanValue("Bool", true);
    setBooleanValue("BoolOff", false);
    setIntegerValue("Int", std::numeric_limits<int32_t>::min());
    setDoubleValue("Double", 1.25);
    // This and the third below need a writer that keeps enough digits. With six fixed decimals,
    // 1e-300 would come back as 0 and 1.0 / 3 as 0.333333.
    setDoubleValue("Tiny", 1e-300);
    setDoubleValue("Third", 1.0 / 3);
    setColorValue("Grey", Color::fromRGB(192, 192, 192));
    setStringValue("Markup", markup);
    setStringValue("NonAscii", nonAscii);
    setStringValue("Blanks", "   ");
    // An XML reader turns a plain carriage return and line feed into a single line feed, so the
    // carriage return needs special care in writing to come back.
    setStringValue("Lines", "one\r\ntwo\n\tthree ");
    // An empty text is a stored value and not a missing one; the read below passes "default" to
    // tell the two apart.
    setStringValue("Empty", "");
    // XML 1.0 does not allow these two control characters in a document, not even as character
    // references, yet the text has to come back unchanged.
    setStringValue("Control", "bell\x07 escape\x1b");
    ASSERT_EQ(Save().status, SaveStatus::Saved);
    EXPECT_TRUE(readFile(settingsPath()).contains("<color>192,192,192</color>"));

    // Empties the store in memory, so the reads below can be answered by the file alone.
    Reset();
    ASSERT_EQ(Load().status, LoadStatus::Loaded);
    // The defaults from here on differ from the stored values, so an entry lost on the way shows
    // up as a failure.
    EXPECT_TRUE(BooleanValue("Bool", false));
    EXPECT_FALSE(BooleanValue("BoolOff", true));
    EXPECT_EQ(IntegerValue("Int", 0), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(DoubleValue("Double", 0), 1.25);
    EXPECT_EQ(DoubleValue("Tiny", 0), 1e-300);
    EXPECT_EQ(DoubleValue("Third", 0), 1.0 / 3);
    EXPECT_EQ(ColorValue("Grey", Colors::Black), Color::fromRGB(192, 192, 192));
    EXPECT_EQ(StringValue("Markup", ""), markup);
    EXPECT_EQ(StringValue("NonAscii", ""), nonAscii);
    EXPECT_EQ(StringValue("Blanks", ""), "   ");
    EXPECT_EQ(StringValue("Lines", ""), "one\r\ntwo\n\tthree ");
    EXPECT_EQ(StringValue("Empty", "default"), "");
    EXPECT_EQ(StringValue("Control", ""), "bell\x07 escape\x1b");
}

TEST_F(SettingsFolder, KindsTheStoreNeverReadsAreWrittenAgainVerbatim)
{
    // Lists, nested tables and a file reference, with the five kinds the
    // store reads inside them, exactly as the writer spells them.
    const QByteArray file = fileWith(
        "<item><key>Recent</key><array><string>a.vel</string><integer>-7</integer>"
        "<array><double>0.5</double><array/></array>"
        "<dictionary><item><key>inner</key><color>1,2,3</color></item></dictionary></array></item>"
        "<item><key>Nested</key><dictionary><item><key>deeper</key><dictionary>"
        "<item><key>flag</key><boolean>1</boolean></item><item><key>none</key><dictionary/></item>"
        "</dictionary></item></dictionary></item>"
        "<item><key>Where</key><file>L3RtcC9mb2xkZXIvYSBmaWxlLnR4dA==</file></item>"
        "<item><key>Nothing</key><file/></item>"
        "<item><key>Speed</key><double>1.25</double></item>");
    writeFile(settingsPath(), file);
    ASSERT_EQ(Load().status, LoadStatus::Loaded);
    // The typed read in between shows that a kind the store does read works beside the others, and
    // that reading leaves the table as it was.
    EXPECT_EQ(DoubleValue("Speed", 0), 1.25);
    ASSERT_EQ(Save().status, SaveStatus::Saved);
    // Compared byte for byte, so the order of entries, the nesting and the self-closed empty
    // elements must all survive the load and the save.
    EXPECT_EQ(readFile(settingsPath()), file);
}

TEST_F(SettingsFolder, KeysAndTextsThatCannotStandInTheFileNeverSpoilIt)
{
    // The setter takes an empty key without complaint, but after the reload a read with that key
    // gives its default.
    setStringValue("", "empty key");
    // A lone byte E9 is not valid UTF-8. It comes back as EF BF BD, the replacement character
    // U+FFFD, and the rest of the text stays.
    setStringValue("Name", "caf\xe9");  // Latin-1, not UTF-8
    setIntegerValue("Key\xff", 3);
    ASSERT_EQ(Save().status, SaveStatus::Saved);
    Reset();
    ASSERT_EQ(Load().status, LoadStatus::Loaded);
    EXPECT_EQ(StringValue("", "default"), "default");
    EXPECT_EQ(StringValue("Name", ""), "caf\xEF\xBF\xBD");
    // Keys get the same replacement as texts, so after a restart the entry answers to the replaced
    // spelling of its key.
    EXPECT_EQ(IntegerValue("Key\xEF\xBF\xBD", 0), 3);
}

TEST_F(SettingsFolder, LoadReplacesTheStoreWhole)
{
    writeFile(settingsPath(), fileWith("<item><key>FromFile</key><integer>1</integer></item>"));
    // Written but not saved. Load does not merge it with the file's entries: it is gone
    // afterwards, and the read gives its default of -1.
    setIntegerValue("BeforeLoad", 4);
    ASSERT_EQ(Load().status, LoadStatus::Loaded);
    EXPECT_EQ(IntegerValue("BeforeLoad", -1), -1);
    EXPECT_EQ(IntegerValue("FromFile", -1), 1);
}

TEST_F(SettingsFolder, ListenersHearOfEveryWriteLoadAndResetUntilRemoved)
{
    int first = 0;
    int second = 0;
    // The number returned is the handle for removal, so two listeners must get different ones.
    const int a = ZRB_Preferences::addWriteListener([&first] { ++first; });
    const int b = ZRB_Preferences::addWriteListener([&second] { ++second; });
    EXPECT_NE(a, b);
    ZRB_Preferences::setBooleanValue("HorizontalMirror", true);
    ZRB_Preferences::setColorValue("CueColor", Color(0x102030));
    ZRB_Preferences::setDoubleValue("LastSpeed", 2.5);
    ZRB_Preferences::setIntegerValue("Margin", 3);
    ZRB_Preferences::setStringValue("FontMRU_1", "Arial");
    // One call for each of the five setters, which between them cover the five kinds the store
    // reads.
    EXPECT_EQ(first, 5);
    ASSERT_EQ(ZRB_Preferences::Save().status, ZRB_Preferences::SaveStatus::Saved);
    EXPECT_EQ(first, 5) << "saving changes no setting";
    // Reset and Load may change any setting at once, and each counts as a single call however many
    // values it touches: 6, then 7.
    ZRB_Preferences::Reset();
    EXPECT_EQ(first, 6);
    ASSERT_EQ(ZRB_Preferences::Load().status, ZRB_Preferences::LoadStatus::Loaded);
    EXPECT_EQ(first, 7);
    // Removing one listener leaves the other in place. The second count ends at 8: five writes,
    // the reset, the load and the write that follows.
    ZRB_Preferences::removeWriteListener(a);
    ZRB_Preferences::setBooleanValue("HorizontalMirror", false);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 8);
    // The listener holds a reference to a local counter, so it has to go before the test returns;
    // a write in a later test would otherwise call into a dead variable.
    ZRB_Preferences::removeWriteListener(b);
}

// One row of the reader tests: the entries put into the file, the reads to try after loading, and
// optionally the entries expected after saving again.
struct ReaderCase {
    const char* name;
    QByteArray entries;
    // Takes no argument because the typed reads work on the store shared by the whole process,
    // which the test has just loaded.
    std::function<void()> check;
    QByteArray savedAgain;  // the file's table after the next Save, when it matters
};

// Shows the row by name in a failure message; the struct holds a function, which has no readable
// form.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class SettingsReader : public SettingsFolder, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(SettingsReader, ReadsTheFileLeniently)
{
    // A row gives just the entries, and fileWith puts the surrounding document around them.
    writeFile(settingsPath(), fileWith(GetParam().entries));
    ASSERT_EQ(Load().status, LoadStatus::Loaded);
    GetParam().check();
    // A null array, written {} in the rows, skips the second half. The test is isNull and not
    // isEmpty, so a row could still ask for an empty table with a non-null empty text.
    if (!GetParam().savedAgain.isNull()) {
        ASSERT_EQ(Save().status, SaveStatus::Saved);
        EXPECT_EQ(readFile(settingsPath()), fileWith(GetParam().savedAgain));
    }
}

namespace {
// Builds one table entry. The value goes in as raw markup, unescaped, so that a row can pass
// unknown elements, odd numbers or entities.
QByteArray entry(const char* key, const char* value)
{
    return QByteArrayLiteral("<item><key>") + key + "</key>" + value + "</item>";
}
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
} // namespace

// Each row loads without an error, whatever its entries hold: odd values are read as far as
// possible. Where a row gives entries for the next save, they show that the corrected form is
// written, not the original spelling. An unknown element is dropped even inside a list, while its
// neighbours there stay in order.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReader,
    ::testing::Values(
        ReaderCase{"BooleansOnlyOneIsTrue",
                   entry("a", "<boolean>1</boolean>") + entry("b", "<boolean>true</boolean>")
                       + entry("c", "<boolean>yes</boolean>") + entry("d", "<boolean>2</boolean>")
                       + entry("e", "<boolean/>") + entry("f", "<boolean> 1</boolean>"),
                   [] {
                       // Just the exact text 1 counts as true. The word true, the number 2 and a 1
                       // with a blank before it all read as false.
                       EXPECT_TRUE(BooleanValue("a", false));
                       // The default is true here, so a false result proves that the entry was
                       // found and read as false, not taken as missing.
                       for (const char* k : {"b", "c", "d", "e", "f"})
                           EXPECT_FALSE(BooleanValue(k, true)) << k;
                   },
                   {}},
        ReaderCase{"LeadingNumbers",
                   entry("a", "<integer>12abc</integer>") + entry("b", "<integer>abc</integer>")
                       + entry("c", "<integer>-1</integer>") + entry("d", "<integer>7.9</integer>")
                       + entry("e", "<double>2.5e2 m</double>") + entry("f", "<double>x1</double>")
                       + entry("g", "<integer/>"),
                   [] {
                       // The number at the start of the text counts and the rest is ignored: 12abc
                       // gives 12 and 7.9 gives 7. Text without a leading number gives 0 and not
                       // the default 99, since the entry does exist.
                       EXPECT_EQ(IntegerValue("a", 99), 12);
                       EXPECT_EQ(IntegerValue("b", 99), 0);
                       EXPECT_EQ(IntegerValue("c", 99), -1);
                       EXPECT_EQ(IntegerValue("d", 99), 7);
                       // The exponent belongs to the number: 2.5e2 is 2.5 times 100, and the blank
                       // and the letter after it are dropped.
                       EXPECT_EQ(DoubleValue("e", 99), 250.0);
                       EXPECT_EQ(DoubleValue("f", 99), 0.0);
                       EXPECT_EQ(IntegerValue("g", 99), 0);
                   },
                   {}},
        ReaderCase{"IntegersBeyond32BitsSaturate",
                   entry("a", "<integer>2147483648</integer>") + entry("b", "<integer>-99999999999999</integer>")
                       + entry("c", "<integer>1e30</integer>"),
                   [] {
                       // 2147483648 is one above the largest 32-bit value. It stops at the limit,
                       // where a wrap-around would give the smallest value instead.
                       EXPECT_EQ(IntegerValue("a", 0), kMax);
                       EXPECT_EQ(IntegerValue("b", 0), kMin);
                       // Integers accept an exponent too: reading just the leading digit of 1e30
                       // would give 1, not the upper limit.
                       EXPECT_EQ(IntegerValue("c", 0), kMax);
                   },
                   entry("a", "<integer>2147483647</integer>") + entry("b", "<integer>-2147483648</integer>")
                       + entry("c", "<integer>2147483647</integer>")},
        ReaderCase{"ColoursClampAndIgnoreExtraParts",
                   entry("red", "<color>255,0,0,7</color>") + entry("wide", "<color>300,-5,99999999999</color>")
                       + entry("junk", "<color>12px,,x</color>") + entry("none", "<color/>"),
                   [] {
                       // The fourth part, 7, is ignored, and it is gone from the file after the
                       // next save.
                       EXPECT_EQ(ColorValue("red", Colors::White), Colors::Red);
                       // Each part is held within 0 to 255: 300 becomes 255, -5 becomes 0 and
                       // 99999999999 becomes 255 without overflowing.
                       EXPECT_EQ(ColorValue("wide", Colors::Black), Color::fromRGB(255, 0, 255));
                       // Parts follow the leading number rule: 12px gives 12, while the empty part
                       // and the x give 0.
                       EXPECT_EQ(ColorValue("junk", Colors::White), Color::fromRGB(12, 0, 0));
                       // An empty element is an entry with all parts 0, hence black and not the
                       // default white.
                       EXPECT_EQ(ColorValue("none", Colors::White), Colors::Black);
                   },
                   entry("red", "<color>255,0,0</color>") + entry("wide", "<color>255,0,255</color>")
                       + entry("junk", "<color>12,0,0</color>") + entry("none", "<color>0,0,0</color>")},
        ReaderCase{"UnknownElementsReadAsMissingAndAreDroppedAtSave",
                   entry("widget", "<widget>1</widget>") + entry("kept", "<integer>3</integer>")
                       + entry("list", "<array><string>x</string><gadget/><integer>4</integer></array>"),
                   [] { EXPECT_EQ(IntegerValue("widget", 8), 8); },
                   entry("kept", "<integer>3</integer>")
                       + entry("list", "<array><string>x</string><integer>4</integer></array>")},
        ReaderCase{"ARepeatedKeyKeepsTheLaterValue",
                   entry("k", "<integer>1</integer>") + entry("other", "<boolean>1</boolean>")
                       + entry("k", "<string>later</string>"),
                   [] {
                       // The later entry wins with its kind as well as its value, so the integer
                       // read finds a string and gives -1. In the saved text k still stands before
                       // other, in the place of its first entry.
                       EXPECT_EQ(StringValue("k", ""), "later");
                       EXPECT_EQ(IntegerValue("k", -1), -1);
                   },
                   entry("k", "<string>later</string>") + entry("other", "<boolean>1</boolean>")},
        ReaderCase{"AnIndentedFileReadsTheSame",
                   "\n  <item>\n    <key>speed</key>\n    <double>0.5</double>\n  </item>\r\n"
                   "  <item>\n    <key>blanks</key>\n    <string>  </string>\n  </item>\n"
                   "  <item>\n    <key>list</key>\n    <array>\n      <integer>1</integer>\n    </array>\n  </item>\n"
                   "  <item>\n    <key>empty</key>\n    <array>\n    </array>\n  </item>\n"
                   "  <item>\n    <key>table</key>\n    <dictionary>\n    </dictionary>\n  </item>\n",
                   [] {
                       // Line breaks and blanks between elements mean nothing, so a list or table
                       // with nothing else in it counts as empty and is saved self-closed.
                       EXPECT_EQ(DoubleValue("speed", 0), 0.5);
                       // Inside a string element blanks are content, even when there is nothing
                       // but blanks. A reader that drops all blank text would lose these two.
                       EXPECT_EQ(StringValue("blanks", ""), "  ");
                   },
                   entry("speed", "<double>0.5</double>") + entry("blanks", "<string>  </string>")
                       + entry("list", "<array><integer>1</integer></array>") + entry("empty", "<array/>")
                       + entry("table", "<dictionary/>")},
        ReaderCase{"NoEntityBeyondXmlsOwnIsExpanded",
                   entry("a", "<string>&lt;&amp;&#233;&#x1F3AC;</string>") + entry("b", "<string>&unknown;</string>"),
                   [] {
                       // The named entities and both forms of character reference are decoded:
                       // decimal 233 is é and hexadecimal 1F3AC is the clapper board.
                       EXPECT_EQ(StringValue("a", ""), "<&é🎬");
                       // An entity XML does not define stays as the text it was written as, and
                       // the file still loads.
                       EXPECT_EQ(StringValue("b", ""), "&unknown;");
                   },
                   {}}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST_F(SettingsFolder, ADoctypeDefinesNothing)
{
    // Declares two entities, one that points to an outside file and one with its text given in
    // place, and uses both in a single value.
    const QByteArray file = QByteArrayLiteral(
        "<?xml version=\"1.0\"?><!DOCTYPE TransportableItem [<!ENTITY secret SYSTEM \"file:///etc/passwd\">"
        "<!ENTITY big \"xxxxxxxxxx\">]><TransportableItem><dictionary>"
        "<item><key>a</key><string>&secret;&big;</string></item></dictionary></TransportableItem>");
    writeFile(settingsPath(), file);
    ASSERT_EQ(Load().status, LoadStatus::Loaded);
    // Both names come back as plain text, so the declarations are passed over: no outside file is
    // read in and the ten letters are not put in.
    EXPECT_EQ(StringValue("a", ""), "&secret;&big;");
}

TEST(TransportableValues, ListAndTableOperations)
{
    TransportableArray list;
    list.Append(std::make_shared<TransportableInteger>(12));
    // A null item is allowed and takes up a place, so the count is 3.
    list.Append(nullptr);
    list.Append(std::make_shared<TransportableString>("12"));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.HasString("12"));  // the string, not the integer
    EXPECT_FALSE(list.HasString("13"));
    // Takes out the string at index 2, leaving the integer at 0 and the null at 1. Index 2 is past
    // the end from here on, as the checks below expect.
    list.Remove(2);
    EXPECT_FALSE(list.HasString("12"));
    EXPECT_EQ(list.Item(1), nullptr);
    EXPECT_THROW(list.Item(2), OutOfBoundsException);
    // A negative index throws just like one past the end.
    EXPECT_THROW(list.setItem(-1, nullptr), OutOfBoundsException);
    EXPECT_THROW(list.Remove(2), OutOfBoundsException);

    TransportableDictionary table;
    table.setValue("b", std::make_shared<TransportableInteger>(1));
    table.setValue("a", nullptr);
    // Setting a key again replaces the value but keeps the key's place: b stays at index 0
    // although it was written last, and the count is 2.
    table.setValue("b", std::make_shared<TransportableString>("x"));
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Key(0), "b");
    EXPECT_EQ(table.Key(1), "a");
    // HasKey is what tells a key with a null value from a missing one; Value gives null for both.
    EXPECT_TRUE(table.HasKey("a"));
    EXPECT_FALSE(table.HasKey("A"));
    EXPECT_EQ(table.Value("a"), nullptr);
    EXPECT_EQ(table.Value("missing"), nullptr);
    // The string has taken the integer's place; 1 is the type number expected of a string.
    EXPECT_EQ(table.Value("b")->Type(), 1);
    EXPECT_THROW(table.Key(2), OutOfBoundsException);
}

TEST(TransportableValues, ATableDecodesTheSameAloneAndInItsDocument)
{
    const std::string element = "<dictionary><item><key>k</key><integer>4</integer></item></dictionary>";
    pugi::xml_document alone, whole;
    TransportManager::Parse(element, alone);
    TransportManager::Parse("<TransportableItem>" + element + "</TransportableItem>", whole);
    // The decoder is given the table element itself here and a whole document with an outer
    // element below. It has to find the same table from either starting point.
    const auto a = std::dynamic_pointer_cast<TransportableDictionary>(
        TransportManager::DecodeTransportableItem(alone.document_element()));
    const auto b = std::dynamic_pointer_cast<TransportableDictionary>(TransportManager::DecodeTransportableItem(whole));
    // The cast gives null for a missing or different item, so this has to pass before the two are
    // dereferenced.
    ASSERT_TRUE(a && b);
    // The tables are compared through their saved text, which covers keys, kinds, values and order
    // at once.
    EXPECT_EQ(TransportManager::Save(*a), TransportManager::Save(*b));
    // An empty node gives null instead of an exception, so callers have to check the result.
    EXPECT_EQ(TransportManager::DecodeTransportableItem(pugi::xml_node()), nullptr);
}

TEST(TransportableValues, AFileReferenceIsItsAbsolutePathInBase64Lines)
{
    // Long enough to need a second line: the path is 113 bytes in UTF-8, which makes 38 groups of
    // three and so 152 characters of Base64, two lines of 76.
    const std::string path = "/" + std::string(100, 'p') + "/Grüße.txt";
    TransportableFolderItem file(path);
    pugi::xml_document doc;
    // The node belongs to doc, which must therefore outlive every use of it, including the last
    // check.
    const pugi::xml_node e = file.AsXMLElement(doc);
    const std::string text = e.first_child().value();
    ASSERT_NE(text.find('\n'), std::string::npos);
    // Counted from 0, the break at index 76 means that the first line has exactly 76 characters.
    EXPECT_EQ(text.find('\n'), 76u);
    // Reading the element back has to skip the line break and restore the non-ASCII letters of the
    // name.
    EXPECT_EQ(TransportableFolderItem(e).Value, path);
}
