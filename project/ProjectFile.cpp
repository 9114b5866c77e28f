#include "project/ProjectFile.h"

#include "base/AtomicFileWriter.h"
#include "base/FilePaths.h"
#include "format/XmlFileText.h"
#include "intake/SampleIntake.h"
#include "model/OrderedJobs.h"
#include "project/ProjectPaths.h"
#include "project/SampleDecodeQueue.h"
#include "project/WaveFileImage.h"
#include <juce_audio_formats/juce_audio_formats.h>
#include <set>

namespace
{
const juce::String rootTag ("ZelkoInstPrj");
const juce::String articulationTagPrefix ("ArticulationIdx_");
const juce::String layerTagPrefix ("veloLayerIdx_");
const juce::String waveAttributePrefix ("wave_");

juce::String cannotWrite (const juce::File& file, const juce::String& why)
{
    return "Could not write \"" + file.getFullPathName() + "\": " + why;
}

/** Where an imported wave of this cell goes: "<waves folder>/<display name>.wav", or a
    numbered variant when that file already belongs to another cell of the project or was
    chosen for another wave. */
juce::File waveFileFor (const InstrumentProject& project, const WaveCellData& cell, const juce::File& folder,
                        const std::set<juce::String>& chosen)
{
    auto base = juce::File::createLegalFileName (cell.displayName()).trim();
    if (base.isEmpty())
        base = "wave";

    auto file = folder.getChildFile (base + ".wav");
    for (int n = 2;
         file.isDirectory() || project.isFileUsed (file.getFullPathName()) || chosen.count (file.getFullPathName()) > 0;
         ++n)
        file = folder.getChildFile (base + " (" + juce::String (n) + ").wav");
    return file;
}

/** Where the waves of cells filled from an instrument file go: "<project name>_waves" beside it. */
juce::File importedWavesFolder (const juce::File& projectFile)
{
    return projectFile.getSiblingFile (projectFile.getFileNameWithoutExtension() + "_waves");
}

juce::Result makeFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
    {
        const auto made = folder.createDirectory();
        if (made.failed() || ! folder.isDirectory())
            return juce::Result::fail ("Could not create the folder \"" + folder.getFullPathName()
                                       + "\" for the imported waves.");
    }
    return juce::Result::ok();
}

/** The WAV file image of a sample. Samples are immutable, so no lock is needed. */
void encodeSample (const SampleData& sample, std::vector<char>& image)
{
    encodeWaveFile (sample.getSamples(), sample.isStereo() ? 2 : 1, sample.getNumFrames(), false, image);
}

/** Writes every cell in use that has audio but no file (waves taken from an instrument file)
    into the waves folder beside the project, and gives the cell that file. The names are
    chosen first, in the order of the cells; the files are then written on every core. On a
    failure the cells before the first one that failed keep their new files. */
juce::Result writeImportedWaves (InstrumentProject& project, const juce::File& projectFile)
{
    std::vector<WaveCellData*> imported;
    project.forEachCellInUse ([&] (int, int, int, WaveCellData& c) {
        if (c.isLoaded() && c.filePath().isEmpty())
            imported.push_back (&c);
    });
    if (imported.empty())
        return juce::Result::ok();

    const auto folder = importedWavesFolder (projectFile);
    if (const auto made = makeFolder (folder); made.failed())
        return made;

    std::vector<juce::File> files;
    std::set<juce::String> chosen;
    for (auto* cell : imported)
    {
        auto file = waveFileFor (project, *cell, folder, chosen);
        chosen.insert (file.getFullPathName());
        files.push_back (file);
    }

    const int count = (int) imported.size();
    const int workers = OrderedJobs::defaultWorkerThreads();
    std::vector<std::vector<char>> images ((size_t) workers + 1);
    std::vector<juce::Result> written ((size_t) count, juce::Result::ok());
    {
        OrderedJobs jobs (
            count,
            [&] (int k, int thread) {
            // The samples are immutable and this thread waits for the jobs, so they are read as they are.
            auto& image = images[(size_t) thread];
            encodeSample (*imported[(size_t) k]->getSample(), image);
            written[(size_t) k] = AtomicFileWriter::replace (files[(size_t) k], image.data(), image.size(), false);
            },
            workers);
        jobs.waitForAll();
    }

    for (int k = 0; k < count; ++k)
    {
        if (written[(size_t) k].failed())
        {
            for (int later = k + 1; later < count; ++later)
                if (written[(size_t) later].wasOk())
                    files[(size_t) later].deleteFile();
            return written[(size_t) k];
        }
        // The same audio, now known by its file.
        auto& cell = *imported[(size_t) k];
        auto contents = cell.getContents();
        contents.sample = contents.sample->withSource (files[(size_t) k].getFullPathName(), cell.displayName());
        cell.setContents (contents);
    }
    return juce::Result::ok();
}

} // namespace

