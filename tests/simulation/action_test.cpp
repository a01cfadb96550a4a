#include "simulation/action.h"
#include "simulation/nearest_name.h"
#include "simulation/shown_text.h"

#include <gtest/gtest.h>

using namespace antsim;

TEST(Action, TextFormRoundTrips)
{
    const char* texts[] = {"0:stone:360,250", "12:food:-5,7", "3:nest:0,0",      "9:scare:1,2",
                           "7:remove:60,60",  "150:track:400,300", "300:count:2600", "1:craziness:",
                           "2:speed:۱٫۵",      "4:count:a:b"};
    for (const char* text : texts) {
        const TResult<TAction> action = ParseAction(text);
        ASSERT_TRUE(action) << text << ": " << action.Message();
        EXPECT_EQ(FormatAction(*action), text);
    }
    const TAction press = *ParseAction("+8:track:400,300");
    EXPECT_EQ(press.Frame, 8);
    EXPECT_EQ(press.Kind, TAction::TKind::Press);
    EXPECT_EQ(press.Tool, kToolTrack);
    EXPECT_EQ(FormatAction(press), "8:track:400,300");
    EXPECT_EQ(ParseAction("5:count: 7 ")->Text, " 7 ") << "entry text is kept as typed";
}

TEST(Action, BadTextSaysWhy)
{
    struct Case { const char* text; const char* words; };
    const Case cases[] = {
        {"", "T:ACTION"},          {"5", "T:ACTION"},           {"-1:food:1,1", "0 or more"},
        {"x:food:1,1", "whole number"}, {"5:food", "ACTION:ARGUMENT"}, {"5:jump:1,1", "unknown action"},
        {"5:food:1", "X,Y"},       {"5:food:1,y", "X,Y"},       {"5:food:1,99999999999", "X,Y"},
    };
    for (const Case& c : cases) {
        const TResult<TAction> action = ParseAction(c.text);
        EXPECT_FALSE(action) << c.text;
        EXPECT_NE(action.Message().find(c.words), std::string::npos) << c.text << ": " << action.Message();
    }
}

// Text from files reaches a terminal through messages: control characters (C0, DEL, C1 in UTF-8)
// and bytes that are not UTF-8 are shown escaped, other characters as they are, and a long value
// is cut, never inside a character, saying how long it was.
TEST(ShownText, ControlCharactersAreEscapedAndLongValuesCut)
{
    struct Case { std::string text; size_t max; std::string shown; };
    const Case cases[] = {
        {"plain 0:food:1,1", kMaxShownBytes, "plain 0:food:1,1"},
        {"\x1b]0;owned\x07", kMaxShownBytes, "\\x1b]0;owned\\x07"},
        {"a\nb\rc\x7f", kMaxShownBytes, "a\\x0ab\\x0dc\\x7f"},
        {"\xc2\x9b" "31m", kMaxShownBytes, "\\xc2\\x9b31m"},          // U+009B, the one-character CSI
        {"\xff\xfe ok", kMaxShownBytes, "\\xff\\xfe ok"},
        {"\xe2\x82", kMaxShownBytes, "\\xe2\\x82"},                   // a character cut short
        {"شمار ۵", kMaxShownBytes, "شمار ۵"},
        {"abcdef", 4, "abcd… (6 bytes)"},
        {"ab۵۵", 3, "ab… (6 bytes)"},                                  // never half a character
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShownText(c.text, c.max), c.shown) << c.text;
    const std::string huge(10 * 1024 * 1024, 'x');
    EXPECT_LT(ShownText(huge).size(), kMaxShownBytes + 40);
}

// A bad action read from a file is named in the message, escaped and cut.
TEST(Action, BadTextIsShownEscapedAndCut)
{
    const TResult<TAction> escaped = ParseAction("5:\x1b[2J:1,1");
    ASSERT_FALSE(escaped);
    EXPECT_NE(escaped.Message().find("'\\x1b[2J'"), std::string::npos) << escaped.Message();
    const TResult<TAction> huge = ParseAction("5:" + std::string(10 * 1024 * 1024, 'z') + ":1,1");
    ASSERT_FALSE(huge);
    EXPECT_LT(huge.Message().size(), 1000u);
}

// "Did you mean": a slip (a letter missing, extra, wrong or two swapped) finds the name meant; a
// word far from every name finds none.
TEST(NearestName, ASlipFindsTheNameMeantAndNothingElseIsGuessed)
{
    struct Case { const char* typed; const char* meant; };
    const std::vector<std::string_view> names{"count", "craziness", "speed", "stone", "scare"};
    const Case cases[] = {
        {"cuont", "count"}, {"coun", "count"},   {"countt", "count"}, {"crazyness", "craziness"},
        {"sped", "speed"},  {"stome", "stone"},  {"xyz", ""},         {"c", ""},
        {"sizes", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestName(c.typed, names).value_or(""), c.meant) << c.typed;
    EXPECT_EQ(EditDistance("ab", "ba"), 1u);
    EXPECT_EQ(EditDistance("", "abc"), 3u);
    EXPECT_EQ(DidYouMean("--ouut", {"--out", "--chart"}), " (did you mean '--out'?)");
}
