#include "simulation/action.h"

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
