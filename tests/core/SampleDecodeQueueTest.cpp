/*
 * Tests of SampleDecodeQueue, which is built from a list of paths and a worker count. take(index,
 * ...) must hand out each file with the same samples, frame and channel counts, loudness and error
 * message as decodeAudioFile gives for that file alone. This holds with no workers, one or three,
 * and it still holds after cancel(). QueueFiles makes 24 files: every index that leaves 4 when
 * divided by 6 holds text, and every index that leaves 5 is a 48000 Hz sound. Index 3 is given as
 * an empty path, which must yield no error and no samples.
 */
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "project/SampleDecodeQueue.h"
#include <cstring>

namespace
{
struct QueueFiles
{
    testsupport::TempFolder tmp;
    juce::StringArray paths;
    juce::StringArray expectedMessages;

    QueueFiles()
    {
        for (int i = 0; i < 24; ++i)
        {
            const auto f = tmp.file ("s" + juce::String (i) + ".wav");
            if (i % 6 == 4)
            {
                f.replaceWithText ("not audio");
                expectedMessages.add (IntakeMessages::unreadable);
            }
            else if (i % 6 == 5)
            {
                // The sixth argument is the sample rate, so these files are refused for their
                // rate.
                testsupport::writeAudioFile (f, testsupport::makeHit (300, 1, 0.5f, (juce::uint32) i), 1, 48000.0);
                expectedMessages.add (IntakeMessages::wrongRate);
            }
            else
            {
                // Lengths differ per index and odd indices are stereo, so no two decoded files are
                // alike.
                testsupport::writeAudioFile (f, testsupport::makeHit (500 + i, 1 + i % 2, 0.5f, (juce::uint32) i),
                                             1 + i % 2);
                expectedMessages.add ({});
            }
            paths.add (i == 3 ? juce::String() : f.getFullPathName());
        }
        // The empty path at index 3 gives no error, so its expected message is cleared.
        expectedMessages.set (3, {});
    }
};
} // namespace

TEST (SampleDecodeQueue, HandsOutEveryFileAsDecodingItAloneWould)
{
    QueueFiles files;
    for (int workers : { 0, 1, 3 })
    {
        SCOPED_TRACE (workers);
        SampleDecodeQueue queue (files.paths, workers);
        for (int i = 0; i < files.paths.size(); ++i)
        {
            DecodedSample got;
            EXPECT_EQ (queue.take (i, got).getErrorMessage(), files.expectedMessages[i]) << i;
            // Empty paths and refused files hand out no samples.
            if (files.paths[i].isEmpty() || files.expectedMessages[i].isNotEmpty())
            {
                EXPECT_EQ (got.samples, nullptr) << i;
                continue;
            }

            DecodedSample alone;
            ASSERT_EQ (decodeAudioFile (files.paths[i], alone).getErrorMessage(), "");
            ASSERT_EQ (got.numFrames, alone.numFrames);
            ASSERT_EQ (got.numChannels, alone.numChannels);
            EXPECT_EQ (got.loudness.pwr, alone.loudness.pwr);
            // The samples are compared byte for byte, not within a tolerance.
            EXPECT_EQ (std::memcmp (got.samples.get(), alone.samples.get(),
                                    sizeof (float) * (size_t) (got.numFrames * got.numChannels)),
                       0)
                << i;
        }
    }
}

TEST (SampleDecodeQueue, CancelledQueueStillHandsOutWhatIsAsked)
{
    QueueFiles files;
    for (int workers : { 0, 2 })
    {
        SCOPED_TRACE (workers);
        SampleDecodeQueue queue (files.paths, workers);
        DecodedSample first;
        EXPECT_EQ (queue.take (0, first).getErrorMessage(), "");
        // Index 0 was taken before cancelling; the takes after it must not block waiting for work
        // that was cancelled.
        queue.cancel();
        // Out of order and after cancelling: decoded on demand, never waited for in vain.
        DecodedSample late;
        EXPECT_EQ (queue.take (20, late).getErrorMessage(), "");
        EXPECT_NE (late.samples, nullptr);
        // Index 10 leaves 4 when divided by 6, so it holds text and must still report its own
        // message.
        EXPECT_EQ (queue.take (10, late).getErrorMessage(), IntakeMessages::unreadable);
    } // destruction with files never taken must not hang
}
