#pragma once

#include <juce_core/juce_core.h>

/** Name rules shared by the editor's file choosers and the command-line tool.
    `lastWorkPath` is the full path of the last project or instrument file the user chose. */
namespace workfiles
{
/** Where a chooser for an existing file starts: the last work file itself, or no particular
    place when there is none (empty or not a full path). */
juce::File lastWorkLocation (const juce::String& lastWorkPath);

/** The file a save chooser proposes: the last work file's folder and its name without the
    extension ("/work/kit1.zkprj" proposes "/work/kit1"); no particular place when there is none. */
juce::File proposedSaveFile (const juce::String& lastWorkPath);

/** The instrument file written for the file chosen in the export chooser: the chosen name
    without its extension, without a trailing ".zkprj", plus ".zkb", in the chosen folder.
    kit, kit.zkb, kit.zkprj and kit.zkprj.zkb all give kit.zkb; kit.v2.zkb stays kit.v2.zkb. */
juce::File instrumentExportFile (const juce::File& chosen);

/** A project file by its name: the extension ".zkprj", in any letter case. */
bool isProjectFile (const juce::File& file);

/** An instrument file by its name: the extension ".zkb", in any letter case. */
bool isInstrumentFile (const juce::File& file);
} // namespace workfiles
