#pragma once

#include "TestSupport.h"
#include "device/InstrumentFileWriter.h"
#include "format/ChecksumTrailer.h"
#include "format/KeyValueStorage.h"
#include "intake/SampleIntake.h"
#include <gtest/gtest.h>

/** Helpers shared by the instrument file tests (writer, reader, tool and editor flows). */
namespace instrumenttest
{
/** Fills one cell with the given interleaved samples. */
inline void fill (InstrumentProject& project, int art, int layer, int rr, const std::vector<float>& samples,
                  bool stereo = false)
{
    loadWaveData (*project.articulations[(size_t) art]->cell (layer, rr), samples.data(), stereo, (int) samples.size(),
                  0);
}

/** A short mono ramp starting at `first` that tells the waves apart after a round trip. */
inline std::vector<float> marker (float first, int n = 100)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = first * (1.0f - (float) i / (float) n);
    return v;
}

/** A project of the given type with its articulations named and sized, and both names changed. */
inline std::unique_ptr<InstrumentProject> makeProject (int typeIndex)
{
    auto project = std::make_unique<InstrumentProject> (nullptr);
    project->setInstrumentType (project->catalogue[(size_t) typeIndex]);
    project->instrumentName = "Test Kit";
    project->libraryName = "Test Library";
    return project;
}

inline void shape (InstrumentProject& project, int art, int layers, int rrs)
{
    auto& a = *project.articulations[(size_t) art];
    a.setLayerCount (layers);
    a.setRoundRobinCount (rrs);
}

inline juce::File exportTo (InstrumentProject& project, const juce::File& path)
{
    const auto exported = InstrumentFileWriter::exportInstrument (project, path, project.currentType());
    EXPECT_TRUE (exported.wasOk()) << exported.getErrorMessage();
    return InstrumentFileWriter::instrumentFileFor (path);
}

inline std::unique_ptr<KeyValueStorage> readHead (const juce::File& f)
{
    auto s = std::make_unique<KeyValueStorage>();
    const auto read = s->readFromFile (f);
    EXPECT_TRUE (read.wasOk()) << read.getErrorMessage();
    return s;
}

inline int32_t intOf (const KeyValueStorage& s, const char* key)
{
    int32_t v = -999;
    EXPECT_TRUE (s.getInt (key, v)) << key;
    return v;
}

inline float floatOf (const KeyValueStorage& s, const char* key)
{
    float v = -999.0f;
    EXPECT_TRUE (s.getFloat (key, v)) << key;
    return v;
}

inline bool boolOf (const KeyValueStorage& s, const char* key)
{
    bool v = false;
    EXPECT_TRUE (s.bools.count (key) == 1) << key;
    s.getBool (key, v);
    return v;
}

inline std::string stringOf (const KeyValueStorage& s, const char* key)
{
    CEString v ("<absent>");
    EXPECT_TRUE (s.getString (key, v)) << key;
    return v.text();
}

inline std::vector<int32_t> intsOf (const KeyValueStorage& s, const char* key)
{
    const auto* v = s.findIntArray (key);
    EXPECT_NE (v, nullptr) << key;
    return v != nullptr ? *v : std::vector<int32_t>();
}

inline std::vector<float> floatsOf (const KeyValueStorage& s, const char* key)
{
    const auto* v = s.findFloatArray (key);
    EXPECT_NE (v, nullptr) << key;
    return v != nullptr ? *v : std::vector<float>();
}

/** The float whose bits are given, for values derived outside this code. */
inline float bitsToFloat (uint32_t bits)
{
    float f;
    std::memcpy (&f, &bits, 4);
    return f;
}

/** Rewrites an instrument file with a changed head, keeping its sample data area and trailer
    bytes (data offsets count from the end of the head, so they stay valid). */
template <typename Mutate>
void rewriteHead (const juce::File& source, const juce::File& target, Mutate mutate)
{
    auto head = readHead (source);
    juce::MemoryBlock bytes;
    source.loadFileAsData (bytes);
    mutate (*head);
    juce::MemoryOutputStream out;
    EXPECT_EQ (head->writeToStream (out).getErrorMessage(), juce::String());
    out.write (static_cast<const char*> (bytes.getData()) + head->dataEnd, bytes.getSize() - (size_t) head->dataEnd);
    target.replaceWithData (out.getData(), out.getDataSize());
}

/** An instrument file that says Kick (a budget of 64 cells) but holds 66 waves in its first
    articulation, "Snare Center": 6 layers x 11 round robins. Its checksum trailer matches. */
inline juce::File writeCrowdedKick (const juce::File& folder)
{
    auto source = makeProject (1);
    shape (*source, 0, 6, 11);
    for (int k = 0; k < 66; ++k)
        fill (*source, 0, k / 11, k % 11, marker (0.005f * (float) (k + 1), 10));
    const auto snare = exportTo (*source, folder.getChildFile ("crowded snare.zkb"));
    const auto kick = folder.getChildFile ("crowded kick.zkb");
    rewriteHead (snare, kick, [] (KeyValueStorage& s) { s.setString ("INST0instyp", "Kick"); });

    // Sealed again over the changed head.
    juce::MemoryBlock bytes;
    kick.loadFileAsData (bytes);
    bytes.setSize (bytes.getSize() - (size_t) ChecksumTrailer::trailerBytes);
    kick.replaceWithData (bytes.getData(), bytes.getSize());
    EXPECT_TRUE (ChecksumTrailer::appendChecksumTrailer (kick));
    return kick;
}
} // namespace instrumenttest
