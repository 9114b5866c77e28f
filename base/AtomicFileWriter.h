#pragma once

#include <juce_core/juce_core.h>

/** Writes a file under a temporary name beside its target and renames it over the target only
    once every byte has reached it, so that a failed or interrupted write never leaves the target
    half written: an existing file then stays exactly as it was.

    The temporary file is named "." + the target's name + "." + eight hexadecimal digits +
    ".tmp" and is removed again unless it was committed. A write that was killed leaves it
    behind; the next successful write to the same target removes every such file. */
class AtomicFileWriter final
{
public:
    /** What went wrong, for callers that word their own messages. */
    enum class Failure
    {
        none,
        notCreated, ///< the temporary file could not be made (see getSystemError)
        notWritten, ///< the system refused a write or the flush (see getSystemError)
        incomplete, ///< fewer bytes reached the file than were written, without a reason from the system
        notReplaced ///< the complete file could not take the target's name
    };

    /** Creates the temporary file beside `target`. */
    explicit AtomicFileWriter (const juce::File& target);
    /** Removes the temporary file unless it was committed. */
    ~AtomicFileWriter();

    bool openedOk() const noexcept;

    /** The temporary file. Once a write fails, or writes less than it was given, every later
        write fails and commit refuses. */
    juce::OutputStream& getStream() noexcept;

    /** Whether a write to the stream has failed or fallen short. */
    bool hasFailed() const noexcept;

    /** Closes the temporary file (with `forceToDisk`, its bytes are on the disk first), checks
        that every byte written is in it, renames it over the target and removes the temporary
        files earlier writes to the target left behind. */
    Failure commit (bool forceToDisk);

    /** The system's reason for the first failure; empty when it gave none. */
    juce::String getSystemError() const;

    /** Replaces (or creates) `target` with the given bytes. The error texts name the target:
        "Could not write "<path>": <reason>." or "Could not replace "<path>".". */
    static juce::Result replace (const juce::File& target, const void* data, size_t size, bool forceToDisk);

    /** Whether `file` is the name of a temporary file of a write to `target`. */
    static bool isTemporaryFileOf (const juce::File& file, const juce::File& target);

private:
    class CheckedStream;

    const juce::File target;
    juce::File temporary;
    std::unique_ptr<CheckedStream> stream;
    bool committed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AtomicFileWriter)
};
