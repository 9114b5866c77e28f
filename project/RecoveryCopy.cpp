/*
 * Keeps a recovery copy of an unsaved project in a folder. take turns the project into file text
 * and keeps references to samples that exist only in memory; write puts the text and those
 * samples, as float WAV files, into a new "copy-…" sub-folder, writes the index naming it last,
 * and only then deletes other copies. readIndex checks that index for describe and restore.
 * restore loads the copy's project file and turns the copy's waves back into in-memory samples
 * under their shown names; remove and setAside clear the folder or move it out of the way.
 */
#include "project/RecoveryCopy.h"

#include "base/AtomicFileWriter.h"
#include "format/XmlFileText.h"
#include "project/WaveFileImage.h"
#include <map>

namespace
{
const juce::String indexTag ("PadsmithRecovery");
const juce::String copyPrefix ("copy-");
const juce::String wavesFolder ("waves");

/** A copy's sub-folder name as the index may name it: "copy-" and then no path of any kind (a
    legal file name holds no separator, and none starting so is "." or ".."). */
bool isCopyName (const juce::String& name)
{
    // The length test refuses "copy-" alone; a name that createLegalFileName would alter holds a
    // separator or another character a file name cannot have.
    return name.startsWith (copyPrefix) && name.length() > copyPrefix.length()
           && juce::File::createLegalFileName (name) == name;
}

juce::String damaged (const juce::File& folder, const juce::String& why)
{
    return "The recovery copy in \"" + folder.getFullPathName() + "\" is damaged: " + why;
}

/** The index, read: what it says and the copy's sub-folder and wave names. */
struct Index
{
    RecoveryCopy::Description description;
    juce::File copy;
    std::map<juce::String, juce::String> waveNames; ///< full path of a wave file -> the name shown
};

// Every check that fails returns an error worded through damaged, except a missing index, which
// means there is no copy at all.
ValueOrError<Index> readIndex (const juce::File& folder)
{
    using Read = ValueOrError<Index>;
    const auto file = folder.getChildFile (RecoveryCopy::indexName);
    if (! file.existsAsFile())
        return Read::failure ("There is no recovery copy in \"" + folder.getFullPathName() + "\".");

    juce::String why;
    const auto root = XmlFileText::parse (file, why);
    if (root == nullptr)
        return Read::failure (
            damaged (folder, "its index could not be read" + (why.isNotEmpty() ? ": " + why : juce::String ("."))));
    if (! root->hasTagName (indexTag))
        return Read::failure (damaged (folder, "its index is not a recovery index."));

    const auto copyName = root->getStringAttribute ("copy");
    if (! isCopyName (copyName))
        return Read::failure (damaged (folder, "its index names no copy."));

    const auto timeText = root->getStringAttribute ("editTime").trim();
    const auto millis = timeText.getLargeIntValue();
    // Only digits are accepted, so text such as "-5" or "12.5", which getLargeIntValue would still
    // read in part, is refused.
    if (timeText.isEmpty() || ! timeText.containsOnly ("0123456789") || millis <= 0)
        return Read::failure (damaged (folder, "its index has no edit time."));

    Index index;
    index.description.editTime = juce::Time (millis);
    const auto projectPath = root->getStringAttribute ("projectFile");
    if (projectPath.isNotEmpty())
    {
        // A relative path is refused; an empty attribute leaves projectFile at its default, which
        // write stores for a project that had no file.
        if (! juce::File::isAbsolutePath (projectPath))
            return Read::failure (damaged (folder, "its index names the project file by no full path."));
        index.description.projectFile = juce::File (projectPath);
    }

    index.copy = folder.getChildFile (copyName);
    if (! index.copy.getChildFile (RecoveryCopy::projectName).existsAsFile())
        return Read::failure (damaged (folder, "its project file is missing."));

    for (auto* wave : root->getChildWithTagNameIterator ("wave"))
    {
        const auto relative = wave->getStringAttribute ("file");
        const auto waveFile = index.copy.getChildFile (relative);
        // Resolving first and testing isAChildOf refuses names such as "../x.wav" that would leave
        // the copy. The map key is the full path, so restore can match it against a loaded
        // sample's file path.
        if (relative.isEmpty() || ! waveFile.isAChildOf (index.copy))
            return Read::failure (damaged (folder, "its index names a wave outside the copy."));
        index.waveNames[waveFile.getFullPathName()] = wave->getStringAttribute ("name");
    }
    return index;
}

/** Removes the sub-folders of copies other than `keep` (a copy cut short, or the one replaced). */
void removeOtherCopies (const juce::File& folder, const juce::String& keep)
{
    // With an empty `keep` (as remove passes) every "copy-" sub-folder is deleted.
    for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false, copyPrefix + "*"))
        if (child.getFileName() != keep)
            child.deleteRecursively();
}

