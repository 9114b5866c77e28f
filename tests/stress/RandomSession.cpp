// A long randomized editing session against the whole editor: the real main component in a
// real window, driven through its components (mouse gestures, key presses, file drops through
// the window's peer) while a second thread runs the audio callback throughout and a third one
// feeds MIDI notes into the collector as a MIDI input does. Every question, message and file
// chooser is answered at random, with files in a temporary folder.
//
// After every project save the file is loaded into a second project, which must hold what the
// edited one holds: names, type, counts, velocities, edge volumes, every cell's file and sample
// data, and the gains the loudness of those samples gives.
//
// Usage: padsmith_random_session [--seed N] [--seconds S]
// The seed is printed at the start; every action is printed as it is made. Exit code 0 = no
// fault found; 1 = a check failed (the seed is printed again).
#include "../FakeAudioDevices.h"
#include "../MouseDriver.h"
#include "../TestSupport.h"
#include "app/MainComponent.h"
#include "app/WindowManagerAtoms.h"
#include "dialogs/IUserDialogs.h"
#include "model/LayerGains.h"
#include "project/ProjectFile.h"
#include "settings/Preferences.h"
#include "settings/WindowSize.h"
#include "side/CBrowserPane.h"
#include "side/MyFileListComponent.h"
#include "ui/CArtEditorPane.h"
#include "ui/CAuditionPane.h"
#include "ui/CEditorPane.h"
#include "ui/CWaveCell.h"
#include "ui/CWaveCellPane.h"
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
using testsupport::MouseDriver;

// Printed by fail, so a failing run can be replayed with --seed.
juce::int64 seedUsed = 0;
// Raised in run before each action; fail reports it and log puts it at the start of each line.
long actionCount = 0;

void say (const juce::String& line)
{
    // Flushing after every line keeps the log complete up to the last action, even when fail ends
    // the process with std::_Exit.
    std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}

[[noreturn]] void fail (const juce::String& why)
{
    // std::_Exit skips destructors, so the session's temporary folder stays on disk for
    // inspection.
    say ("FAILED after " + juce::String (actionCount) + " actions (seed " + juce::String (seedUsed) + "): " + why);
    std::_Exit (1);
}

//==============================================================================
/** Writes a decaying noise hit as a 16-bit WAV file at 44.1 kHz. */
void writeHit (const juce::File& file, juce::Random& r, int frames, int channels, float level)
{
    // Frames are interleaved, so sample k of channel ch sits at k * channels + ch. The envelope
    // exp(-4k/frames) falls from level to about 0.018 of it at the last frame.
    std::vector<float> hit ((size_t) (frames * channels));
    for (int ch = 0; ch < channels; ++ch)
        for (int k = 0; k < frames; ++k)
            hit[(size_t) (k * channels + ch)] =
                level * (r.nextFloat() * 2.0f - 1.0f) * std::exp (-4.0f * (float) k / (float) frames);
    // A file that cannot be written ends the whole run, since later actions depend on the files.
    if (! testsupport::writeAudioFile (file, hit, channels, 44100.0, 16))
        fail ("could not write " + file.getFullPathName());
}

//==============================================================================
/** Answers every dialog at random: questions yes or no, choices any item or cancel, choosers a
    file of the session's folder (the kind the chooser asks for) or cancel. Prints each one. */
class RandomDialogs final : public IUserDialogs
{
public:
    // Uses the session's own random source, so the dialog answers are part of the seeded sequence
    // and replay with the same seed.
    RandomDialogs (juce::Random& randomToUse, const juce::File& folderToUse) : r (randomToUse), folder (folderToUse) {}

    /** The file the next save chooser returns (one for each kind of file). */
    juce::File nextSave;
    // Counts message and info dialogs; saveAndCheck compares it before and after a save to detect
    // a save that was refused.
    int messagesShown = 0;
    juce::String lastMessage;

    bool askYesNo (const juce::String& title, const juce::String& question, juce::Component*) override
    {
        // nextInt (4) > 0 answers Yes three times in four.
        const bool yes = r.nextInt (4) > 0;
        say ("    question " + title + ": " + firstLine (question) + " -> " + (yes ? "Yes" : "No"));
        return yes;
    }

    void showMessage (const juce::String& title, const juce::String& message, juce::Component*) override
    {
        note ("message", title, message);
    }
    void showMessageAndWait (const juce::String& title, const juce::String& message, juce::Component*) override
    {
        note ("message", title, message);
    }
    void showInfo (const juce::String& title, const juce::String& message, juce::Component*) override
    {
        note ("info", title, message);
    }

    // Only "*." tokens of the semicolon-separated patterns are used. The search does not recurse,
    // so only files directly in the session folder qualify, such as saved projects and
    // instruments. The chooser cancels when none match, and one time in eight otherwise.
    juce::File chooseFileToOpen (const juce::String& title, const juce::File&, const juce::String& patterns) override
    {
        juce::Array<juce::File> candidates;
        for (const auto& pattern : juce::StringArray::fromTokens (patterns, ";", {}))
            if (pattern.startsWith ("*."))
                candidates.addArray (folder.findChildFiles (juce::File::findFiles, false, pattern));
        juce::File chosen;
        if (! candidates.isEmpty() && r.nextInt (8) > 0)
            chosen = candidates[r.nextInt (candidates.size())];
        say ("    open chooser " + title + " -> " + (chosen == juce::File() ? "cancel" : chosen.getFileName()));
        return chosen;
    }

