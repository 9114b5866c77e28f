/*
 * Checks AtomicFileWriter, which writes into a hidden temporary file next to the target and puts
 * it in place only when the write is committed. The first test replaces or creates a target at
 * several sizes and checks that no temporary file stays behind; it also checks that a folder in
 * the way or a missing parent folder is refused. The second test uses ScopedFileSizeLimit to make
 * writes fall short or fail as on a full disk, and expects the old file to survive untouched. The
 * third test forks a child that dies mid-write, then checks which leftover temporary files the
 * next successful write removes.
 */
#include <gtest/gtest.h>
#include "TestSupport.h"
#include "base/AtomicFileWriter.h"
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using testsupport::fileNamesIn;
using testsupport::ScopedFileSizeLimit;
using testsupport::TempFolder;

// Builds a block of n bytes that are all `fill`, so each write's contents can be told apart by
// size and letter.
juce::MemoryBlock bytes (size_t n, char fill)
{
    juce::MemoryBlock block (n);
    block.fillWith ((juce::uint8) fill);
    return block;
}

juce::MemoryBlock contentsOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}
} // namespace

TEST (AtomicFileWriter, ReplacesOrCreatesTheFileAndLeavesNothingElse)
{
    TempFolder tmp;
    const auto target = tmp.file ("kit.zkprj");
    // Every size is written with both values of the commit flag; the target is created on the
    // first pass and replaced on every later one.
    for (const bool force : { false, true })
        for (const size_t n : { (size_t) 0, (size_t) 1, (size_t) 100000 })
        {
            // The cast applies before `%`, so the letter is 'a' + n % 20: n = 0 gives 'a', n = 1
            // gives 'b', and n = 100000 gives 'a' again, which still differs from the empty write
            // by its size.
            const auto data = bytes (n, (char) ('a' + (int) n % 20));
            const auto written = AtomicFileWriter::replace (target, data.getData(), data.getSize(), force);
            ASSERT_TRUE (written.wasOk()) << written.getErrorMessage();
            EXPECT_EQ (contentsOf (target), data) << n;
            // After each replace the folder holds only the target, so the temporary file was
            // renamed or removed in every case, including the empty write.
            EXPECT_EQ (fileNamesIn (tmp.get()), juce::StringArray ({ "kit.zkprj" }));
        }

    tmp.file ("folder.zkprj").createDirectory();
    // A folder at the target path is refused with this exact wording, and nothing is written into
    // or over the folder.
    EXPECT_EQ (AtomicFileWriter::replace (tmp.file ("folder.zkprj"), "x", 1, false).getErrorMessage(),
               "Could not write \"" + tmp.file ("folder.zkprj").getFullPathName()
                   + "\": there is a folder of that name.");
    // A missing parent folder makes the write fail, and the writer does not create that folder.
    EXPECT_TRUE (AtomicFileWriter::replace (tmp.file ("nowhere/kit.zkprj"), "x", 1, false).failed());
    EXPECT_FALSE (tmp.file ("nowhere").exists());
}

// A full disk: a write falls short of what it was given (it crosses the limit) or the system
// refuses it (it starts at the limit). Either way the commit refuses and the old file stays.
TEST (AtomicFileWriter, AFullDiskKeepsTheOldFileAndSaysSo)
{
    TempFolder tmp;
    const auto target = tmp.file ("scheme.pdclr");
    // The old contents are 300 bytes, written before any size limit applies; every case below must
    // leave exactly these bytes in place.
    const auto old = bytes (300, 'o');
    ASSERT_TRUE (target.replaceWithData (old.getData(), old.getSize()));
    const auto path = target.getFullPathName();

    // One full-disk scenario: the sizes of the successive writes, the commit flag, the failure
    // that commit must report, and the text getSystemError must give.
    struct Case
    {
        std::vector<size_t> pieces;
        bool force;
        AtomicFileWriter::Failure failure;
        juce::String systemError;
    };
    // With a 100-byte limit, a single 250-byte write crosses the limit and falls short without an
    // errno, so it is "incomplete" with no system text. Writes of 100 then 50 bytes, or 60, 40
    // then 1, fill the file exactly to 100, so the next write starts at the limit and is refused
    // with EFBIG ("File too large"). Forcing the commit changes neither result.
    const Case cases[] = {
        { { 250 }, false, AtomicFileWriter::Failure::incomplete, "" },
        { { 250 }, true, AtomicFileWriter::Failure::incomplete, "" },
        { { 100, 50 }, false, AtomicFileWriter::Failure::notWritten, "File too large" },
        { { 60, 40, 1 }, true, AtomicFileWriter::Failure::notWritten, "File too large" },
    };
    for (const auto& c : cases)
    {
        {
            // The limit and the writer share this inner block. The writer, declared second, is
            // destroyed first while the limit still holds, and the checks after the block run with
            // the old limit restored.
            const ScopedFileSizeLimit diskFull (100);
            AtomicFileWriter writer (target);
            ASSERT_TRUE (writer.openedOk());
            for (const auto n : c.pieces)
                writer.getStream().write (bytes (n, 'n').getData(), n);
            EXPECT_TRUE (writer.hasFailed());
            // Once a write has failed, the stream refuses all later writes, even one byte that
            // would not reach the limit.
            EXPECT_FALSE (writer.getStream().write ("x", 1)); // failed for good
            // Commit reports the failure and does not replace the target, whether or not it is
            // forced.
            EXPECT_EQ (writer.commit (c.force), c.failure);
            EXPECT_EQ (writer.getSystemError(), c.systemError);
        }
        // After the writer is gone, the target still holds the 300 old bytes and its temporary
        // file has been removed.
        EXPECT_EQ (contentsOf (target), old);
        EXPECT_EQ (fileNamesIn (tmp.get()), juce::StringArray ({ "scheme.pdclr" }));
    }

    // The texts of the one-call form.
    for (const auto& [limit, why] : { std::pair<int, juce::String> { 100, "the file could not be written completely." },
                                      std::pair<int, juce::String> { 0, "File too large" } })
    {
        // Starts as ok only so that it can be assigned inside the limited block and checked after
        // the limit is lifted.
        juce::Result written = juce::Result::ok();
        {
            // A limit of 100 makes the 250-byte write fall short, which gives the "completely"
            // wording. A limit of 0 refuses the first write outright, so the message carries the
            // system's text instead.
            const ScopedFileSizeLimit diskFull (limit);
            written = AtomicFileWriter::replace (target, bytes (250, 'n').getData(), 250, true);
        }
        EXPECT_EQ (written.getErrorMessage(), "Could not write \"" + path + "\": " + why);
        EXPECT_EQ (contentsOf (target), old);
        EXPECT_EQ (fileNamesIn (tmp.get()), juce::StringArray ({ "scheme.pdclr" }));
    }
}

