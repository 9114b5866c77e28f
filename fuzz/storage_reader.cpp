// The key-value storage reader. The first byte chooses the way in: 0 parses the rest as an
// uncompressed payload (reaching the section parser without valid zlib data), anything else
// reads the rest as a whole storage file (magic, version, size, zlib stream, payload).
#include "format/KeyValueStorage.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;

    KeyValueStorage storage;
    if (data[0] == 0)
    {
        storage.parsePayload (data + 1, size - 1);
    }
    else
    {
        juce::MemoryInputStream in (data + 1, size - 1, false);
        if (storage.readFromStream (in).wasOk())
        {
            if (storage.dataEnd < KeyValueStorage::headerBytes || storage.dataEnd > (int64_t) size - 1)
                __builtin_trap();

            // what was read must survive being written and read again
            juce::MemoryOutputStream out;
            if (storage.writeToStream (out).wasOk())
            {
                KeyValueStorage again;
                juce::MemoryInputStream back (out.getData(), out.getDataSize(), false);
                if (again.readFromStream (back).failed() || again.ints != storage.ints
                    || again.strings != storage.strings || again.intArrays != storage.intArrays
                    || again.blob != storage.blob)
                    __builtin_trap();
            }
        }
    }
    return 0;
}