juce::Result writeText (const juce::File& file, const juce::String& text)
{
    return AtomicFileWriter::replace (file, text.toRawUTF8(), text.getNumBytesAsUTF8(), true);
}
} // namespace

RecoveryCopy::Snapshot RecoveryCopy::take (const InstrumentProject& project, const juce::File& folder,
                                           const juce::File& projectFile, juce::Time editTime)
{
    Snapshot snapshot;
    // Hex of the current time and a random number gives a new folder name each time, so writing it
    // does not overwrite the copy it replaces; hex digits and "-" keep isCopyName true.
    snapshot.copyName = copyPrefix + juce::String::toHexString (juce::Time::currentTimeMillis()) + "-"
                        + juce::String::toHexString (juce::Random::getSystemRandom().nextInt());
    snapshot.editTime = editTime;
    snapshot.projectFile = projectFile;

    const auto copyFile = folder.getChildFile (snapshot.copyName).getChildFile (projectName);
    // The callback runs for each cell with audio but no file, numbering them in call order: the
    // first becomes "waves/1.wav", the second "waves/2.wav". The kept sample references let write
    // encode the audio later without the project.
    snapshot.projectText = projectFileText (project, copyFile, [&] (const WaveCellData& cell) {
        auto sample = cell.getSampleRef();
        if (sample == nullptr || sample->getSamples() == nullptr)
            return juce::String(); // nothing left to write (a wave already let go of)
        const auto file = wavesFolder + "/" + juce::String ((int) snapshot.waves.size() + 1) + ".wav";
        snapshot.waves.push_back ({ file, cell.displayName(), std::move (sample) });
        return file;
    });
    return snapshot;
}

juce::Result RecoveryCopy::write (const Snapshot& snapshot, const juce::File& folder)
{
    if (! isCopyName (snapshot.copyName))
        return juce::Result::fail ("The recovery copy has no name of its own.");

    const auto copy = folder.getChildFile (snapshot.copyName);
    // Clears anything an earlier attempt under the same name left behind.
    copy.deleteRecursively();
    const auto waves = copy.getChildFile (wavesFolder);
    // Both tests are needed, because the folder must really be there even when createDirectory
    // reports success.
    if (! waves.createDirectory() || ! waves.isDirectory())
        return juce::Result::fail ("Could not create the folder \"" + waves.getFullPathName() + "\".");

    // Float WAV files keep every sample value exactly.
    std::vector<char> image;
    auto index = std::make_unique<juce::XmlElement> (indexTag);
    index->setAttribute ("copy", snapshot.copyName);
    index->setAttribute ("editTime", juce::String (snapshot.editTime.toMilliseconds()));
    index->setAttribute ("projectFile", snapshot.projectFile == juce::File() ? juce::String()
                                                                             : snapshot.projectFile.getFullPathName());
    for (const auto& wave : snapshot.waves)
    {
        const auto& s = *wave.sample;
        // A failure here can only be reported by channel count, which is what the message gives.
        if (! encodeWaveFile (s.getSamples(), s.getNumChannels(), s.getNumFrames(), true, image))
            return juce::Result::fail ("A sample of " + juce::String (s.getNumChannels())
                                       + " channels cannot be kept in the recovery copy.");
        const auto written =
            AtomicFileWriter::replace (copy.getChildFile (wave.file), image.data(), image.size(), true);
        if (written.failed())
            return written;
        auto* entry = index->createNewChildElement ("wave");
        entry->setAttribute ("file", wave.file);
        entry->setAttribute ("name", wave.name);
    }

    // Until the index below is rewritten, a failure here leaves the old index naming the previous
    // copy, which still exists, because other copies are removed only after success.
    if (const auto written = writeText (copy.getChildFile (projectName), snapshot.projectText); written.failed())
        return written;

    // The copy is complete: from here on the index names it.
    const auto indexText = index->toString();
    if (const auto written = writeText (folder.getChildFile (indexName), indexText); written.failed())
        return written;
    removeOtherCopies (folder, snapshot.copyName);
    return juce::Result::ok();
}