    juce::File chooseFileToSave (const juce::String& title, const juce::File&, const juce::String&) override
    {
        // Title and patterns are ignored: the caller must set nextSave before the save is
        // triggered. The chooser cancels one time in twelve.
        const auto chosen = r.nextInt (12) > 0 ? nextSave : juce::File();
        say ("    save chooser " + title + " -> " + (chosen == juce::File() ? "cancel" : chosen.getFileName()));
        return chosen;
    }

    int chooseItem (const juce::String& title, const juce::String&, const juce::StringArray& items,
                    juce::Component*) override
    {
        // nextInt (size + 1) - 1 gives -1 (cancel) or an item index. With 3 items, each of the 4
        // outcomes is equally likely.
        const int pick = r.nextInt (items.size() + 1) - 1;
        say ("    choice " + title + " -> " + (pick < 0 ? juce::String ("cancel") : items[pick]));
        return pick;
    }

private:
    static juce::String firstLine (const juce::String& text) { return text.upToFirstOccurrenceOf ("\n", false, false); }

    // Keeps the last text and a count for the save check, and prints the message on one line with
    // its line breaks shown as " | ".
    void note (const juce::String& kind, const juce::String& title, const juce::String& message)
    {
        ++messagesShown;
        lastMessage = message;
        say ("    " + kind + " " + title + ": " + message.replace ("\n", " | "));
    }

    juce::Random& r;
    juce::File folder;
};

//==============================================================================
/** What the saved project must reproduce: the differences between the project in memory and
    the one loaded back from its file, one line each (at most a few dozen). */
class ReloadComparison final
{
public:
    // The header is compared first, then every slot in use. The slot count is clamped to
    // 0..maxArticulations, so a bad count cannot index past the array.
    ReloadComparison (const InstrumentProject& editedToUse, const InstrumentProject& reloadedToUse)
        : edited (editedToUse),
          reloaded (reloadedToUse)
    {
        compareHeader();
        const int slots = juce::jlimit (0, InstrumentProject::maxArticulations, (int) edited.articulationCount);
        for (int a = 0; a < slots; ++a)
            compareSlot (a);
    }

    // Filled by the constructor; empty means the reloaded project matches.
    juce::StringArray differences;

private:
    const InstrumentProject& edited;
    const InstrumentProject& reloaded;

    template <typename T>
    void same (const juce::String& what, const T& a, const T& b)
    {
        // After 40 lines further differences are dropped, which keeps a failure message readable.
        // T needs operator== and a juce::String constructor.
        if (! (a == b) && differences.size() < 40)
            differences.add (what + ": in memory " + juce::String (a) + ", reloaded " + juce::String (b));
    }

    static juce::String asSaved (const juce::String& path)
    {
        // Both sides go through juce::File, so paths are compared in the same full-path form; an
        // empty path stays empty.
        return path.isEmpty() ? juce::String() : juce::File (path).getFullPathName();
    }

    void compareHeader()
    {
        same ("instrument name", edited.instrumentName, reloaded.instrumentName);
        same ("library name", edited.libraryName, reloaded.libraryName);
        same ("type", edited.instrumentType, reloaded.instrumentType);
        // The casts give both arguments one plain type that juce::String can format.
        same ("articulations", (int) edited.articulationCount, (int) reloaded.articulationCount);
        same ("picture", asSaved (edited.customImagePath), asSaved (reloaded.customImagePath));
    }

    void compareSlot (int a)
    {
        const auto& mine = *edited.articulations[(size_t) a];
        const auto& back = *reloaded.articulations[(size_t) a];
        const auto slot = "slot " + juce::String (a) + " ";
        same (slot + "name", mine.name, back.name);
        same (slot + "layers", (int) mine.layerCount, (int) back.layerCount);
        same (slot + "round robins", (int) mine.roundRobinCount, (int) back.roundRobinCount);
        // With different counts the cells are not at matching positions, so only the count lines
        // are reported for this slot.
        if (mine.layerCount != back.layerCount || mine.roundRobinCount != back.roundRobinCount)
            return;

        // Only layers and round robins in use are compared; cells beyond them are ignored.
        const int layers = mine.layersInUse(), roundRobins = mine.roundRobinsInUse();
        for (int i = 0; i < layers; ++i)
        {
            const auto layer = slot + "layer " + juce::String (i) + " ";
            same (layer + "velocity", (int) mine.velocities[(size_t) i], (int) back.velocities[(size_t) i]);
            same (layer + "low edge volume", (float) mine.lowEdgeVolume[(size_t) i],
                  (float) back.lowEdgeVolume[(size_t) i]);
            same (layer + "high edge volume", (float) mine.highEdgeVolume[(size_t) i],
                  (float) back.highEdgeVolume[(size_t) i]);
        }

        // Exchanging cells and "Clear All Cells" leave the gains as they were until the next
        // update, so the gains in memory may be stale; the reloaded ones must be those the
        // samples in memory give once updated.
        ArticulationData updated (nullptr, a, nullptr);
        // A detached copy of the slot's counts, velocities and cell contents, whose gains
        // updateLayerGains recomputes. These are the values the saved file must hold.
        updated.layerCount = (int) mine.layerCount;
        updated.roundRobinCount = (int) mine.roundRobinCount;
        for (int i = 0; i < layers; ++i)
        {
            updated.velocities[(size_t) i] = (int) mine.velocities[(size_t) i];
            for (int j = 0; j < roundRobins; ++j)
                updated.cell (i, j)->setContents (mine.cell (i, j)->getContents());
        }
        // After this the copy's cells carry fresh gain, layer median and loudness layer for each
        // sample.
        updateLayerGains (updated);

        // Each cell is passed three ways: as in memory for file and data, as updated for gains,
        // and as reloaded.
        for (int i = 0; i < layers; ++i)
            for (int j = 0; j < roundRobins; ++j)
                compareCell (slot + "cell " + juce::String (i) + "," + juce::String (j) + " ", *mine.cell (i, j),
                             *updated.cell (i, j), *back.cell (i, j));
    }

