#pragma once

#include "device/DeviceInstrument.h"
#include "format/KeyValueStorage.h"
#include "model/InstrumentProject.h"

/** Writes the project as one instrument file for the module: the key-value head, the sample
    data area and the checksum trailer. */
namespace InstrumentFileWriter
{
/** The most 8-bit characters of a name in the head: as many as its storage can read back. */
constexpr int maxNameBytes = KeyValueStorage::maxTextChars;

/** Puts every key of the instrument's head into the storage. The waves' preload counts must
    be known (they are set while the sample data area is written). Fails, saying why, when the
    head cannot describe the instrument. */
juce::Result fillStorage (const DeviceInstrument& instrument, KeyValueStorage& storage);

/** The instrument file for an export path: its folder, its name without extension, and ".zkb". */
juce::File instrumentFileFor (const juce::File& exportPath);

/** Exports the project. The file is written under a temporary name in the target folder and
    renamed into place only when complete, so an existing instrument is never left half
    written; no other file is made. The samples are read from the cells twice: once for the
    head's figures, once while the sample data area is written. Fails, saying why, when the
    project cannot be exported or any file operation fails. */
juce::Result exportInstrument (InstrumentProject& project, const juce::File& exportPath,
                               const InstrumentTypeInfo& type);
} // namespace InstrumentFileWriter