bool RecoveryCopy::exists (const juce::File& folder)
{
    // Only the index file's presence is tested; describe and restore check what it says.
    return folder.getChildFile (indexName).exists();
}

ValueOrError<RecoveryCopy::Description> RecoveryCopy::describe (const juce::File& folder)
{
    const auto index = readIndex (folder);
    if (index.failed())
        return ValueOrError<Description>::failure (index.getErrorMessage());
    return index.value.description;
}

ValueOrError<RecoveryCopy::Restored> RecoveryCopy::restore (InstrumentProject& project, const juce::File& folder)
{
    using Result = ValueOrError<Restored>;
    const auto index = readIndex (folder);
    if (index.failed())
        return Result::failure (index.getErrorMessage());

    const auto copy = index.value.copy;
    // Per loadProjectFile, a failed load leaves the project as it was.
    const auto loaded = loadProjectFile (project, copy.getChildFile (projectName).getFullPathName());
    if (loaded.failed())
        return Result::failure (damaged (folder, loaded.getErrorMessage()));

    // The copy's own files must all have come back; files outside it are the user's own.
    Restored restored;
    restored.description = index.value.description;
    juce::StringArray lost;
    // Unplaced samples inside the copy mean the copy is damaged; any other unplaced sample is the
    // user's file and goes into the report as an ordinary load would give it.
    for (const auto& u : loaded.value.unplaced)
    {
        if (juce::File (u.path).isAChildOf (copy))
            lost.add (u.path + ": " + u.reason);
        else
            restored.report.unplaced.push_back (u);
    }
    restored.report.pictureProblem = loaded.value.pictureProblem;
    if (! lost.isEmpty())
        return Result::failure (damaged (folder, "samples of it could not be read:\n" + lost.joinIntoString ("\n")));

    // The copy's waves exist only in memory again, under the names they were shown with.
    project.forEachCellInUse ([&] (int, int, int, WaveCellData& cell) {
        const auto sample = cell.getSampleRef();
        if (sample == nullptr || ! juce::File (sample->getFilePath()).isAChildOf (copy))
            return;
        const auto named = index.value.waveNames.find (sample->getFilePath());
        auto contents = cell.getContents();
        contents.sample =
            sample->withSource ({}, named != index.value.waveNames.end() ? named->second : sample->getDisplayName());
        cell.setContents (contents);
    });
    return restored;
}

juce::Result RecoveryCopy::remove (const juce::File& folder)
{
    const auto index = folder.getChildFile (indexName);
    // A missing index is no error; the copy folders are deleted either way.
    if (index.exists() && ! index.deleteFile())
        return juce::Result::fail ("Could not remove \"" + index.getFullPathName() + "\".");
    removeOtherCopies (folder, {});
    return juce::Result::ok();
}

ValueOrError<juce::File> RecoveryCopy::setAside (const juce::File& folder)
{
    using Moved = ValueOrError<juce::File>;
    // The folder moves to a sibling "<name>-damaged"; an older one there is deleted first so the
    // move can take its place.
    const auto aside = folder.getSiblingFile (folder.getFileName() + "-damaged");
    if (aside.exists() && ! aside.deleteRecursively())
        return Moved::failure ("Could not remove \"" + aside.getFullPathName() + "\".");
    if (! folder.moveFileTo (aside))
        return Moved::failure ("Could not move \"" + folder.getFullPathName() + "\" to \"" + aside.getFullPathName()
                               + "\".");
    return aside;
}
