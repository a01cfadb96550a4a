// The frame pacer, on made-up times: a paced run steps exactly its rate over any stretch, never
// sprints after a stall, and "as fast as possible" shows at most 60 pictures a second.

#include "app/frame_pacer.h"

#include <gtest/gtest.h>

using namespace antsim;

namespace {

using TClock = TFramePacer::TClock;
using std::chrono::milliseconds;

const TClock::time_point kStart = TClock::time_point() + std::chrono::hours(1);

// Polls the pacer every `poll` from kStart, and once more at the end of `span`, as the frame
// loop does, and counts the frames it hands out.
int64_t FramesOver(TFramePacer& pacer, milliseconds span, milliseconds poll)
{
    int64_t frames = 0;
    for (TClock::time_point now = kStart; now < kStart + span; now += poll)
        frames += pacer.TakeDueFrames(now);
    return frames + pacer.TakeDueFrames(kStart + span);
}

} // namespace

TEST(FramePacerTest, PacedRunStepsExactlyItsRateWhateverThePolling)
{
    struct Case {
        int rate;
        milliseconds poll;
        int64_t framesIn5s;
    };
    for (const Case& c : {Case{60, milliseconds(1), 300}, Case{60, milliseconds(16), 300}, Case{60, milliseconds(17), 300},
                          Case{1, milliseconds(7), 5}, Case{15, milliseconds(30), 75}, Case{30, milliseconds(33), 150}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " per second, polled every " << c.poll.count() << " ms");
        TFramePacer pacer;
        pacer.Start(kStart, c.rate);
        EXPECT_EQ(FramesOver(pacer, milliseconds(5000), c.poll), c.framesIn5s);
    }
}

TEST(FramePacerTest, NextFrameIsDueOnePeriodAfterTheLast)
{
    TFramePacer pacer;
    pacer.Start(kStart, 5);
    EXPECT_EQ(pacer.TakeDueFrames(kStart), 0);
    EXPECT_EQ(pacer.UntilNextFrame(kStart), milliseconds(200));
    EXPECT_EQ(pacer.TakeDueFrames(kStart + milliseconds(199)), 0);
    EXPECT_EQ(pacer.TakeDueFrames(kStart + milliseconds(200)), 1);
    EXPECT_EQ(pacer.UntilNextFrame(kStart + milliseconds(250)), milliseconds(150));
    EXPECT_EQ(pacer.UntilNextFrame(kStart + milliseconds(450)), TClock::duration::zero()) << "overdue";
}

TEST(FramePacerTest, StallIsCaughtUpByAFewFramesAndThePaceGoesOn)
{
    TFramePacer pacer;
    pacer.Start(kStart, 60);
    EXPECT_EQ(pacer.TakeDueFrames(kStart + milliseconds(2000)), kMaxCatchUpFrames);
    // After the stall the pace is as before: 6 frames in the next 100 ms, not a sprint.
    int64_t frames = 0;
    for (int ms = 1; ms <= 100; ++ms)
        frames += pacer.TakeDueFrames(kStart + milliseconds(2000 + ms));
    EXPECT_EQ(frames, 6);
}

TEST(FramePacerTest, AsFastAsPossibleStepsAlwaysAndShowsAtMostSixtyPictures)
{
    TFramePacer pacer;
    pacer.Start(kStart, kAsFastAsPossible);
    EXPECT_EQ(pacer.TakeDueFrames(kStart), 1);
    EXPECT_EQ(pacer.UntilNextFrame(kStart), TClock::duration::zero());
    int pictures = 0;
    for (TClock::time_point now = kStart; now < kStart + milliseconds(1000); now += std::chrono::microseconds(250))
        if (pacer.PictureDue(now)) {
            pacer.PictureShown(now);
            ++pictures;
        }
    EXPECT_LE(pictures, kMaxPicturesPerSecond);
    EXPECT_GE(pictures, kMaxPicturesPerSecond - 1);
}
