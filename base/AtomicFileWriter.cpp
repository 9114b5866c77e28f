#include "base/AtomicFileWriter.h"

#include <atomic>

namespace
{
constexpr int randomDigits = 8;
const juce::String temporarySuffix (".tmp");

/** Writes run on several threads at once (the import writes its waves on every core), and JUCE's
    system-wide generator is not safe to share: each thread draws from its own, seeded apart. */
juce::Random& threadRandom()
{
    // The spread is worked out in unsigned arithmetic, which wraps; a signed product would overflow
    // from the third thread on.
    static std::atomic<juce::uint64> threadsSeeded { 0 };
    thread_local juce::Random random (juce::Time::getHighResolutionTicks()
                                      ^ (juce::int64) (threadsSeeded.fetch_add (1) * 0x9E3779B97F4A7C15ull));
    return random;
}

juce::File newTemporaryFileFor (const juce::File& target)
{
    for (;;)
    {
        const auto digits =
            juce::String::toHexString ((juce::uint32) threadRandom().nextInt()).paddedLeft ('0', randomDigits);
        const auto file = target.getSiblingFile ("." + target.getFileName() + "." + digits + temporarySuffix);
        if (! file.exists())
            return file;
    }
}

juce::String cannotWrite (const juce::File& file, const juce::String& why)
{
    return "Could not write \"" + file.getFullPathName() + "\": " + why;
}
} // namespace

/** The temporary file's stream: unbuffered, so that every write reaches the system at once, and
    failed for good once one write falls short. */
class AtomicFileWriter::CheckedStream final : public juce::OutputStream
{
public:
    explicit CheckedStream (const juce::File& file) : out (file, 0), opened (out.openedOk()) {}

    /** Whether the file was made (a later failed write does not change that). */
    bool openedOk() const noexcept { return opened; }
    bool hasFailed() const noexcept { return failed; }
    juce::int64 bytesWritten() const noexcept { return written; }
    juce::Result getStatus() const { return out.getStatus(); }

    bool write (const void* data, size_t size) override
    {
        if (failed)
            return false;
        if (! out.write (data, size))
        {
            failed = true;
            return false;
        }
        written += (juce::int64) size;
        return true;
    }

    bool writeRepeatedByte (juce::uint8 byte, size_t count) override
    {
        char block[4096];
        memset (block, byte, sizeof (block));
        while (count > 0)
        {
            const auto n = juce::jmin (count, sizeof (block));
            if (! write (block, n))
                return false;
            count -= n;
        }
        return true;
    }

    /** Forces the written bytes to the disk; false when the system refuses. */
    bool forceToDisk()
    {
        out.flush();
        return out.getStatus().wasOk();
    }

    void flush() override {}
    juce::int64 getPosition() override { return written; }
    bool setPosition (juce::int64) override { return false; }

private:
    juce::FileOutputStream out;
    const bool opened;
    juce::int64 written = 0;
    bool failed = false;
};

AtomicFileWriter::AtomicFileWriter (const juce::File& targetFile)
    : target (targetFile),
      temporary (newTemporaryFileFor (targetFile)),
      stream (std::make_unique<CheckedStream> (temporary))
{
}

AtomicFileWriter::~AtomicFileWriter()
{
    stream.reset();
    if (! committed)
        temporary.deleteFile();
}

bool AtomicFileWriter::openedOk() const noexcept
{
    return stream != nullptr && stream->openedOk();
}

juce::OutputStream& AtomicFileWriter::getStream() noexcept
{
    return *stream;
}

bool AtomicFileWriter::hasFailed() const noexcept
{
    return stream != nullptr && stream->hasFailed();
}

juce::String AtomicFileWriter::getSystemError() const
{
    return stream != nullptr ? stream->getStatus().getErrorMessage() : juce::String();
}

AtomicFileWriter::Failure AtomicFileWriter::commit (bool forceToDisk)
{
    jassert (! committed && stream != nullptr);
    if (! stream->openedOk())
        return Failure::notCreated;

    // A write the system refused has a reason; a short one has none.
    const auto writeFailure = [this] {
        return getSystemError().isNotEmpty() ? Failure::notWritten : Failure::incomplete;
    };
    if (stream->hasFailed())
        return writeFailure();
    if (forceToDisk && ! stream->forceToDisk())
        return Failure::notWritten;

    const auto expected = stream->bytesWritten();
    stream.reset(); // closes the file
    if (temporary.getSize() != expected)
        return Failure::incomplete;

    if (! temporary.replaceFileIn (target))
        return Failure::notReplaced;
    committed = true;

    for (const auto& entry : juce::RangedDirectoryIterator (target.getParentDirectory(), false, "*" + temporarySuffix,
                                                            juce::File::findFiles))
        if (isTemporaryFileOf (entry.getFile(), target))
            entry.getFile().deleteFile();
    return Failure::none;
}

bool AtomicFileWriter::isTemporaryFileOf (const juce::File& file, const juce::File& targetFile)
{
    const auto name = file.getFileName();
    const auto start = "." + targetFile.getFileName() + ".";
    if (file.getParentDirectory() != targetFile.getParentDirectory() || ! name.startsWith (start)
        || ! name.endsWith (temporarySuffix))
        return false;
    const auto digits = name.substring (start.length(), name.length() - temporarySuffix.length());
    return digits.length() == randomDigits && digits.containsOnly ("0123456789abcdef");
}

juce::Result AtomicFileWriter::replace (const juce::File& target, const void* data, size_t size, bool forceToDisk)
{
    if (target.isDirectory())
        return juce::Result::fail (cannotWrite (target, "there is a folder of that name."));

    AtomicFileWriter writer (target);
    if (writer.openedOk())
        writer.getStream().write (data, size);

    switch (writer.commit (forceToDisk))
    {
        case Failure::none: return juce::Result::ok();
        case Failure::notCreated:
        case Failure::notWritten: return juce::Result::fail (cannotWrite (target, writer.getSystemError()));
        case Failure::incomplete:
            return juce::Result::fail (cannotWrite (target, "the file could not be written completely."));
        case Failure::notReplaced: break;
    }
    return juce::Result::fail ("Could not replace \"" + target.getFullPathName() + "\".");
}
