#pragma once

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "intake/SampleIntake.h"
#include "look/CColourScheme.h"
#include "model/InstrumentProject.h"
#include "ui/CArtEditorPane.h"
#include "ui/CWaveCell.h"
#include "ui/CWaveCellPane.h"
#include <gtest/gtest.h>

namespace testsupport
{
/** A project, its colour scheme and a real articulation editor (sixteen wave cell panes) laid out
    at a usual size, with scripted dialogs and a folder of short sample files. */
class GridFixture : public ::testing::Test
{
protected:
    GridFixture()
    {
        editor = std::make_unique<CArtEditorPane> (&project, &scheme);
        editor->setSize (1000, 600);
    }

    ~GridFixture() override { editor.reset(); }

    /** Gives the slot the given grid and name, counts every slot up to it in, then rebuilds the tabs. */
    void setGrid (int slot, int layers, int roundRobins, const juce::String& name = "Art")
    {
        project.articulations[(size_t) slot]->name = name;
        project.articulationCount = juce::jmax (project.articulationCount, slot + 1);
        project.changeLayerCount (slot, layers);
        project.changeRoundRobinCount (slot, roundRobins);
        editor->rebuildTabs();
    }

    /** Writes a short 44.1 kHz mono hit and returns its full path. */
    juce::String makeFile (const juce::String& name, float peak = 0.5f, double rate = 44100.0)
    {
        const auto file = folder.file (name);
        const bool written =
            writeAudioFile (file, makeHit (8820, 1, peak, (juce::uint32) name.hashCode()), 1, rate, 16);
        EXPECT_TRUE (written);
        return file.getFullPathName();
    }

    juce::StringArray makeFiles (int count, const juce::String& prefix = "hit")
    {
        juce::StringArray paths;
        for (int i = 0; i < count; ++i)
            paths.add (makeFile (prefix + juce::String (i) + ".wav", 0.2f + 0.02f * (float) i));
        return paths;
    }

    /** A mouse event at a point of a component, with the given buttons held. */
    static juce::MouseEvent mouseAt (juce::Component& target, juce::Point<float> position,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &target, &target, now, position, now, 1, false);
    }

    ArticulationData& art (int slot = 0) { return *project.articulations[(size_t) slot]; }
    WaveCellData& data (int layer, int roundRobin, int slot = 0) { return *art (slot).cell (layer, roundRobin); }
    CWaveCellPane& pane (int slot = 0) { return editor->getCellPane (slot); }

    CWaveCell& cell (int layer, int roundRobin, int slot = 0)
    {
        auto* c = pane (slot).getCellComponent (layer, roundRobin);
        EXPECT_NE (c, nullptr);
        return *c;
    }

    /** The path held at a position, or "-" for an empty cell. */
    juce::String pathAt (int layer, int roundRobin, int slot = 0)
    {
        const auto& d = data (layer, roundRobin, slot);
        return d.isLoaded() ? d.filePath() : juce::String ("-");
    }

    ScriptedDialogs dialogs;
    TempFolder folder;
    CColourScheme scheme;
    InstrumentProject project { nullptr };
    std::unique_ptr<CArtEditorPane> editor;
};
} // namespace testsupport
