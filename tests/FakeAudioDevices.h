#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

namespace testsupport
{
/** An output device that opens without hardware and never calls back. Each open adds the
    device's name to the open log, when there is one. */
class FakeAudioDevice final : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const juce::String& deviceName, const juce::String& deviceTypeName,
                     juce::StringArray* openLogToUse = nullptr)
        : juce::AudioIODevice (deviceName, deviceTypeName),
          openLog (openLogToUse)
    {
    }

    juce::StringArray getOutputChannelNames() override { return { "Left", "Right" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outputs, double rate, int bufferSize) override
    {
        if (openLog != nullptr)
            openLog->add (getName());
        opened = true;
        activeOutputs = outputs;
        sampleRate = rate > 0 ? rate : 44100.0;
        bufferSamples = bufferSize > 0 ? bufferSize : 512;
        return {};
    }

    void close() override { opened = false; }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* cb) override
    {
        callback = cb;
        if (callback != nullptr)
            callback->audioDeviceAboutToStart (this);
    }
    void stop() override
    {
        if (callback != nullptr)
            callback->audioDeviceStopped();
        callback = nullptr;
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSamples; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 24; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    juce::StringArray* openLog;
    bool opened = false;
    juce::BigInteger activeOutputs;
    double sampleRate = 44100.0;
    int bufferSamples = 512;
    juce::AudioIODeviceCallback* callback = nullptr;
};

/** A device type with the named output devices; the first one is the default. Added to a device
    manager before it is initialised, it is the only type the manager knows. Its devices note
    every open in the given log (which must outlive them). */
class FakeAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType (juce::StringArray deviceNames, const juce::String& deviceTypeName = "Test Devices",
                                  juce::StringArray* openLogToUse = nullptr)
        : juce::AudioIODeviceType (deviceTypeName),
          names (std::move (deviceNames)),
          openLog (openLogToUse)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override
    {
        return wantInputNames ? juce::StringArray() : names;
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool asInput) const override
    {
        return d == nullptr || asInput ? -1 : names.indexOf (d->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String&) override
    {
        return names.contains (outputName) ? new FakeAudioDevice (outputName, getTypeName(), openLog) : nullptr;
    }

private:
    juce::StringArray names;
    juce::StringArray* openLog;
};
} // namespace testsupport
