/*
 * Checks that the test helpers write a stereo WAV file that JUCE's basic formats read back with
 * 100 frames in 2 channels.
 */
#include <gtest/gtest.h>
#include "TestSupport.h"

TEST (TestSupport, WritesAReadableWaveFile)
{
    testsupport::TempFolder tmp;
    auto f = tmp.file ("a.wav");
    ASSERT_TRUE (testsupport::writeAudioFile (f, testsupport::makeSine (100, 2, 0.5f, 440.0), 2));
    juce::AudioFormatManager fm;
    fm.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> r (fm.createReaderFor (f));
    ASSERT_NE (r, nullptr);
    EXPECT_EQ (r->lengthInSamples, 100);
    EXPECT_EQ (r->numChannels, 2u);
}