    void compareCell (const juce::String& where, const WaveCellData& mine, const WaveCellData& updated,
                      const WaveCellData& back)
    {
        same (where + "loaded", (int) mine.isLoaded(), (int) back.isLoaded());
        // When either side is empty, only the loaded flag is compared.
        if (! mine.isLoaded() || ! back.isLoaded())
            return;
        same (where + "file", asSaved (mine.filePath()), asSaved (back.filePath()));
        same (where + "channels", mine.numChannels(), back.numChannels());
        same (where + "frames", mine.numFrames(), back.numFrames());
        same (where + "sample rate", mine.sampleRate(), back.sampleRate());
        // Sample bytes are compared only when counts match and both buffers exist. A count
        // mismatch already shows in the channel and frame lines.
        if (mine.numSamples() == back.numSamples() && mine.samples() != nullptr && back.samples() != nullptr
            && std::memcmp (mine.samples(), back.samples(), sizeof (float) * (size_t) mine.numSamples()) != 0)
            same (where + "sample data", juce::String ("as loaded"), juce::String ("different"));
        // Gains are compared with exact float equality against the recomputed copy, not against
        // the possibly stale values in memory.
        same (where + "gain", updated.gain, back.gain);
        same (where + "layer median", updated.layerMedianPwr, back.layerMedianPwr);
        same (where + "loudness layer", (int) updated.loudnessLayer, (int) back.loudnessLayer);
    }
};

//==============================================================================
/** The session: the window, its components, the random source and the actions. */
class Session final
{
public:
    // The order matters: the sample files exist before the dialogs and the main component, and the
    // dialogs are installed through ScopedUserDialogs before the main component is built.
    Session (juce::int64 seed, double secondsToRun) : r (seed), seconds (secondsToRun)
    {
        folder = juce::File::createTempFile ("padsmith-session");
        folder.createDirectory();
        samples = folder.getChildFile ("samples");
        samples.createDirectory();
        makeSamples();
        dialogs = std::make_unique<RandomDialogs> (r, folder);
        scopedDialogs = std::make_unique<ScopedUserDialogs> (*dialogs);

        // The audio device list is a fake type offering one output, "Session Output".
        main = std::make_unique<MainComponent> (
            std::make_unique<testsupport::FakeAudioDeviceType> (juce::StringArray ("Session Output")));
        window = std::make_unique<juce::DocumentWindow> ("padsmith session", juce::Colours::black,
                                                         juce::DocumentWindow::allButtons, true);
        // setContentNonOwned leaves ownership with main, and the window sizes itself to the
        // content's default size.
        window->setUsingNativeTitleBar (false);
        main->setSize (WindowSize::defaultWidth, WindowSize::defaultHeight);
        window->setContentNonOwned (main.get(), true);
        window->setTopLeftPosition (20, 20);
        window->setVisible (true);
        // Mouse gestures are sent through this driver bound to the window.
        mouse = std::make_unique<MouseDriver> (*window);
        // The browser lists the samples folder that browserDrop and previewInBrowser pick rows
        // from.
        pane().setBrowserFolder (samples);
    }

    // Teardown runs in reverse dependency order. The mouse driver goes before its window, and the
    // content is detached before the window dies. The window is destroyed before main, whose
    // pointer it holds. The dialogs are restored after main, and the folder is deleted last.
    ~Session()
    {
        mouse.reset();
        window->clearContentComponent();
        window.reset();
        main.reset();
        scopedDialogs.reset();
        folder.deleteRecursively();
    }

    // Starts an audio thread and a MIDI thread, performs seeded actions on the message thread
    // until the time is up, joins both threads, prints a summary and checks the audio output.
    // Returns 0; any failure has already ended the process.
    int run()
    {
        std::atomic<bool> stop { false };
        std::atomic<long> blocks { 0 }, notes { 0 };
        std::atomic<bool> badOutput { false };

        std::thread audio ([&] {
            juce::AudioBuffer<float> buffer (2, 512);
            int blockSize = 64;
            while (! stop.load())
            {
                // Block sizes run 128, 256, 512, 32, 64, 128… Each block is written at offset 512
                // - blockSize, so it always ends at the buffer's end; for example, 128 samples
                // start at 384.
                blockSize = blockSize >= 512 ? 32 : blockSize * 2;
                main->getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 512 - blockSize, blockSize));
                for (int ch = 0; ch < 2; ++ch)
                    for (int k = 512 - blockSize; k < 512; ++k)
                        if (! std::isfinite (buffer.getSample (ch, k)))
                            badOutput = true;
                ++blocks;
                // A short pause between blocks leaves the message thread time to run.
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

        // The MIDI thread gets its own Random seeded from the session's, so r is never shared
        // across threads and a replay gets the same note sequence.
        const auto midiSeed = r.nextInt64();
        std::thread midi ([&] {
            juce::Random m (midiSeed);
            while (! stop.load())
            {
                const int channel = 1 + m.nextInt (16);
                // One message in five is a note-off. Notes are 36..47, and velocities 0..127
                // include 0.
                auto message = m.nextInt (5) == 0 ? juce::MidiMessage::noteOff (channel, 36 + m.nextInt (12))
                                                  : juce::MidiMessage::noteOn (channel, 36 + m.nextInt (12),
                                                                               (juce::uint8) m.nextInt (128));
                main->getMidiCollector().addMessageToQueue (
                    message.withTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001));
                ++notes;
                // Each message is followed by a gap of 2..21 ms.
                std::this_thread::sleep_for (std::chrono::milliseconds (2 + m.nextInt (20)));
            }
        });

        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        // Each round performs one action, lets the message loop settle, then flashes the notes the
        // audio thread played.
        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
            ++actionCount;
            act();
            settle();
            main->showPlayedNotes();
        }

