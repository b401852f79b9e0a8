/*
 * Turns recorded stack frames into readable method lines, and tests the recording side as well.
 * RecordedStack::encodedFrame converts a symbol of the running program into the frame form
 * "name%return%parameters", CleanMangledFunction renders one such frame, and CleanStack does so
 * for a whole list or for the stack an exception carries. A frame that cannot be rendered becomes
 * an empty line and is left out of the stack.
 */
#include "platform/system/Errors.h"
#include "support/ZRB_StackCleaner.h"

#include <gtest/gtest.h>

using namespace ZRB_StackCleaner;

// An empty return part gives "Sub", a filled one "Function ... as". A first parameter is dropped
// when its type equals the name up to the first dot; the doubled name in the askToSend frame
// differs from that, so it stays. Marks in the name change the line: "#" makes an event, "$" puts
// "extends" before the first parameter, "=" puts "assigns" and "*" "paramarray" before the last.
// Without parameters they have no effect. An unfinished type at the end, as in "sA&", is dropped,
// and so is text after a third "%".
TEST(StackCleaner, FramesReadAsMethodLines)
{
    const struct {
        const char* frame;
        const char* line;
    } cases[] = {
        {"clsPrompterTimer.Constructor%%o<clsPrompterTimer>o<IPrompterWindow>",
         "Sub clsPrompterTimer.Constructor( IPrompterWindow )"},
        {"clsPrompter.DrawCircle%%o<clsPrompter>i4i4f4", "Sub clsPrompter.DrawCircle( int32, int32, single )"},
        {"mPrompter.FindScreens%b%o<Window>&i4&i4",
         "Function mPrompter.FindScreens( Window, byref int32, byref int32 ) as boolean"},
        {"FTUtilities.$getStringAscent%i4%o<FTStyleRun>f8",
         "Function FTUtilities.getStringAscent( extends FTStyleRun, double ) as int32"},
        {"ZRB_Preferences.=BooleanValue%%sb", "Sub ZRB_Preferences.BooleanValue( string, assigns boolean )"},
        {"ZRB_StackCleaner.ParseParams%A1s%s", "Function ZRB_StackCleaner.ParseParams( string ) as string()"},
        {"ZRB_winBugReporter.ZRB_winBugReporter.askToSend%%o<ZRB_winBugReporter.ZRB_winBugReporter>s",
         "Sub ZRB_winBugReporter.ZRB_winBugReporter.askToSend( ZRB_winBugReporter.ZRB_winBugReporter, string )"},
        {"clsPrompterTimer.Event_Action%%o<clsPrompterTimer>", "Sub clsPrompterTimer.Event_Action()"},
        {"Window1.#Open%%o<Window1>", "Event Window1.Open()"},
        {"mUtil.Join*%s%sA1s", "Function mUtil.Join( string, paramarray string() ) as string"},
        {"mUtil.Grid%%A2i4&A1s", "Sub mUtil.Grid( int32(,), byref string() )"},
        {"mUtil.Raw%p%pvu1", "Sub mUtil.Raw( uint8 )"},
        {"mUtil.Marks=$*%%", "Sub mUtil.Marks()"},
        {"mUtil.Tail%%sA&", "Sub mUtil.Tail( string )"},
        {"Kestrune._RuntimeRun", ""},
        {"_Main", ""},
        {"% main", ""},
        {"Kestrune._RuntimeRegisterAppObject%%o<Application>", ""},
        {"_NewAppInstance", ""},
        {"plain_function%", ""},
        {"", ""},
        {"Velorin.Save%%%extra", "Sub Velorin.Save()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanMangledFunction(c.frame), c.line) << c.frame;
}

TEST(StackCleaner, StacksKeepOnlyReadableFrames)
{
    EXPECT_EQ(CleanStack(std::vector<std::string>{"_Main", "Kestrune._RuntimeRun", "junk"}), QStringList());
    EXPECT_EQ(CleanStack(std::vector<std::string>{}), QStringList());
    EXPECT_EQ(CleanStack(std::vector<std::string>{"a.b%%", "_Main", "c.d%i4%"}),
              (QStringList{"Sub a.b()", "Function c.d() as int32"}));
    // A standard exception carries no recorded stack, which must give an empty list and not an
    // error.
    EXPECT_EQ(CleanStack(std::runtime_error("no stack recorded")), QStringList());
}

namespace support_probe {
// Provides a frame with a known name. noipa keeps the compiler from inlining or cloning the
// function, either of which could remove or rename that frame.
struct Probe {
    [[gnu::noipa]] static void explode(int depth);
};
void Probe::explode(int depth)
{
    if (depth > 0)
        explode(depth - 1);
    else
        throw NilObjectException("probe");
    // Work after the recursive call keeps it from becoming a tail call, which would reuse the
    // frame. explode(2) thus has three frames on the stack when it throws.
    asm volatile("");
}
} // namespace support_probe

TEST(StackCleaner, OurExceptionsRecordWhereTheyWereMade)
{
    try {
        support_probe::Probe::explode(2);
        FAIL() << "no exception";
    } catch (const NilObjectException& error) {
        const QStringList lines = CleanStack(error);
        EXPECT_TRUE(lines.contains("Sub support_probe.Probe.explode()")) << lines.join('\n').toStdString();
        // The frames of the recording itself are cut off, so that the stack starts where the
        // exception was made.
        EXPECT_FALSE(lines.join('\n').contains("RecordedStack"));
    }
    // The compiler's symbol is demangled, "::" becomes "." and parameters and return type go, so
    // _ZN2ns3Foo3barEi reads "ns.Foo.bar%%". Template arguments and the brackets of operator()
    // must survive that cut. A line without a symbol is returned unchanged.
    const struct {
        const char* symbol;
        const char* frame;
    } symbols[] = {
        {"./app(_ZN2ns3Foo3barEi+0x12) [0x1]", "ns.Foo.bar%%"},
        {"./app(_ZN12_GLOBAL__N_14Lazy3runEv+0x1) [0x2]", "anonymous.Lazy.run%%"},
        {"./app(main+0x10) [0x3]", "main%%"},
        {"./app(_ZN7testing8internal35HandleExceptionsInMethodIfSupportedINS_4TestEvEET0_PT_MS4_FS3_vEPKc+0x4) [0x6]",
         "testing.internal.HandleExceptionsInMethodIfSupported<testing.Test,void>%%"},
        {"./app(_ZNK3FooclEv+0x1) [0x7]", "Foo.operator()%%"},
        {"./app() [0x4]", "./app() [0x4]"},
        {"[0x5]", "[0x5]"},
    };
    for (const auto& s : symbols)
        EXPECT_EQ(RecordedStack::encodedFrame(s.symbol), s.frame) << s.symbol;
    EXPECT_TRUE(RecordedStack::isRecordingFrame("NilObjectException.NilObjectException%%"));
    EXPECT_TRUE(RecordedStack::isRecordingFrame("RecordedStack.RecordedStack%%"));
    // A constructor frame alone is not enough: only those of the recording and of our exceptions
    // count, or a user's own constructor would vanish from the stack.
    EXPECT_FALSE(RecordedStack::isRecordingFrame("Foo.Foo%%"));
    EXPECT_FALSE(RecordedStack::isRecordingFrame("support_probe.Probe.explode%%"));
}
