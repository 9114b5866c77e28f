// Audio stress run for the thread sanitizer: while a second thread keeps calling the main
// component's audio callback and a third one feeds MIDI note-ons (and note-offs) into its
// collector as a MIDI input does, the message thread plays, stops, loads, clears and exchanges
// cells, changes the counts, the layer velocities, the shown articulation, "RR", the
// instrument type and the volume, flashes the notes the audio thread played, previews files,
// exports, imports and saves instruments, and loads a project of small WAV files, whose
// samples the project loader decodes on several threads; meanwhile the recovery copy of the
// project is written again and again on its writer's thread.
// Usage: padsmith_audio_stress [seconds]   (exit code 0 = no fault found)
#include "../TestSupport.h"
#include "app/MainComponent.h"
#include "device/InstrumentFileReader.h"
#include "device/InstrumentFileWriter.h"
#include "intake/SampleIntake.h"
#include "model/LivePlayer.h"
#include "project/ProjectFile.h"
#include "project/SampleDecodeQueue.h"
#include "settings/Preferences.h"
#include "ui/CArtEditorPane.h"
#include "ui/CAuditionPane.h"
#include "ui/CEditorPane.h"
#include "ui/CWaveCellPane.h"
#include "ui/RecoveryKeeper.h"
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

namespace
{
std::vector<float> noise (juce::Random& r, int frames, int channels)
{
    std::vector<float> v ((size_t) (frames * channels));
    for (auto& x : v)
        x = r.nextFloat() - 0.5f;
    return v;
}

/** Writes a short noise file for the preview cell to read. */
juce::File writeNoiseFile (const juce::File& file, juce::Random& r, int frames, int channels)
{
    testsupport::writeAudioFile (file, noise (r, frames, channels), channels);
    return file;
}

/** A Snare project of two articulations, 3 layers x 4 round robins each, every cell a short
    WAV file of its own in the folder. Returns the project file, or an empty File on failure. */
juce::File writeSmallProject (const juce::File& folder, juce::Random& r)
{
    InstrumentProject project (nullptr);
    project.setInstrumentType (project.catalogue[1]);
    project.articulationCount = 2;
    for (int a = 0; a < 2; ++a)
    {
        auto& slot = *project.articulations[(size_t) a];
        slot.setLayerCount (3);
        slot.setRoundRobinCount (4);
        for (int l = 0; l < 3; ++l)
            for (int k = 0; k < 4; ++k)
            {
                const auto file =
                    writeNoiseFile (folder.getChildFile ("samples/a" + juce::String (a) + "l" + juce::String (l) + "r"
                                                         + juce::String (k) + ".wav"),
                                    r, 500 + r.nextInt (2500), 1 + (a + l + k) % 2);
                if (loadFileIntoCell (*slot.cell (l, k), file.getFullPathName()).failed())
                    return {};
            }
    }
    const auto projectFile = folder.getChildFile ("kit.zkprj");
    return saveProjectFile (project, projectFile.getFullPathName()).wasOk() ? projectFile : juce::File();
}

struct Counters
{
    int plays = 0, stops = 0, loads = 0, clears = 0, swaps = 0, counts = 0, types = 0, previews = 0, volumes = 0,
        projectLoads = 0, instrumentTrips = 0, velocities = 0, tabs = 0, roundRobins = 0, notesShown = 0, undoRedos = 0,
        recoveryCopies = 0;
};
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? juce::jmax (0.1, std::atof (argv[1])) : 4.0;
    juce::ScopedJuceInitialiser_GUI juceInit;
    // The main component reads and writes its settings file (the stress changes the volume) and
    // keeps its recovery copies beside it: never the user's own, nor those of another run.
    const auto settingsFolder = juce::File::createTempFile ("padsmith-stress-settings");
    settingsFolder.createDirectory();
    const auto settings = settingsFolder.getChildFile ("settings.ini");
    const ScopedPreferencesFile scopedSettings (settings);