        // The threads are stopped and joined before the counts are read, so the summary holds
        // final values.
        stop = true;
        audio.join();
        midi.join();
        say (juce::String (actionCount) + " actions in " + juce::String (seconds, 1) + " s: " + juce::String (saves)
             + " saves checked by reloading, " + juce::String (loads) + " project loads, " + juce::String (exports)
             + " exports, " + juce::String (imports) + " imports, " + juce::String (undoRedos) + " undos/redos, "
             + juce::String (dialogs->messagesShown) + " messages; " + juce::String (blocks.load()) + " audio blocks, "
             + juce::String (notes.load()) + " MIDI messages (seed " + juce::String (seedUsed) + ")");
        if (badOutput)
            fail ("the mix produced a value that is not finite");
        if (blocks.load() < 10)
            fail ("the audio thread barely ran");
        return 0;
    }

private:
    // The one seeded source for the sample files, the dialog answers and every choice of action.
    juce::Random r;
    double seconds;
    // Start time, used for the seconds printed in each log line.
    double started = juce::Time::getMillisecondCounterHiRes();
    juce::File folder, samples;
    // The 24 hits plus the broken file, picked by desktopDrop.
    juce::Array<juce::File> sampleFiles;
    // The two arrange folders, dropped whole by desktopDrop.
    juce::Array<juce::File> sampleFolders;
    std::unique_ptr<RandomDialogs> dialogs;
    std::unique_ptr<ScopedUserDialogs> scopedDialogs;
    std::unique_ptr<MainComponent> main;
    std::unique_ptr<juce::DocumentWindow> window;
    std::unique_ptr<MouseDriver> mouse;
    // Counted per action attempt and printed in run's summary.
    int saves = 0, loads = 0, exports = 0, imports = 0, undoRedos = 0;

    CEditorPane& pane() { return *main->getEditorPane(); }
    InstrumentProject& project() { return *main->getProject(); }

    /** Hits of many loudnesses in the browser's folder (mono and stereo), a 48 kHz one and a
        file that is no audio at all, and two folders of hits for arranging. */
    void makeSamples()
    {
        // Levels rise from 0.03 for hit0 to 0.95 for hit23, giving a spread of loudness to sort
        // and calculate with. Lengths are 300..1799 frames.
        for (int k = 0; k < 24; ++k)
        {
            const auto file = samples.getChildFile ("hit" + juce::String (k) + ".wav");
            // One stereo file: the module takes no instrument of mono and stereo samples mixed.
            writeHit (file, r, 300 + r.nextInt (1500), k == 7 ? 2 : 1, 0.03f + 0.04f * (float) k);
            sampleFiles.add (file);
        }
        {
            // Text in a .wav file, so loading and dropping meet a file that does not decode.
            const auto file = samples.getChildFile ("broken.wav");
            file.replaceWithText ("RIFF but not really a wave");
            sampleFiles.add (file);
        }
        // arrange0 gets 4 takes and arrange1 gets 8; take k has level 0.1 + 0.1k, up to 0.8.
        for (int f = 0; f < 2; ++f)
        {
            const auto sub = folder.getChildFile ("arrange" + juce::String (f));
            sub.createDirectory();
            for (int k = 0; k < 4 + 4 * f; ++k)
                writeHit (sub.getChildFile ("take" + juce::String (k) + ".wav"), r, 300 + r.nextInt (1000), 1,
                          0.1f + 0.1f * (float) k);
            sampleFolders.add (sub);
        }
    }

    //==========================================================================
    /** Runs the message loop a little, then until no progress panel is busy; a busy one is
        sometimes cancelled with its button. */
    void settle()
    {
        // Runs 2 ms of messages, then up to 2000 rounds of 5 ms while any progress panel runs,
        // about 10 s in all. In round 2 a running panel is cancelled one time in six.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        for (int round = 0; round < 2000 && anyProgressRunning(); ++round)
        {
            if (round == 2 && r.nextInt (6) == 0)
                if (auto* panel = runningProgressPanel())
                {
                    say ("    cancel " + panel->getTitle());
                    mouse->clickCentre (panel->getCancelButton());
                }
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        if (anyProgressRunning())
            fail ("a progress panel ran for more than 10 s");
    }

    CProgressPanel* runningProgressPanel()
    {
        // The editor pane's panel is checked first, then each articulation's cell pane; the first
        // running one is returned.
        if (pane().getProgressPanel().isRunning())
            return &pane().getProgressPanel();
        for (int a = 0; a < InstrumentProject::maxArticulations; ++a)
            if (pane().getArtEditor().getCellPane (a).getProgressPanel().isRunning())
                return &pane().getArtEditor().getCellPane (a).getProgressPanel();
        return nullptr;
    }

    bool anyProgressRunning() { return runningProgressPanel() != nullptr; }

    /** The cell pane of the tab on show; null without tabs. */
    CWaveCellPane* shownPane()
    {
        auto& tabs = pane().getArtEditor().getTabs();
        const int index = tabs.getCurrentTabIndex();
        // The index is negative when the tab bar has no tabs.
        if (index < 0)
            return nullptr;
        auto& cellPane = pane().getArtEditor().getCellPane (index);
        // A pane that is not showing yields null, so no gesture is aimed at a hidden component.
        return cellPane.isShowing() ? &cellPane : nullptr;
    }

    /** A cell component of the shown pane whose centre can be seen in its viewport. */
    CWaveCell* visibleCell()
    {
        auto* cellPane = shownPane();
        if (cellPane == nullptr)
            return nullptr;
        const auto& art = cellPane->getArticulation();
        const int layers = art.layersInUse(), roundRobins = art.roundRobinsInUse();
        // An articulation with zero layers or zero round robins has no cells to pick.
        if (layers == 0 || roundRobins == 0)
            return nullptr;
        const auto viewArea = cellPane->getViewport().getScreenBounds();
        // Up to 8 random picks. A cell counts only if its centre lies inside the viewport's screen
        // bounds, since gestures aim at that centre.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            auto* cell = cellPane->getCellComponent (r.nextInt (layers), r.nextInt (roundRobins));
            if (cell != nullptr && cell->isShowing() && viewArea.contains (cell->getScreenBounds().getCentre()))
                return cell;
        }
        return nullptr;
    }

    juce::TextButton& buttonNamed (const juce::String& text)
    {
        for (auto* b : pane().getButtons())
            if (b->getButtonText() == text)
                return *b;
        // fail never returns, so nothing follows the loop.
        fail ("no button \"" + text + "\"");
    }

    void click (juce::Component& c, juce::ModifierKeys keys = {})
    {
        mouse->click (c, c.getLocalBounds().getCentre(), keys);
    }

    void pressKey (int key, juce::ModifierKeys mods)
    {
        // Key presses go through the window's peer like real keystrokes; without a peer nothing is
        // sent.
        if (auto* peer = window->getPeer())
            peer->handleKeyPress (juce::KeyPress (key, mods, 0));
    }

    static juce::String describe (const CWaveCell& c)
    {
        return "cell " + juce::String (c.getArticulationIndex()) + ":" + juce::String (c.getLayer()) + ","
               + juce::String (c.getRoundRobin());
    }

    void log (const juce::String& what)
    {
        say ("#" + juce::String (actionCount) + " ["
             + juce::String ((juce::Time::getMillisecondCounterHiRes() - started) * 0.001, 2) + " s] " + what);
    }

    //==========================================================================
    /** One action, by weight: the ones that fill the grid more often than the ones that empty it. */
    void act()
    {
        // Weights sum to 328, so, for example, browserDrop runs with chance 50/328 and newProject
        // with 2/328.
        const struct
        {
            int weight;
            void (Session::*run)();
        } actions[] = {
            { 50, &Session::browserDrop },      { 40, &Session::desktopDrop },     { 30, &Session::exchangeCells },
            { 20, &Session::changeCount },      { 20, &Session::changeVelocity },  { 10, &Session::calcVelo },
            { 10, &Session::sortByLoudness },   { 3, &Session::clearAllCells },    { 4, &Session::changeType },
            { 30, &Session::undoOrRedo },       { 20, &Session::saveAndCheck },    { 7, &Session::loadProject },
            { 10, &Session::exportInstrument }, { 7, &Session::importInstrument }, { 20, &Session::audition },
            { 10, &Session::playCell },         { 5, &Session::clearCell },        { 10, &Session::changeTab },
            { 5, &Session::toggleRoundRobins }, { 5, &Session::nameInstrument },   { 10, &Session::previewInBrowser },
            { 2, &Session::newProject },
        };
        int total = 0;
        for (const auto& a : actions)
            total += a.weight;
        // Walks the table subtracting weights: pick 95 passes browserDrop (95 - 50 = 45) and
        // desktopDrop (45 - 40 = 5), then lands on exchangeCells since 5 < 30.
        int pick = r.nextInt (total);
        for (const auto& a : actions)
        {
            if (pick < a.weight)
            {
                (this->*a.run)();
                return;
            }
            pick -= a.weight;
        }
    }

    void newProject()
    {
        log ("New Project");
        click (buttonNamed ("New Project"));
    }

    /** Selects one to three rows of the sample browser with clicks (Ctrl for more) and drags
        them onto a cell, sometimes with Shift held at the drop (arranging). */
    void browserDrop()
    {
        auto& list = pane().getBrowserPane().getBrowser().getFileListComponent();
        auto& contents = pane().getBrowserPane().getBrowser().getDirectoryContentsList();
        auto* target = visibleCell();
        // Nothing happens while the browser list is loading or empty, or when no cell is visible.
        if (target == nullptr || contents.isStillLoading() || contents.getNumFiles() == 0)
            return;

        // Clicking a row also plays it, as in the editor.
        const int wanted = 1 + r.nextInt (3);
        juce::Component* lastRow = nullptr;
        for (int k = 0; k < wanted; ++k)
        {
            const int index = r.nextInt (contents.getNumFiles());
            list.scrollToEnsureRowIsOnscreen (index);
            auto* row = list.getComponentForRowNumber (index);
            if (row == nullptr || ! row->isShowing())
                continue;
            // The first click selects alone; later ones hold the command modifier to add to the
            // selection.
            click (*row, k == 0 ? juce::ModifierKeys() : juce::ModifierKeys (juce::ModifierKeys::commandModifier));
            lastRow = row;
        }
        if (lastRow == nullptr || list.getNumSelectedFiles() == 0)
            return;
        // Drag a selected row (a drag starts from the row pressed).
        juce::Component* from = nullptr;
        // The first selected row from the top becomes the drag source.
        for (int index = 0; index < contents.getNumFiles() && from == nullptr; ++index)
            if (list.isRowSelected (index))
            {
                list.scrollToEnsureRowIsOnscreen (index);
                from = list.getComponentForRowNumber (index);
            }
        if (from == nullptr || ! from->isShowing())
            return;
        // The target is picked again after the clicks.
        target = visibleCell();
        if (target == nullptr)
            return;
        const bool shift = r.nextInt (3) == 0;
        juce::StringArray selected;
        for (int k = 0; k < list.getNumSelectedFiles(); ++k)
            selected.add (list.getSelectedFile (k).getFileName());
        log ("browser drag of " + selected.joinIntoString (", ") + " onto " + describe (*target)
             + (shift ? " with Shift" : ""));
        mouse->press (*from, from->getLocalBounds().getCentre());
        mouse->dragTo (*target, target->getLocalBounds().getCentre());
        // Shift is added by a press during the drag, so it is held when the drop is released.
        if (shift)
            mouse->press (*target, target->getLocalBounds().getCentre(),
                          juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
        mouse->release (*target, target->getLocalBounds().getCentre());
        // The global modifiers are cleared, so later gestures do not inherit Shift.
        juce::ModifierKeys::currentModifiers = {};
    }

    /** Files or a folder dropped from the desktop onto a cell, through the window's peer. */
    void desktopDrop()
    {
        auto* target = visibleCell();
        if (target == nullptr)
            return;
        juce::StringArray paths;
        const int kind = r.nextInt (4);
        // Kind 0 (one in four) drops a whole folder; kind 1 drops one file; kinds 2 and 3 pick
        // 2..6 files. Duplicates are dropped, so fewer may remain.
        if (kind == 0)
            paths.add (sampleFolders[r.nextInt (sampleFolders.size())].getFullPathName());
        else
            for (int k = 0, n = kind == 1 ? 1 : 2 + r.nextInt (5); k < n; ++k)
                paths.addIfNotAlreadyThere (sampleFiles[r.nextInt (sampleFiles.size())].getFullPathName());
        const bool shift = r.nextInt (3) == 0;
        juce::StringArray names;
        for (const auto& p : paths)
            names.add (juce::File (p).getFileName());
        log ("desktop drop of " + names.joinIntoString (", ") + " onto " + describe (*target)
             + (shift ? " with Shift" : ""));

        juce::ComponentPeer::DragInfo info;
        info.files = paths;
        // The drop position is the target's centre in window coordinates, as the peer expects.
        info.position = window->getLocalPoint (target, target->getLocalBounds().getCentre());
        juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys();
        auto* peer = window->getPeer();
        // A drag move comes before the drop, as when a real desktop drag crosses the window.
        peer->handleDragMove (info);
        peer->handleDragDrop (info);
        juce::ModifierKeys::currentModifiers = {};
    }

    void exchangeCells()
    {
        auto* from = visibleCell();
        // The two picks are independent, so a cell may be dragged onto itself.
        auto* to = visibleCell();
        if (from == nullptr || to == nullptr)
            return;
        log ("drag " + describe (*from) + " onto " + describe (*to));
        mouse->press (*from, from->getLocalBounds().getCentre());
        mouse->dragTo (*to, to->getLocalBounds().getCentre());
        mouse->release (*to, to->getLocalBounds().getCentre());
    }

    /** Types a number into the layer or round-robin counter: its button, the text, Return. */
    void changeCount()
    {
        auto* cellPane = shownPane();
        if (cellPane == nullptr)
            return;
        const bool layers = r.nextBool();
        auto& box = layers ? cellPane->getLayersBox() : cellPane->getRoundRobinsBox();
        // The count is 0 one time in ten, otherwise 1..8.
        const int value = r.nextInt (10) == 0 ? 0 : 1 + r.nextInt (8);
        log (juce::String (layers ? "layers" : "round robins") + " of slot "
             + juce::String (cellPane->getArticulationIndex()) + " -> " + juce::String (value));
        click (box.getButton());
        // When the click did not open the editor, nothing is typed.
        if (! box.getEditor().isVisible())
            return;
        box.getEditor().setText (juce::String (value));
        box.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    /** A layer's velocity box: dragged up or down, or typed after a double-click. */
    void changeVelocity()
    {
        auto* cellPane = shownPane();
        if (cellPane == nullptr || cellPane->getArticulation().layersInUse() == 0)
            return;
        const int layer = r.nextInt (cellPane->getArticulation().layersInUse());
        auto* box = cellPane->getVelocityBox (layer);
        if (box == nullptr || ! box->isShowing()
            || ! cellPane->getViewport().getScreenBounds().contains (box->getScreenBounds().getCentre()))
            return;
        const auto centre = box->getLocalBounds().getCentre();
        if (r.nextBool())
        {
            // dy is -100..99 px; it is logged negated so that an upward drag reads as positive.
            const int dy = r.nextInt (200) - 100;
            log ("drag velocity box of layer " + juce::String (layer) + " by " + juce::String (-dy) + " px");
            mouse->press (*box, centre);
            mouse->dragTo (*box, centre.translated (0, dy), 8);
            mouse->release (*box, centre.translated (0, dy));
        }
        else
        {
            // Typed values run 0..139, so some go past 127.
            const int value = r.nextInt (140);
            log ("type velocity " + juce::String (value) + " into layer " + juce::String (layer));
            mouse->click (*box, centre);
            // The second click is flagged as a double-click, which should open the box's editor.
            mouse->click (*box, centre, {}, true);
            if (! box->getEditor().isVisible())
                return;
            box->getEditor().setText (juce::String (value));
            box->getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        }
    }

    void calcVelo() { clickPaneButton ("Calc Velo"); }
    void sortByLoudness() { clickPaneButton ("Sort by PWR"); }
    void clearAllCells() { clickPaneButton ("Clear All Cells"); }

    void clickPaneButton (const juce::String& which)
    {
        auto* cellPane = shownPane();
        if (cellPane == nullptr)
            return;
        log ("\"" + which + "\" on slot " + juce::String (cellPane->getArticulationIndex()));
        if (which == "Calc Velo")
            click (cellPane->getCalcVeloButton());
        else if (which == "Sort by PWR")
            click (cellPane->getSortButton());
        else
            click (cellPane->getClearAllButton());
    }

    /** Another type in the selector; the question before the instrument is cleared is answered at random. */
    void changeType()
    {
        auto& selector = pane().getTypeSelector();
        // Any item may be picked, including the one already selected.
        const int index = r.nextInt (selector.getNumItems());
        log ("type -> " + selector.getItemText (index));
        selector.setSelectedItemIndex (index, juce::sendNotificationSync);
    }

    void undoOrRedo()
    {
        const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
        // Ctrl+Z half the time, Ctrl+Shift+Z a third, Ctrl+Y a sixth.
        const int which = r.nextInt (6);
        if (which < 3)
        {
            log ("Ctrl+Z");
            pressKey ('z', ctrl);
        }
        else if (which < 5)
        {
            log ("Ctrl+Shift+Z");
            pressKey ('z', ctrl.withFlags (juce::ModifierKeys::shiftModifier));
        }
        else
        {
            log ("Ctrl+Y");
            pressKey ('y', ctrl);
        }
        // Counted even when there was nothing to undo or redo.
        ++undoRedos;
    }

    /** "Save Project" or Ctrl+S; once the file is written, it is loaded into a second project
        that must equal the one in memory. */
    void saveAndCheck()
    {
        // Only three names, so saves often overwrite earlier files.
        const auto file = folder.getChildFile ("project" + juce::String (r.nextInt (3)) + ".zkprj");
        dialogs->nextSave = file;
        const auto messagesBefore = dialogs->messagesShown;
        // Ctrl+S writes to the project's own file when it has one, otherwise it asks as "Save Project".
        const bool inPlace = r.nextInt (3) == 0;
        // Without a project file, Ctrl+S asks through the chooser, which returns nextSave, that
        // is, file.
        const auto target = inPlace && pane().getProjectFile() != juce::File() ? pane().getProjectFile() : file;
        target.deleteFile(); // so that a file there afterwards is this save's
        if (inPlace)
        {
            log ("Ctrl+S (" + target.getFileName() + ")");
            pressKey ('s', juce::ModifierKeys (juce::ModifierKeys::commandModifier));
        }
        else
        {
            log ("Save Project as " + file.getFileName());
            click (buttonNamed ("Save Project"));
        }
        // No file, or a new message during the save, means cancelled or refused; neither is a
        // failure.
        if (! target.existsAsFile() || dialogs->messagesShown != messagesBefore)
            return; // cancelled or refused
        if (pane().getProjectFile() != target)
            fail ("the saved file " + target.getFileName() + " did not become the project's file");
        // A title ending in " *" marks unsaved changes.
        if (pane().projectTitle().endsWith (" *"))
            fail ("the project still shows unsaved changes right after its save");

        // The file is loaded into a fresh project with no owner and compared field by field
        // against the edited one.
        InstrumentProject reloaded (nullptr);
        const auto result = loadProjectFile (reloaded, target.getFullPathName());
        if (result.failed())
            fail ("the saved project did not load: " + result.getErrorMessage());
        if (! result.value.complete())
            fail ("the saved project loaded incompletely: " + result.value.describe().joinIntoString ("; "));
        const ReloadComparison comparison (project(), reloaded);
        if (! comparison.differences.isEmpty())
            fail ("the reloaded project differs from the one in memory:\n  "
                  + comparison.differences.joinIntoString ("\n  "));
        ++saves;
        say ("    reloaded " + target.getFileName() + ": equal (" + juce::String (project().countLoadedCells())
             + " loaded cells)");
    }

    void loadProject()
    {
        log ("Load Project");
        click (buttonNamed ("Load Project"));
        ++loads;
    }

    /** Names the instrument (the export refuses the default names), then "Save Instrument". */
    void exportInstrument()
    {
        // The default name is replaced first, and one time in four a new name is set anyway.
        if (project().instrumentName == InstrumentProject::defaultInstrumentName || r.nextInt (4) == 0)
            nameInstrument();
        // One of three instrument names, set as the chooser's answer.
        const auto file = folder.getChildFile ("instrument" + juce::String (r.nextInt (3)) + ".zkb");
        dialogs->nextSave = file;
        log ("Save Instrument as " + file.getFileName());
        click (buttonNamed ("Save Instrument"));
        ++exports;
    }

    void importInstrument()
    {
        log ("Load Instrumet");
        click (buttonNamed ("Load Instrumet"));
        ++imports;
    }

    /** The displayed names through their buttons and boxes: button, text, Return. */
    void nameInstrument()
    {
        // The library name is set one time in three, otherwise the instrument name.
        const bool library = r.nextInt (3) == 0;
        const juce::String name = (library ? "Lib " : "Kit ") + juce::String (r.nextInt (100));
        log (juce::String (library ? "library" : "instrument") + " name -> " + name);
        auto& box = library ? pane().getLibraryNameBox() : pane().getInstrumentNameBox();
        click (buttonNamed (library ? "Set Displayed Library Name" : "Set Displayed Instrument Name"));
        // When the button did not show the box, nothing is typed.
        if (! box.isVisible())
            return;
        box.getEditor().setText (name);
        box.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    void audition()
    {
        auto* cellPane = shownPane();
        if (cellPane == nullptr)
            return;
        auto& strip = cellPane->getAuditionPane();
        // A random height on the strip's middle line; jmax keeps nextInt's range at least 1 when
        // the strip has no height.
        const juce::Point<int> at (strip.getWidth() / 2, r.nextInt (juce::jmax (1, strip.getHeight())));
        log ("audition press at y " + juce::String (at.y));
        mouse->click (strip, at);
    }

    void playCell()
    {
        if (auto* cell = visibleCell())
        {
            log ("click " + describe (*cell));
            click (*cell);
        }
    }

    void clearCell()
    {
        if (auto* cell = visibleCell())
        {
            log ("right click " + describe (*cell));
            // A right-button click, the gesture logged as clearing the cell.
            mouse->click (*cell, cell->getLocalBounds().getCentre(), {}, false,
                          juce::ModifierKeys::rightButtonModifier);
        }
    }

    void changeTab()
    {
        auto& bar = pane().getArtEditor().getTabs().getTabbedButtonBar();
        if (bar.getNumTabs() == 0)
            return;
        const int index = r.nextInt (bar.getNumTabs());
        // Only a showing tab button is clicked.
        if (auto* button = bar.getTabButton (index); button != nullptr && button->isShowing())
        {
            log ("tab " + juce::String (index));
            click (*button);
        }
    }

    void toggleRoundRobins()
    {
        if (auto* cellPane = shownPane())
        {
            log ("RR button of slot " + juce::String (cellPane->getArticulationIndex()));
            click (cellPane->getAuditionPane().getRRButton());
        }
    }

    void previewInBrowser()
    {
        auto& list = pane().getBrowserPane().getBrowser().getFileListComponent();
        auto& contents = pane().getBrowserPane().getBrowser().getDirectoryContentsList();
        if (contents.isStillLoading() || contents.getNumFiles() == 0)
            return;
        const int index = r.nextInt (contents.getNumFiles());
        list.scrollToEnsureRowIsOnscreen (index);
        if (auto* row = list.getComponentForRowNumber (index); row != nullptr && row->isShowing())
        {
            log ("browser click on " + contents.getFile (index).getFileName());
            click (*row);
        }
    }
};
} // namespace

int main (int argc, char** argv)
{
    // The mask keeps the seed non-negative and short enough to retype for --seed.
    juce::int64 seed = juce::Random().nextInt64() & 0x7fffffffffffLL;
    double seconds = 60.0;
    // Options are read in pairs; an unknown option prints usage and exits with 2, and a final
    // option without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);
        if (option == "--seed")
            seed = value.getLargeIntValue();
        else if (option == "--seconds")
            seconds = juce::jmax (0.1, value.getDoubleValue());
        else
        {
            std::printf ("usage: padsmith_random_session [--seed N] [--seconds S]\n");
            return 2;
        }
    }
    seedUsed = seed;
    say ("random session: seed " + juce::String (seed) + ", " + juce::String (seconds, 1) + " s (replay with --seed "
         + juce::String (seed) + ")");

    int exitCode = 0;
    juce::ScopedJuceInitialiser_GUI juceInit;
    // After the message loop exists, whose event loop then listens to the display connection.
    WindowManagerAtoms::createBeforeFirstWindow();
    // The main component reads and writes its settings file, and keeps its recovery copies
    // beside it: never the user's own, nor those of another run.
    const auto settingsFolder = juce::File::createTempFile ("padsmith-session-settings");
    settingsFolder.createDirectory();
    const auto settings = settingsFolder.getChildFile ("settings.ini");
    {
        // The inner scope destroys the session before the settings file is restored and its folder
        // deleted.
        const ScopedPreferencesFile scopedSettings (settings);
        Session session (seed, seconds);
        exitCode = session.run();
    }
    settingsFolder.deleteRecursively();
    return exitCode;
}