// The temporary files of a write that was killed are removed by the next write to the same file;
// those of other files, and files that only look alike, stay.
TEST (AtomicFileWriter, TheNextWriteRemovesWhatAKilledWriteLeftBehind)
{
    TempFolder tmp;
    const auto target = tmp.file ("kit.zkb");

    // A writer process killed in the middle of its write.
    const auto pid = fork();
    ASSERT_GE (pid, 0);
    if (pid == 0)
    {
        AtomicFileWriter writer (target);
        writer.getStream().write ("half", 4);
        kill (getpid(), SIGKILL);
        _exit (0);
    }
    int status = 0;
    waitpid (pid, &status, 0);
    // Death by signal shows that the child ended inside its write and had no chance to clean up.
    ASSERT_TRUE (WIFSIGNALED (status));

    const auto leftBehind = fileNamesIn (tmp.get());
    ASSERT_EQ (leftBehind.size(), 1);
    // The leftover is named after the target: a leading dot, the target's full name, a middle
    // part, and ".tmp".
    EXPECT_TRUE (leftBehind[0].startsWith (".kit.zkb.") && leftBehind[0].endsWith (".tmp")) << leftBehind[0];
    EXPECT_TRUE (AtomicFileWriter::isTemporaryFileOf (tmp.file (leftBehind[0]), target));

    // Each of these names misses the temporary-file pattern in one way: text after ".tmp", no
    // middle part, seven hex digits, upper-case hex, another target's name, no leading dot, or an
    // extra ".wav" after the target's name. The assertions below expect every one of them to
    // survive.
    const juce::StringArray others { ".kit.zkb.0123abcd.tmp.keep", ".kit.zkb.tmp",
                                     ".kit.zkb.0123abc.tmp",       ".kit.zkb.0123ABCD.tmp",
                                     ".other.zkb.0123abcd.tmp",    "kit.zkb.0123abcd.tmp",
                                     ".kit.zkb.wav.0123abcd.tmp" };
    for (const auto& name : others)
        ASSERT_TRUE (tmp.file (name).replaceWithText ("someone else's"));
    // Unlike the names above, this one has the same shape as the killed writer's file (eight
    // lower-case hex digits in the middle), so the next successful write must remove it too.
    ASSERT_TRUE (tmp.file (".kit.zkb.deadbeef.tmp").replaceWithText ("killed too"));

    // A failed write leaves them; a successful one removes the killed writes' files.
    {
        // A limit of 0 makes this replace fail. The count that follows is 7 look-alikes, the
        // killed write's file and the deadbeef file, so a failed write removes nothing.
        const ScopedFileSizeLimit diskFull (0);
        EXPECT_TRUE (AtomicFileWriter::replace (target, "new", 3, false).failed());
    }
    EXPECT_EQ (fileNamesIn (tmp.get()).size(), others.size() + 2);

    // A successful write removes the two matching temporary files and leaves the seven look-alikes
    // beside the new target.
    ASSERT_TRUE (AtomicFileWriter::replace (target, "new", 3, false).wasOk());
    auto expected = others;
    expected.add ("kit.zkb");
    // sort (false) is case-sensitive, so the comparison depends on fileNamesIn returning the names
    // in that same order.
    expected.sort (false);
    EXPECT_EQ (fileNamesIn (tmp.get()), expected);
    EXPECT_EQ (target.loadFileAsString(), "new");
}
