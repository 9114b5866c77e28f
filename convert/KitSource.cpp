/*
 * Opens a conversion source from a path. A folder must hold drumkit.xml; an .sfz file goes to
 * SfzReader, and any other .xml file is loaded and parsed by HydrogenKitReader. Each failure comes
 * back as one line of text in the result's error. It also finds an instrument from text and lists
 * an instrument's sample rates.
 */
#include "convert/KitSource.h"
#include "kits/HydrogenKitReader.h"
#include "convert/SampleConversion.h"
#include "kits/SfzReader.h"

bool KitSource::isSourceFile (const juce::File& file)
{
    return file.getFileName().equalsIgnoreCase ("drumkit.xml") || file.hasFileExtension ("sfz");
}

SourceReadResult KitSource::read (const juce::File& source)
{
    SourceReadResult result;
    auto file = source;
    if (source.isDirectory())
    {
        file = source.getChildFile ("drumkit.xml");
        if (! file.existsAsFile())
        {
            result.error = source.getFullPathName() + ": no drumkit.xml in this folder";
            return result;
        }
    }
    if (! file.existsAsFile())
    {
        result.error = file.getFullPathName() + ": no such file";
        return result;
    }

    // The .sfz check comes first; after it, any file ending in .xml goes to the Hydrogen reader,
    // whatever its name.
    if (file.hasFileExtension ("sfz"))
        return SfzReader::read (file);

    if (! file.hasFileExtension ("xml"))
    {
        result.error = file.getFullPathName() + ": neither a Hydrogen drumkit.xml nor an .sfz file";
        return result;
    }

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
    {
        result.error = file.getFullPathName() + ": cannot be read";
        return result;
    }
    return HydrogenKitReader::read (static_cast<const char*> (bytes.getData()), bytes.getSize(),
                                    file.getParentDirectory(), file.getFileName());
}

int KitSource::findInstrument (const SourceKit& kit, const juce::String& text)
{
    const auto wanted = text.trim();
    const int key = SfzReader::keyNumber (wanted);
    for (int i = 0; i < (int) kit.instruments.size(); ++i)
    {
        const auto& instrument = kit.instruments[(size_t) i];
        // Instruments with a negative lowKey are never matched by key.
        const bool byKey = instrument.lowKey >= 0 && key >= instrument.lowKey && key <= instrument.highKey;
        // The first pass, by key or label, comes before any name match, so a label match beats a
        // name match earlier in the list.
        if (byKey || instrument.label == wanted)
            return i;
    }
    for (int i = 0; i < (int) kit.instruments.size(); ++i)
        if (kit.instruments[(size_t) i].name.equalsIgnoreCase (wanted))
            return i;
    return -1;
}

juce::Array<double> KitSource::sampleRates (const SourceInstrument& instrument)
{
    juce::Array<double> rates;
    for (const auto& layer : instrument.layers)
        for (const auto& s : layer.samples)
        {
            // A rate of 0 means the header could not be read, and that file is skipped.
            const double rate = SampleConversion::sampleRateOf (s.file);
            if (rate > 0.0)
                rates.addIfNotAlreadyThere (rate);
        }
    // Exact duplicates are dropped, then the rates are sorted: 48000, 44100, 48000 gives {44100,
    // 48000}.
    rates.sort();
    return rates;
}