juce::Result writeImportedWave (InstrumentProject& project, WaveCellData& cell, const juce::String& path,
                                std::vector<char>& image)
{
    const auto sample = cell.getSampleRef();
    if (sample == nullptr || sample->getFilePath().isNotEmpty() || sample->getSamples() == nullptr)
        return juce::Result::ok();
    const auto projectFile = FilePaths::resolve (path);
    const auto folder = importedWavesFolder (projectFile);
    const auto made = makeFolder (folder);
    if (made.failed())
        return made;

    const auto file = waveFileFor (project, cell, folder, {});
    encodeSample (*sample, image);
    const auto written = AtomicFileWriter::replace (file, image.data(), image.size(), false);
    if (written.failed())
        return written;

    auto contents = cell.getContents();
    contents.sample = sample->withoutSamples (file.getFullPathName());
    cell.setContents (contents);
    return juce::Result::ok();
}

namespace
{
std::unique_ptr<juce::XmlElement> buildDocument (const InstrumentProject& project, const juce::File& folder,
                                                 const InMemoryWavePath& inMemoryWavePath)
{
    auto root = std::make_unique<juce::XmlElement> (rootTag);
    root->setAttribute ("m_dispInstName", project.instrumentName);
    root->setAttribute ("m_dispLibName", project.libraryName);
    root->setAttribute ("version", 1);
    root->setAttribute ("articulations_count", (int) project.articulationCount);
    root->setAttribute ("instrumentType", project.instrumentType);
    root->setAttribute ("m_customImagePath",
                        project.customImagePath.isNotEmpty()
                            ? ProjectPaths::relativePathFrom (FilePaths::resolve (project.customImagePath), folder)
                            : juce::String());

    const int slots = juce::jlimit (0, InstrumentProject::maxArticulations, (int) project.articulationCount);
    for (int n = 0; n < slots; ++n)
    {
        const auto& art = *project.articulations[(size_t) n];
        auto* artEl = root->createNewChildElement (articulationTagPrefix + juce::String (n));
        artEl->setAttribute ("name", art.name);
        artEl->setAttribute ("vertical_layers", (int) art.layerCount);
        artEl->setAttribute ("horizontal_layers", (int) art.roundRobinCount);

        const int layers = juce::jlimit (0, ArticulationData::maxLayers, (int) art.layerCount);
        const int rrs = juce::jlimit (0, ArticulationData::maxRoundRobins, (int) art.roundRobinCount);
        for (int j = 0; j < layers; ++j)
        {
            auto* layerEl = artEl->createNewChildElement (layerTagPrefix + juce::String (j));
            layerEl->setAttribute ("velocity", (int) art.velocities[(size_t) j]);
            for (int k = 0; k < rrs; ++k)
            {
                const auto& cell = *art.cell (j, k);
                if (! cell.isLoaded())
                    continue;
                juce::String stored;
                if (cell.filePath().isNotEmpty())
                    stored = ProjectPaths::relativePathFrom (FilePaths::resolve (cell.filePath()), folder);
                else if (inMemoryWavePath != nullptr)
                    stored = inMemoryWavePath (cell);
                layerEl->setAttribute (waveAttributePrefix + juce::String (k), stored);
            }
        }
    }
    return root;
}

//==============================================================================
/** The first child whose tag matches, ignoring letter case. */
const juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

int intAttribute (const juce::XmlElement& el, const juce::String& name)
{
    return ProjectPaths::parseDecimal (el.getStringAttribute (name));
}

/** A sample the file names, in reading order (slot, layer, round robin). */
struct SampleEntry
{
    int slot, layer, roundRobin;
    juce::File file;
    bool exists;
};

/** What the file says about one articulation slot. */
struct ArticulationPlan
{
    juce::String name;
    int layerCount = -1; ///< -1 when the element has no "vertical_layers"
    int roundRobinCount = 0;
    std::vector<std::pair<int, int>> layerVelocities; ///< (layer, velocity) of the layers that have an element
};

/** Reads one articulation element, listing the samples its layers name. */
ArticulationPlan readArticulation (int slot, const juce::XmlElement& artEl, const juce::File& folder,
                                   std::vector<SampleEntry>& samples)
{
    ArticulationPlan plan;
    plan.name = artEl.getStringAttribute ("name", "art name");
    if (artEl.hasAttribute ("vertical_layers"))
        plan.layerCount = juce::jlimit (0, ArticulationData::maxLayers, intAttribute (artEl, "vertical_layers"));
    plan.roundRobinCount =
        juce::jlimit (0, ArticulationData::maxRoundRobins, intAttribute (artEl, "horizontal_layers"));

    for (int j = 0; j < plan.layerCount; ++j)
    {
        // Without its element a layer keeps the velocity its count gave it, and no samples.
        const auto* layerEl = findChild (artEl, layerTagPrefix + juce::String (j));
        if (layerEl == nullptr)
            continue;

        plan.layerVelocities.emplace_back (j, intAttribute (*layerEl, "velocity"));

        for (int k = 0; k < plan.roundRobinCount; ++k)
        {
            const auto stored = layerEl->getStringAttribute (waveAttributePrefix + juce::String (k));
            if (stored.isNotEmpty())
            {
                const auto file = FilePaths::resolve (stored, folder);
                samples.push_back ({ slot, j, k, file, file.existsAsFile() });
            }
        }
    }
    return plan;
}

void applyArticulation (ArticulationData& art, const ArticulationPlan& plan)
{
    art.name = plan.name;
    if (plan.layerCount >= 0)
        art.setLayerCount (plan.layerCount);
    else
        art.layerCount = 0;
    art.setRoundRobinCount (plan.roundRobinCount);
    for (const auto& [layer, velocity] : plan.layerVelocities)
        art.velocities[(size_t) layer] = velocity;
}

/** Loads the listed samples into their cells in reading order, up to the type's budget, and
    lists those left out. The queue decodes ahead on other threads; placing, and so every
    change of a cell and every notification, happens on this thread. */
void placeSamples (InstrumentProject& project, const std::vector<SampleEntry>& samples, SampleDecodeQueue& queue,
                   ProjectLoadReport& report)
{
    // The project was reset, so every loaded cell is one placed here.
    const int budget = project.currentType().cellBudget;
    int loadedCells = 0;

    for (int i = 0; i < (int) samples.size(); ++i)
    {
        const auto& s = samples[(size_t) i];
        const auto path = s.file.getFullPathName();
        const auto unplaced = [&] (const juce::String& reason) {
            report.unplaced.push_back ({ path, reason, s.slot, s.layer, s.roundRobin });
        };

        if (! s.exists)
        {
            unplaced ("file not found");
            continue;
        }
        if (loadedCells >= budget)
        {
            queue.cancel();
            unplaced (IntakeMessages::noFreeCells);
            continue;
        }

        DecodedSample decoded;
        auto placed = queue.take (i, decoded);
        if (placed.wasOk())
            placed = placeDecodedSample (*project.articulations[(size_t) s.slot]->cell (s.layer, s.roundRobin), path,
                                         decoded);
        if (placed.wasOk())
            ++loadedCells;
        else
            unplaced (placed.getErrorMessage());
    }
}
} // namespace

