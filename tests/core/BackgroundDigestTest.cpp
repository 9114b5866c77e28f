#include <gtest/gtest.h>
#include "device/BackgroundDigest.h"
#include <vector>

namespace
{
juce::String hex (const std::array<uint8_t, 16>& digest)
{
    return juce::String::toHexString (digest.data(), (int) digest.size(), 0);
}
} // namespace

// Digests from Python's hashlib; the long stream is more than twice the ring, handed over in
// pieces of awkward sizes, so the ring wraps in the middle of pieces.
TEST (BackgroundDigest, MatchesMd5HoweverTheStreamIsCut)
{
    {
        BackgroundDigest empty;
        EXPECT_EQ (hex (empty.finish()), "d41d8cd98f00b204e9800998ecf8427e");
    }
    {
        BackgroundDigest abc;
        abc.add ("a", 1);
        abc.add ("bc", 2);
        EXPECT_EQ (hex (abc.finish()), "900150983cd24fb0d6963f7d28e17f72");
    }

    std::vector<uint8_t> data (10000003);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = (uint8_t) ((i * 7 + (i >> 8)) % 251);
    for (const size_t piece : { (size_t) 1000003, (size_t) 65536, BackgroundDigest::ringBytes + 17 })
    {
        SCOPED_TRACE (piece);
        BackgroundDigest digest;
        for (size_t at = 0; at < data.size(); at += piece)
            digest.add (data.data() + at, std::min (piece, data.size() - at));
        EXPECT_EQ (hex (digest.finish()), "70137a1db9c92db6955e11579ae28dd6");
    }
}

TEST (BackgroundDigest, CanBeDroppedUnfinished)
{
    std::vector<uint8_t> data (3 * BackgroundDigest::ringBytes, 1);
    BackgroundDigest digest;
    digest.add (data.data(), BackgroundDigest::ringBytes / 2);
} // the destructor ends the thread without a digest being asked for