    int exitCode = 0;
    {
        MainComponent main;
        main.shutdownAudio(); // the stress thread below is the only audio thread
        auto& project = *main.getProject();
        project.setInstrumentType (project.catalogue[1]); // six articulations in use
        for (int s = 0; s < 8; ++s)
        {
            project.articulations[(size_t) s]->setLayerCount (4);
            project.articulations[(size_t) s]->setRoundRobinCount (4);
        }

        std::atomic<bool> stop { false };
        std::atomic<long> blocks { 0 }, notesSent { 0 };
        std::atomic<bool> badOutput { false };

        std::thread audio ([&] {
            juce::AudioBuffer<float> buffer (2, 256);
            int blockSize = 64;
            while (! stop.load())
            {
                blockSize = blockSize == 256 ? 64 : blockSize * 2; // changing block sizes, one start offset
                main.getNextAudioBlock (juce::AudioSourceChannelInfo (&buffer, 256 - blockSize, blockSize));
                for (int ch = 0; ch < 2; ++ch)
                    for (int k = 256 - blockSize; k < 256; ++k)
                        if (! std::isfinite (buffer.getSample (ch, k)))
                            badOutput = true;
                ++blocks;
            }
        });

        // A MIDI input: note-ons of every velocity on any channel, note-offs and velocity 0
        // note-ons in between, a few hundred a second.
        std::thread midi ([&] {
            juce::Random m (77);
            while (! stop.load())
            {
                const int channel = 1 + m.nextInt (16);
                const auto velocity = (juce::uint8) m.nextInt (128);
                auto message = m.nextInt (4) == 0 ? juce::MidiMessage::noteOff (channel, 38)
                                                  : juce::MidiMessage::noteOn (channel, 36 + m.nextInt (12), velocity);
                main.getMidiCollector().addMessageToQueue (
                    message.withTimeStamp (juce::Time::getMillisecondCounterHiRes() * 0.001));
                ++notesSent;
                std::this_thread::sleep_for (std::chrono::microseconds (500 + m.nextInt (2500)));
            }
        });

        juce::Random r (1234);
        Counters n;
        auto& artEditor = main.getEditorPane()->getArtEditor();
        const auto folder = juce::File::createTempFile ("padsmith-stress");
        folder.createDirectory();
        const juce::File previews[] = { writeNoiseFile (folder.getChildFile ("mono.wav"), r, 3000, 1),
                                        writeNoiseFile (folder.getChildFile ("stereo.wav"), r, 2000, 2) };
        folder.getChildFile ("samples").createDirectory();
        const auto projectFile = writeSmallProject (folder, r);
        if (projectFile == juce::File())
        {
            std::printf ("FAILED: the stress project could not be written\n");
            exitCode = 1;
        }
        auto& editor = *main.getEditorPane();
        editor.keepRecoveryCopies (folder.getChildFile ("recovery"));
        auto& recovery = *editor.getRecoveryKeeper();
        double nextRecoveryCopy = juce::Time::getMillisecondCounterHiRes() + 100.0;
        bool projectLoadFailed = false;
        const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
        int step = 0;
        double nextTypeChange = juce::Time::getMillisecondCounterHiRes() + 500.0;
        double nextProjectLoad = juce::Time::getMillisecondCounterHiRes() + 200.0;
        double nextInstrumentTrip = juce::Time::getMillisecondCounterHiRes() + 300.0;
        bool instrumentTripFailed = false;
        // On a slow machine the run goes on (up to four times as long) until each of the rare
        // heavy actions has run once.
        const auto latestEnd = juce::Time::getMillisecondCounterHiRes() + 4.0 * seconds * 1000.0;
        const auto heavyActionsRan = [&] {
            return n.types > 0 && n.instrumentTrips > 0 && (n.projectLoads > 0 || projectFile == juce::File());
        };
        while (juce::Time::getMillisecondCounterHiRes() < end
               || (! heavyActionsRan() && juce::Time::getMillisecondCounterHiRes() < latestEnd))
        {
            const int slotIndex = r.nextInt (8);
            auto& slot = *project.articulations[(size_t) slotIndex];
            auto& cell = *slot.cell (r.nextInt (6), r.nextInt (6)); // inside and just outside the counts
            auto& history = project.history;
            // Some edits are recorded as undo steps (recording compares the whole project
            // before and after, which is slow under the sanitizer), the others made directly.
            const bool recorded = r.nextInt (8) == 0;
            const auto edit = [&] (const std::function<void()>& change) {
                if (recorded)
                    history.perform (slotIndex, change);
                else
                    change();
            };

            switch (r.nextInt (24))
            {
                case 0:
                case 1:
                case 2:
                case 3:
                case 4:
                    cell.play (r.nextFloat());
                    ++n.plays;
                    break;
                case 5:
                    cell.stop();
                    ++n.stops;
                    break;
                case 6:
                case 7:
                case 8:
                {
                    // Decoded outside the lock and swapped in under it, as an instrument import does.
                    const bool stereo = r.nextBool();
                    const auto data = noise (r, 200 + r.nextInt (3000), stereo ? 2 : 1);
                    const float gain = 0.5f + r.nextFloat();
                    edit ([&] {
                        loadWaveData (cell, data.data(), stereo, (int) data.size(), n.loads);
                        const WaveCellData::ScopedLock sl (cell.lock);
                        cell.gain = gain;
                    });
                    ++n.loads;
                    break;
                }
                case 9:
                    edit ([&] { cell.clearCell(); });
                    ++n.clears;
                    break;
                case 10:
                case 11:
                case 12:
                {
                    const int from = r.nextInt (36), to = r.nextInt (36);
                    edit ([&] { slot.swapCells (from / 6, from % 6, to / 6, to % 6); });
                    ++n.swaps;
                }
                break;
                case 13:
                case 14:
                {
                    const bool layers = r.nextBool();
                    const int count = r.nextInt (7);
                    edit ([&] {
                        if (layers)
                            slot.setLayerCount (count);
                        else
                            slot.setRoundRobinCount (count);
                    });
                    ++n.counts;
                }
                break;
                case 15:
                {
                    // On a slow machine all three of these are due at every visit: the project
                    // load then takes its turn once the other two have run more often.
                    const bool loadsTurn = projectFile != juce::File()
                                           && juce::Time::getMillisecondCounterHiRes() > nextProjectLoad
                                           && n.projectLoads < juce::jmin (n.types, n.instrumentTrips);
                    // Choosing a type empties every cell of the used slots, so it runs about once a second.
                    if (! loadsTurn && juce::Time::getMillisecondCounterHiRes() > nextTypeChange)
                    {
                        project.setInstrumentType (project.catalogue[(size_t) r.nextInt (6)]);
                        nextTypeChange = juce::Time::getMillisecondCounterHiRes() + 1000.0;
                        ++n.types;
                    }
                    else if (! loadsTurn && juce::Time::getMillisecondCounterHiRes() > nextInstrumentTrip)
                    {
                        // export (worker threads read the cells under their locks), import
                        // (decoded on worker threads, swapped into the cells here) and save
                        // (worker threads write the imported waves), all while the audio plays
                        project.instrumentName = "Stress Kit";
                        project.libraryName = "Stress";
                        const auto zkb = folder.getChildFile ("trip.zkb");
                        if (InstrumentFileWriter::exportInstrument (project, zkb, project.currentType()).wasOk())
                        {
                            auto back = InstrumentFileReader::importInstrument (project, zkb).getResult();
                            if (back.wasOk())
                                back = saveProjectFile (project, folder.getChildFile ("trip.zkprj").getFullPathName());
                            if (back.failed())
                            {
                                std::printf ("FAILED: the exported instrument did not come back: %s\n",
                                             back.getErrorMessage().toRawUTF8());
                                instrumentTripFailed = true;
                            }
                            ++n.instrumentTrips;
                        }
                        nextInstrumentTrip = juce::Time::getMillisecondCounterHiRes() + 400.0;
                    }
                    else if (projectFile != juce::File() && juce::Time::getMillisecondCounterHiRes() > nextProjectLoad)
                    {
                        // replaces every cell while the audio thread plays them; the samples
                        // are decoded by the loader's worker threads and the message thread
                        const auto result = loadProjectFile (project, projectFile.getFullPathName());
                        if (result.failed() || ! result.value.complete())
                        {
                            const auto problems = result.failed() ? result.getErrorMessage()
                                                                  : result.value.describe().joinIntoString ("; ");
                            std::printf ("FAILED: the stress project did not load completely: %s\n",
                                         problems.toRawUTF8());
                            projectLoadFailed = true;
                        }
                        nextProjectLoad = juce::Time::getMillisecondCounterHiRes() + 250.0;
                        ++n.projectLoads;
                    }
                    break;
                }
                case 20:
                {
                    // A layer's upper velocity and with it the edge volumes the notes play at.
                    const int layer = r.nextInt (6), velocity = 1 + r.nextInt (127);
                    edit ([&] { project.setLayerVelocity (slotIndex, layer, velocity); });
                    ++n.velocities;
                    break;
                }
                case 21:
                    // Another tab (the articulations in use) or another slot for the notes.
                    if (r.nextBool() && artEditor.getTabs().getNumTabs() > 0)
                        artEditor.getTabs().setCurrentTabIndex (r.nextInt (artEditor.getTabs().getNumTabs()));
                    else
                        project.getLivePlayer().setShownArticulation (r.nextInt (8));
                    ++n.tabs;
                    break;
                case 22:
                    artEditor.getCellPane (r.nextInt (8))
                        .getAuditionPane()
                        .getRRButton()
                        .setToggleState (r.nextBool(), juce::sendNotificationSync);
                    ++n.roundRobins;
                    break;
                case 23:
                    n.notesShown += main.showPlayedNotes();
                    // The copy's files are written on the keeper's thread from the shared samples.
                    if (juce::Time::getMillisecondCounterHiRes() > nextRecoveryCopy)
                    {
                        recovery.writeSoon();
                        ++n.recoveryCopies;
                        nextRecoveryCopy = juce::Time::getMillisecondCounterHiRes() + 150.0;
                    }
                    break;
                case 18:
                case 19:
                    // Steps taken back and made again put earlier samples back while they play.
                    if (r.nextInt (3) > 0 ? history.undo() >= 0 : history.redo() >= 0)
                        ++n.undoRedos;
                    break;
                case 16:
                case 17:
                    // Alternating files, so every preview reads and swaps in a new sample.
                    previewFile (project, previews[n.previews % 2].getFullPathName());
                    ++n.previews;
                    break;
                default:
                    main.setListeningVolume (-110.0f + 116.0f * r.nextFloat());
                    ++n.volumes;
                    break;
            }

            if (++step % 64 == 0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (1); // the async repaints
        }

        recovery.waitUntilIdle();
        const auto recoveryWritten = recovery.getLastResult();
        stop = true;
        audio.join();
        midi.join();
        n.notesShown += main.showPlayedNotes();
        // Nothing left unsaved, so that the editor writes no copy into the folder at its end.
        project.history.clear();
        folder.deleteRecursively();

        std::printf (
            "%.1f s: %ld audio blocks; %d plays, %d stops, %d loads, %d clears, %d swaps, "
            "%d count changes, %d velocity changes, %d steps undone or redone, %d type changes, %d previews, %d volume changes, "
            "%d project loads (decoding on the message thread and %d worker thread(s)), "
            "%d instrument exports, imports and saves; "
            "%ld MIDI messages sent, %d tab changes, %d RR changes, %d played notes flashed, %d recovery copies\n",
            seconds, blocks.load(), n.plays, n.stops, n.loads, n.clears, n.swaps, n.counts, n.velocities, n.undoRedos,
            n.types, n.previews, n.volumes, n.projectLoads, SampleDecodeQueue::defaultWorkerThreads(),
            n.instrumentTrips, notesSent.load(), n.tabs, n.roundRobins, n.notesShown, n.recoveryCopies);

        if (badOutput)
        {
            std::printf ("FAILED: the mix produced a value that is not finite\n");
            exitCode = 1;
        }
        if (instrumentTripFailed || n.instrumentTrips == 0)
        {
            std::printf ("FAILED: the instrument round trips did not run as planned\n");
            exitCode = 1;
        }
        if (projectLoadFailed || n.projectLoads == 0)
        {
            std::printf ("FAILED: the project loads did not run as planned\n");
            exitCode = 1;
        }
        if (n.recoveryCopies == 0 || recoveryWritten.failed())
        {
            std::printf ("FAILED: the recovery copies were not written: %s\n",
                         recoveryWritten.getErrorMessage().toRawUTF8());
            exitCode = 1;
        }
        if (n.undoRedos == 0)
        {
            std::printf ("FAILED: no step was undone or redone\n");
            exitCode = 1;
        }
        if (n.notesShown == 0)
        {
            std::printf ("FAILED: no MIDI note played\n");
            exitCode = 1;
        }
        if (blocks.load() < 100)
        {
            std::printf ("FAILED: the audio thread barely ran\n");
            exitCode = 1;
        }
    }
    settingsFolder.deleteRecursively();
    return exitCode;
}