//==============================================================================
juce::StringArray ProjectLoadReport::describe() const
{
    juce::StringArray lines;
    if (pictureProblem.isNotEmpty())
        lines.add (pictureProblem);
    for (const auto& u : unplaced)
        lines.add (u.path + ": " + u.reason);
    return lines;
}

juce::Result saveProjectFile (InstrumentProject& project, const juce::String& path)
{
    if (path.isEmpty())
        return juce::Result::fail ("No project file was given.");

    const auto file = FilePaths::resolve (path);
    const auto folder = file.getParentDirectory();
    if (! folder.isDirectory())
        return juce::Result::fail (cannotWrite (file, "the folder does not exist."));
    if (file.isDirectory())
        return juce::Result::fail (cannotWrite (file, "there is a folder of that name."));

    if (const auto waves = writeImportedWaves (project, file); waves.failed())
        return waves;

    const auto text = projectFileText (project, file, {});
    return AtomicFileWriter::replace (file, text.toRawUTF8(), text.getNumBytesAsUTF8(), true);
}

juce::String projectFileText (const InstrumentProject& project, const juce::File& projectFile,
                              const InMemoryWavePath& inMemoryWavePath)
{
    return buildDocument (project, projectFile.getParentDirectory(), inMemoryWavePath)
        ->toString (juce::XmlElement::TextFormat());
}

