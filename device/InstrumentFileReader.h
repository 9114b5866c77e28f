#pragma once

#include "base/ValueOrError.h"
#include "device/DeviceInstrument.h"
#include "format/ChecksumTrailer.h"
#include "format/KeyValueStorage.h"
#include "model/InstrumentProject.h"
#include <functional>

/** Reads instrument files written by this editor back into a device instrument and from there
    into the project. Reading never trusts the file: every count, offset, length and block
    header is checked before it is used, and the project is touched only after the whole file
    has been read successfully. */
namespace InstrumentFileReader
{
/** What a successful read found besides the instrument itself. */
struct ReadReport
{
    /** Where the sample data area begins. */
    int64_t dataEnd = 0;
    int64_t fileSize = 0;
    /** The checksum trailer; a mismatch does not refuse the file. */
    ChecksumTrailer::Status trailer = ChecksumTrailer::Status::missing;
    /** One line for every wave of an imported file that found no cell (the type's cell budget
        was used up, or the file holds no data for it); empty when every wave was placed. */
    juce::StringArray leftOut;
};

/** Largest picture the import accepts, in pixels per side. */
constexpr int maxPictureSide = 4096;

/** Reads an instrument file (head, then every wave decoded) into a fresh device instrument;
    the error says why the file was refused. */
ValueOrError<ReadReport> readInstrument (const juce::File& file, DeviceInstrument& instrument);

/** The same from a stream that can seek (the whole stream is the file). */
ValueOrError<ReadReport> readInstrument (juce::InputStream& in, DeviceInstrument& instrument);

/** Fails, saying why, when a successfully read instrument does not fit the project (more
    articulations than the project's slots). */
juce::Result checkConvertible (const DeviceInstrument& instrument);

/** Replaces names, type, picture and articulations of the project by the instrument's, placing
    every wave in the cells of its layer as "ZKB wave 1", "ZKB wave 2", ... in the order
    articulation, layer, round robin. The project should have been reset before. Returns one
    line, naming the wave, its place and the reason, for every wave left out. */
juce::StringArray convertToProject (const DeviceInstrument& instrument, InstrumentProject& project);

/** Reads the file and, when it is accepted and fits, resets the project and converts the
    instrument into it; the report's leftOut lists the waves that found no cell. A refused file
    leaves the project exactly as it was. The file is checked whole first; then the waves are
    decoded and analysed on the other cores, a few ahead of the cell being filled, and handed to
    their cells without a copy. Each cell that took a wave is passed to `placed` (when given)
    right after, before the next wave is placed. Without checkTrailer the checksum is not
    computed and the report's trailer stays "missing" (for callers that check it themselves, at
    the same time). */
ValueOrError<ReadReport> importInstrument (InstrumentProject& project, const juce::File& file, bool checkTrailer = true,
                                           const std::function<void (WaveCellData&)>& placed = {});
} // namespace InstrumentFileReader
