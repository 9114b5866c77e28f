#pragma once

#include "tools/Console.h"

/** padsmith-cli export PROJECT.zkprj OUT.zkb: loads the project as the editor does (a project
    the editor cannot load, e.g. of an unknown instrument type, fails), refuses it with the
    editor's texts when its samples mix mono and stereo, its names are still the defaults or it
    uses more cells than its type's budget, and writes the instrument file (named by the editor's rule: OUT without its
    extension and a trailing ".zkprj", plus ".zkb"). Samples the project names but that could
    not be loaded are listed on stderr; the instrument is written without them. */
class ExportCommand final
{
public:
    static constexpr const char* synopsis = "padsmith-cli export PROJECT.zkprj OUT.zkb";

    static int run (const juce::StringArray& args, Console& console);
};