ValueOrError<ProjectLoadReport> loadProjectFile (InstrumentProject& project, const juce::String& path)
{
    using Loaded = ValueOrError<ProjectLoadReport>;
    if (path.isEmpty())
        return Loaded::failure ("No project file was given.");

    const auto file = FilePaths::resolve (path);
    if (! file.existsAsFile())
        return Loaded::failure ("The project file \"" + file.getFullPathName() + "\" does not exist.");

    juce::String why;
    const auto root = XmlFileText::parse (file, why);
    if (root == nullptr)
    {
        return Loaded::failure ("The project file \"" + file.getFullPathName() + "\" could not be read"
                                + (why.isNotEmpty() ? ": " + why : juce::String (".")));
    }

    // A type name the editor does not know would make the instrument a Kick unnoticed.
    const auto typeName = root->getStringAttribute ("instrumentType");
    if (typeName.isNotEmpty() && project.typeNamed (typeName) == nullptr)
        return Loaded::failure ("The project file \"" + file.getFullPathName()
                                + "\" names an unknown instrument type \"" + typeName + "\".");

    // Any well-formed document is read; what it lacks keeps the values of a new project.
    const auto folder = file.getParentDirectory();
    const int articulationCount =
        juce::jlimit (0, InstrumentProject::maxArticulations, intAttribute (*root, "articulations_count"));
    std::vector<ArticulationPlan> slots;
    std::vector<SampleEntry> samples;
    for (int n = 0; n < articulationCount; ++n)
    {
        // A missing articulation element ends the reading; later slots stay as reset.
        const auto* artEl = findChild (*root, articulationTagPrefix + juce::String (n));
        if (artEl == nullptr)
            break;
        slots.push_back (readArticulation (n, *artEl, folder, samples));
    }

    // The samples are being decoded while the old project is cleared away.
    juce::StringArray paths;
    for (const auto& s : samples)
        paths.add (s.exists ? s.file.getFullPathName() : juce::String());
    SampleDecodeQueue queue (paths, SampleDecodeQueue::defaultWorkerThreads());

    ProjectLoadReport report;
    project.resetProject();
    if (root->hasAttribute ("m_dispInstName"))
        project.instrumentName = root->getStringAttribute ("m_dispInstName");
    if (root->hasAttribute ("m_dispLibName"))
        project.libraryName = root->getStringAttribute ("m_dispLibName");
    project.articulationCount = articulationCount;
    if (typeName.isNotEmpty())
        project.instrumentType = typeName;

    const auto picture = root->getStringAttribute ("m_customImagePath");
    if (picture.isNotEmpty())
    {
        const auto pictureFile = FilePaths::resolve (picture, folder);
        project.setCustomImageFromFile (pictureFile.getFullPathName());
        if (! pictureFile.existsAsFile())
            report.pictureProblem = pictureFile.getFullPathName() + ": picture not found";
        else if (! project.customImage.isValid())
            report.pictureProblem = pictureFile.getFullPathName() + ": not a readable picture";
    }

    for (size_t n = 0; n < slots.size(); ++n)
        applyArticulation (*project.articulations[n], slots[n]);

    placeSamples (project, samples, queue, report);
    project.updateLayerGainsInUse();

    return report;
}
