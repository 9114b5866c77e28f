/*
 * Holds the main editor of the instrument project. It builds the top panel of commands, name
 * boxes, type selector, volume knob and picture, with a browser pane beside it and the
 * articulation editor below. It opens and saves projects (.zkprj) and instrument files (.zkb), and
 * converts kit source files behind the progress panel. Each edit goes through
 * project->history.perform along with the shown tab index, so undo and redo can bring that tab
 * back. Each replacement of the project is announced to the recovery keeper first through
 * projectReplacing. Keyboard commands come from a constant table that the command-target overrides
 * search by id.
 */
#include "ui/CEditorPane.h"

#include "PadsmithBinaryData.h"
#include "convert/InstrumentConversion.h"
#include "convert/KitSource.h"
#include "device/ExportChecks.h"
#include "device/InstrumentFileReader.h"
#include "device/InstrumentFileWriter.h"
#include "dialogs/IUserDialogs.h"
#include "look/CColourScheme.h"
#include "model/InstrumentProject.h"
#include "project/ProjectFile.h"
#include "project/WorkFileNames.h"
#include "side/CBrowserPane.h"
#include "ui/CArtEditorPane.h"
#include "ui/IEditorHost.h"
#include "ui/RecoveryKeeper.h"

namespace
{
// Title of the message box shown when checkInstrumentExport refuses the instrument.
const juce::String exportErrorTitle ("Zelko Instrument Export Error");

/** Longest list of problems an error box shows before it only counts the rest. */
constexpr int maxListedProblems = 12;

// Lists at most maxListedProblems lines. For example, 15 problems show the first 12 and then "...
// and 3 more."
juce::String listProblems (const juce::StringArray& lines)
{
    juce::StringArray shown;
    for (int i = 0; i < juce::jmin (lines.size(), maxListedProblems); ++i)
        shown.add (lines[i]);
    if (lines.size() > maxListedProblems)
        shown.add ("... and " + juce::String (lines.size() - maxListedProblems) + " more.");
    return shown.joinIntoString ("\n");
}

/** A kit read for a conversion and the conversion of one of its instruments, kept together
    while the conversion runs behind the progress panel. */
struct KitConversion
{
    // kit is declared before conversion, so it is already moved in when conversion is built from
    // it. Reordering the members would hand conversion an unconstructed kit.
    KitConversion (SourceKit kitToConvert, int instrumentIndex)
        : kit (std::move (kitToConvert)),
          conversion (kit, instrumentIndex, ConversionOptions {})
    {
    }

    const SourceKit kit;
    InstrumentConversion conversion;
};

juce::Font paneFont()
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), 16.0f, juce::Font::bold);
}
} // namespace

CEditorPane::CEditorPane (InstrumentProject* projectToEdit, IEditorHost* editorHost, CColourScheme* scheme)
    : project (projectToEdit),
      host (editorHost),
      colourScheme (scheme)
{
    // Gives the volume knob's look-and-feel the colours of the same scheme as the rest of the
    // pane.
    knobLaf.colourScheme = colourScheme;
    volumeKnob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    volumeKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    logo = juce::Drawable::createFromImageData (PadsmithBinaryData::editor_logo_svg,
                                                (size_t) PadsmithBinaryData::editor_logo_svgSize);

    addCommandButton (saveProjectButton, [this] { saveProject(); });
    addCommandButton (loadProjectButton, [this] { loadProject(); });
    addCommandButton (saveInstrumentButton, [this] { saveInstrument(); });
    addCommandButton (loadInstrumentButton, [this] { loadInstrument(); });
    addCommandButton (newProjectButton, [this] { newProject(); });
    // The load buttons also offer a menu of recently used files of their kind.
    loadProjectButton.onMenuRequest = [this] { showRecentFilesMenu (RecentKind::projects, loadProjectButton); };
    loadInstrumentButton.onMenuRequest = [this] {
        showRecentFilesMenu (RecentKind::instruments, loadInstrumentButton);
    };
    recentProjects.setMaxNumberOfItems (maxRecentFiles);
    recentInstruments.setMaxNumberOfItems (maxRecentFiles);

    audioSettingsButton.onClick = [this] { audioSettingsToggled(); };
    audioSettingsButton.setClickingTogglesState (true);
    audioSettingsButton.setLookAndFeel (&colourScheme->getBtnLafSettings());
    addAndMakeVisible (audioSettingsButton);

    browserPane = std::make_unique<CBrowserPane> (colourScheme, project, this);
    addAndMakeVisible (*browserPane);
    addChildComponent (progressPanel);

    saveColourSchemeButton.onClick = [this] { saveColourScheme(); };
    loadColourSchemeButton.onClick = [this] { loadColourScheme(); };
    autoUpdateButton.onClick = [this] { autoUpdateToggled(); };
    autoUpdateButton.setClickingTogglesState (true);
    addAndMakeVisible (saveColourSchemeButton);
    addAndMakeVisible (loadColourSchemeButton);
    addAndMakeVisible (autoUpdateButton);

    addAndMakeVisible (typeSelector);
    // ComboBox ids must be non-zero, so catalogue index i becomes id i + 1. Entries without a type
    // name are skipped, so item positions can differ from catalogue positions.
    for (size_t i = 0; i < project->catalogue.size(); ++i)
        if (project->catalogue[i].typeName.isNotEmpty())
            typeSelector.addItem (project->catalogue[i].typeName, (int) i + 1);
    typeSelector.onChange = [this] { instrumentTypeChosen(); };
    // The first type is preselected without a notification, so the "Instrument Would Be Cleared"
    // question is not asked during construction.
    typeSelector.setSelectedItemIndex (0, juce::dontSendNotification);

    addCommandButton (setInstrumentNameButton, [this] { editName (instrumentNameBox, project->instrumentName); });
    addAndMakeVisible (instrumentNameBox);
    instrumentNameBox.setVisible (false);
    addAndMakeVisible (libraryNameBox);
    libraryNameBox.setVisible (false);
    addCommandButton (setLibraryNameButton, [this] { editName (libraryNameBox, project->libraryName); });
    addCommandButton (setImageButton, [this] { setImage(); });
    addCommandButton (defaultImageButton, [this] { resetImageToDefault(); });

    // The colour scheme commands are for designing schemes; normal use never shows them.
    saveColourSchemeButton.setVisible (false);
    loadColourSchemeButton.setVisible (false);
    autoUpdateButton.setVisible (false);

    volumeKnob.setRange (-12.0, 12.0, 0.01);
    volumeKnob.setLookAndFeel (&knobLaf);
    volumeKnob.setDoubleClickReturnValue (true, 0.0);
    addAndMakeVisible (volumeKnob);
    volumeKnob.addListener (this);

    artEditor = std::make_unique<CArtEditorPane> (project, colourScheme);
    addAndMakeVisible (*artEditor);

    // Applies the preselected type to the project and builds the tabs. The history is cleared
    // afterwards so that this setup is not an undoable step.
    applyInstrumentType();
    project->history.clear();
    // Each history change repaints only the title, which carries the "*" for unsaved changes, and
    // tells the recovery keeper.
    project->history.onChange = [this] {
        repaint (titleArea());
        if (recovery != nullptr)
            recovery->historyChanged();
    };

    // The pane takes every command, wherever the keyboard focus is; its window listens to the
    // key mappings (see MainComponent).
    commandManager.registerAllCommandsForTarget (this);
    commandManager.setFirstCommandTarget (this);
}

CEditorPane::~CEditorPane()
{
    // The history no longer calls back into this pane once it starts to go.
    project->history.onChange = nullptr;
    if (recovery != nullptr)
        recovery->finish();
    recovery.reset();
    commandManager.setFirstCommandTarget (nullptr);
    stopTimer();
    volumeKnob.removeListener (this);
    artEditor.reset();
    browserPane.reset();
    // Each button's look-and-feel comes from the scheme or the pane, so every pointer to one is
    // cleared before those objects can go.
    for (auto* b : getButtons())
        b->setLookAndFeel (nullptr);
    volumeKnob.setLookAndFeel (nullptr);
}

void CEditorPane::addCommandButton (juce::TextButton& button, std::function<void()> handler)
{
    button.onClick = std::move (handler);
    // All command buttons share the scheme's V1 button look.
    button.setLookAndFeel (&colourScheme->getBtnLafV1());
    addAndMakeVisible (button);
}

juce::Array<juce::TextButton*> CEditorPane::getButtons()
{
    return { &saveProjectButton, &loadProjectButton,   &saveInstrumentButton,    &loadInstrumentButton,
             &newProjectButton,  &audioSettingsButton, &setInstrumentNameButton, &setLibraryNameButton,
             &setImageButton,    &defaultImageButton,  &saveColourSchemeButton,  &loadColourSchemeButton,
             &autoUpdateButton };
}

//==============================================================================
void CEditorPane::resized()
{
    // Fixed pixel layout. The top row is anchored to the right edge, while the name, image and
    // readout controls sit at fixed x positions. With w = 1400, New Project starts at x 470.
    const int w = getWidth(), h = getHeight();

    browserPane->setBounds (0, 100, 350, h - 102);
    artEditor->setBounds (352, 250, w - 354, h - 252);
    volumeKnob.setBounds (w - 205, 16, 80, 80);

    newProjectButton.setBounds (w - 930, 27, 110, 40);
    loadProjectButton.setBounds (w - 818, 27, 110, 40);
    saveProjectButton.setBounds (w - 707, 27, 110, 40);
    loadInstrumentButton.setBounds (w - 523, 27, 150, 40);
    saveInstrumentButton.setBounds (w - 371, 27, 150, 40);
    audioSettingsButton.setBounds (w - 70, 29, 35, 35);

    saveColourSchemeButton.setBounds (310, 1, 150, 30);
    loadColourSchemeButton.setBounds (310, 34, 150, 30);
    autoUpdateButton.setBounds (310, 67, 150, 30);

    typeSelector.setBounds (w - 155, 140, 150, 35);
    setInstrumentNameButton.setBounds (370, 110, 250, 40);
    instrumentNameBox.setBounds (320, 150, 350, 40);
    setLibraryNameButton.setBounds (620, 110, 250, 40);
    libraryNameBox.setBounds (570, 150, 350, 40);
    setImageButton.setBounds (870, 108, 100, 23);
    defaultImageButton.setBounds (870, 132, 100, 23);
}

// Frame around the instrument picture, 10% darker than the editor background.
juce::Colour CEditorPane::pictureFrameColour (juce::Colour editorBackground)
{
    return editorBackground.darker (0.1f);
}

juce::File CEditorPane::getBrowserFolder() const
{
    return browserPane->getBrowser().getRoot();
}

void CEditorPane::setBrowserFolder (const juce::File& folder)
{
    browserPane->getBrowser().setRoot (folder);
}

juce::String CEditorPane::cellReadout() const
{
    // The count of loaded cells is set against the budget of the current instrument type, which
    // paint shows under the name boxes.
    return "WAVE CELLS USED: " + juce::String (project->countLoadedCells()) + " OF "
           + juce::String (project->currentType().cellBudget) + " AVAILABLE";
}

juce::String CEditorPane::projectTitle() const
{
    // A default-constructed File means the project has never been saved or loaded from a file.
    const auto name = projectFile == juce::File() ? juce::String ("Unsaved project") : projectFile.getFileName();
    return project->history.hasUnsavedChanges() ? name + " *" : name;
}

juce::Rectangle<int> CEditorPane::titleArea() const
{
    // Shared by paint and by the history callback, which repaints just this rectangle.
    return { getWidth() - 930, 70, 560, 26 };
}

void CEditorPane::paint (juce::Graphics& g)
{
    const int w = getWidth();
    auto colour = [this] (const char* key) { return colourScheme->getColour (key); };

    g.fillAll (colour ("EditorBkg"));

    // The full-width separator is drawn only when the pane is wider than 6 pixels.
    if (w - 4 > 2)
    {
        g.setColour (colour ("SeparationLine"));
        g.drawHorizontalLine (97, 2.0f, (float) (w - 4));
        g.drawHorizontalLine (98, 2.0f, (float) (w - 4));
        g.setColour (colour ("SeparationLine2"));
        g.drawHorizontalLine (99, 2.0f, (float) (w - 4));
    }
    g.setColour (colour ("SeparationLine"));
    g.drawHorizontalLine (197, 2.0f, 850.0f);
    g.drawHorizontalLine (198, 2.0f, 850.0f);
    g.setColour (colour ("SeparationLine2"));
    g.drawHorizontalLine (199, 2.0f, 850.0f);

    if (logo != nullptr)
        logo->drawWithin (g, { 35.0f, 29.0f, 260.0f, 38.0f },
                          juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid
                              | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);

    g.setFont (paneFont());
    g.setColour (colour ("BtnTextColourOff"));
    g.drawText (projectTitle(), titleArea(), juce::Justification::centredLeft, true);
    g.drawText ("INSTRUMENT TYPE", w - 155, 100, 150, 40, juce::Justification::centred, true);

    g.setColour (colour ("ArtTextOn"));
    g.drawText (project->instrumentName, 370, 150, 250, 40, juce::Justification::centred, true);
    g.drawText (project->libraryName, 620, 150, 250, 40, juce::Justification::centred, true);

    g.setColour (colour ("BtnTextColourOff"));
    g.drawText (cellReadout(), 370, 210, 400, 30, juce::Justification::centredLeft, true);

    g.setColour (pictureFrameColour (colour ("EditorBkg")));
    g.fillRect (870, 157, 98, 67);
    // The picture sits 2 pixels inside the 98 x 67 frame.
    g.drawImageAt (project->effectiveImage(), 872, 159);
}

//==============================================================================
void CEditorPane::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &volumeKnob)
        host->setListeningVolume ((float) volumeKnob.getValue());
}

void CEditorPane::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the two name boxes are handled; any other broadcaster is ignored.
    auto* name = source == &instrumentNameBox ? &project->instrumentName
                 : source == &libraryNameBox  ? &project->libraryName
                                              : nullptr;
    if (name == nullptr)
        return;
    const auto text = static_cast<CTextInputBox*> (source)->text;
    // The name change becomes an undoable step tied to the tab shown now.
    project->history.perform (shownArticulation(), [&] { *name = text; });
    repaint();
}

void CEditorPane::timerCallback()
{
    // Reloads the scheme file at each auto-update tick and has the host apply it everywhere.
    colourScheme->loadFromFile (colourSchemePath);
    host->applyColourScheme();
    repaint();
}

//==============================================================================
void CEditorPane::showProjectType()
{
    // Matches by the type's text. If the project's type is not among the items, the selector keeps
    // its current choice.
    for (int i = 0; i < typeSelector.getNumItems(); ++i)
    {
        if (typeSelector.getItemText (i) == project->instrumentType)
        {
            typeSelector.setSelectedItemIndex (i, juce::dontSendNotification);
            return;
        }
    }
}

void CEditorPane::applyInstrumentType()
{
    const int index = typeSelector.getSelectedItemIndex();
    // Only selector positions 0 to 5 reach the project. With no selection (-1) the project keeps
    // its type, and the pane still repaints.
    if (index >= 0 && index <= 5)
    {
        // The type name is stored first, because currentType() looks up the type from it.
        project->instrumentType = typeSelector.getText();
        project->setInstrumentType (project->currentType());
        artEditor->rebuildTabs();
    }
    repaint();
}

void CEditorPane::instrumentTypeChosen()
{
    // Declining puts the selector back on the project's actual type.
    if (IUserDialogs::get().askYesNo ({}, "Instrument Would Be Cleared", host->getDialogOwner()))
    {
        // Image, name and type change in one history step, so a single undo restores all three.
        project->history.perform (shownArticulation(), [this] {
            project->clearCustomImage();
            project->instrumentName = InstrumentProject::defaultInstrumentName;
            applyInstrumentType();
        });
    }
    else
    {
        showProjectType();
    }
}

void CEditorPane::newProject()
{
    if (! IUserDialogs::get().askYesNo ({}, "Reset Instrument?", host->getDialogOwner()))
        return;

    // Nothing unsaved: no copy of earlier work is wanted any more.
    if (recovery != nullptr && ! project->history.hasUnsavedChanges())
        recovery->discard();
    // The keeper must hear of the replacement before the project changes.
    projectReplacing();
    project->resetProject();
    project->applyDefaultArticulation();
    project->history.clear();
    projectFile = juce::File();
    // The reset project is a Kick again; the selector says so instead of showing the old type.
    showReplacedProject();
}

void CEditorPane::editName (CTextInputBox& box, const juce::String& currentName)
{
    box.setText (currentName, false);
    box.repaint();
    box.toFront (true);
    box.showEditor();
}

void CEditorPane::setImage()
{
    const auto chosen = IUserDialogs::get().chooseFileToOpen ("Select Instrument Picture (94x63 pixels, PNG type)",
                                                              workfiles::lastWorkLocation (lastWorkPath), "*.png");
    // A default File means the chooser was cancelled.
    if (chosen == juce::File())
        return;

    project->history.perform (shownArticulation(), [&] { project->setCustomImageFromFile (chosen.getFullPathName()); });
    repaint();
    // An unreadable file leaves customImage null, although the step was still recorded in the
    // history.
    if (project->customImage.isNull())
        showError ("The picture could not be read:\n" + chosen.getFullPathName()
                   + "\nThe instrument keeps its type's picture.");
}

void CEditorPane::resetImageToDefault()
{
    if (! IUserDialogs::get().askYesNo ({}, "Reset Image To Default Instrument Image?", host->getDialogOwner()))
        return;

    project->history.perform (shownArticulation(), [this] { project->clearCustomImage(); });
    repaint();
}

void CEditorPane::audioSettingsToggled()
{
    host->showAudioSettings (audioSettingsButton.getToggleState());
}

void CEditorPane::showError (const juce::String& text)
{
    IUserDialogs::get().showMessage ("Error", text, host->getDialogOwner());
}

//==============================================================================
juce::File CEditorPane::chooseWorkFileToOpen (const juce::String& title, const juce::String& pattern)
{
    return IUserDialogs::get().chooseFileToOpen (title, workfiles::lastWorkLocation (lastWorkPath), pattern);
}

juce::File CEditorPane::chooseWorkFileToSave (const juce::String& title, const juce::String& pattern)
{
    // Only a confirmed save location becomes the new starting point for later choosers.
    const auto chosen =
        IUserDialogs::get().chooseFileToSave (title, workfiles::proposedSaveFile (lastWorkPath), pattern);
    if (chosen != juce::File())
        lastWorkPath = chosen.getFullPathName();
    return chosen;
}

void CEditorPane::showReplacedProject()
{
    showProjectType();
    artEditor->rebuildTabs();
    repaint();
}

void CEditorPane::loadProject()
{
    const auto chosen =
        chooseWorkFileToOpen ("Select zelko instrument project file to load...", "*.zkprj;drumkit.xml;*.sfz");
    if (chosen == juce::File())
        return;
    // Kit sources take the conversion path instead of the project reader.
    if (KitSource::isSourceFile (chosen))
        openKitFile (chosen);
    else
        openProjectFile (chosen);
}

void CEditorPane::openProjectFile (const juce::File& file)
{
    lastWorkPath = file.getFullPathName();
    projectReplacing();
    const auto result = loadProjectFile (*project, file.getFullPathName());
    // On failure the history and projectFile stay unchanged. The pane is refreshed either way, and
    // a failed file is dropped from the recent list.
    if (result.wasOk())
    {
        project->history.clear();
        projectFile = file;
    }
    showReplacedProject();
    noteRecentFile (RecentKind::projects, file, result.wasOk());

    if (result.failed())
        showError ("The project could not be loaded.\n" + result.getErrorMessage());
    else if (! result.value.complete())
        showError ("The project was loaded, but not everything in it could be used:\n"
                   + listProblems (result.value.describe()));
}

void CEditorPane::openKitFile (const juce::File& file)
{
    // Only one conversion may run at a time.
    if (progressPanel.isRunning())
        return;

    auto read = KitSource::read (file);
    if (! read.ok())
    {
        showError ("The kit could not be read.\n" + read.error);
        return;
    }
    if (read.kit.instruments.empty())
    {
        showError ("There is no instrument with samples in\n" + file.getFullPathName());
        return;
    }

    juce::StringArray names;
    for (const auto& instrument : read.kit.instruments)
        names.add (instrument.label + ": " + instrument.name + " (" + juce::String (instrument.sampleCount())
                   + " samples)");
    const auto kitName = read.kit.name.isNotEmpty() ? read.kit.name : file.getFileName();
    const int index = IUserDialogs::get().chooseItem ("Convert an Instrument",
                                                      "Which instrument of " + kitName + " becomes the new project?",
                                                      names, host->getDialogOwner());
    // A cancelled or out-of-range choice (for example -1) leaves the project as it was.
    if (! juce::isPositiveAndBelow (index, (int) read.kit.instruments.size()))
        return;

    // Shared ownership keeps the kit and its conversion alive for both the work callback and the
    // completion callback, whichever ends last.
    auto job = std::make_shared<KitConversion> (std::move (read.kit), index);
    const auto instrumentName = job->conversion.source().name;
    progressPanel.start (
        "Converting " + instrumentName + "...",
        [job] (const CProgressPanel::Progress& progress, const std::atomic<bool>& cancel) {
        // Does the conversion's work, reporting to the panel and checking the cancel flag.
        return job->conversion.prepare (progress, &cancel);
        },
        [this, job, file] (bool completed) {
        // A cancelled or unfinished run leaves the project untouched.
        if (! completed)
            return;
        // Resampled samples get no file yet: "Save Project" writes them beside the project.
        projectReplacing();
        const auto applied = job->conversion.applyTo (*project, {});
        if (applied.failed())
        {
            showError ("The instrument could not be converted.\n" + applied.getErrorMessage());
            return;
        }
        project->history.clear();
        projectFile = juce::File(); // the converted instrument is a new, unsaved project
        // The next save proposes a legal file name from the instrument name, placed beside the kit
        // file.
        lastWorkPath = file.getParentDirectory()
                           .getChildFile (juce::File::createLegalFileName (project->instrumentName) + ".zkprj")
                           .getFullPathName();
        showReplacedProject();
        const auto& warnings = job->conversion.warnings();
        if (! warnings.isEmpty())
            showError ("The instrument was converted, but not everything of it could be kept:\n"
                       + listProblems (warnings));
    });
}

void CEditorPane::saveProject()
{
    const auto chosen = chooseWorkFileToSave ("Select zelko instrument project file to save...", "*.zkprj");
    if (chosen != juce::File())
        writeProject (chosen);
}

void CEditorPane::saveProjectInPlace()
{
    // Without a file yet, Save falls back to asking for one.
    if (projectFile == juce::File())
        saveProject();
    else
        writeProject (projectFile);
}

void CEditorPane::writeProject (const juce::File& file)
{
    // Only a successful write records the file, marks the history saved and drops the recovery
    // copy.
    const auto saved = saveProjectFile (*project, file.getFullPathName());
    if (saved.wasOk())
    {
        projectFile = file;
        project->history.markSaved();
        if (recovery != nullptr)
            recovery->discard();
    }
    repaint();
    if (saved.failed())
        showError ("The project could not be saved.\n" + saved.getErrorMessage());
    else
        noteRecentFile (RecentKind::projects, file, true);
}

int CEditorPane::shownArticulation()
{
    // Returns 0 when no tab is current (index -1).
    return juce::jmax (0, artEditor->getTabs().getCurrentTabIndex());
}

void CEditorPane::undo()
{
    showStep (project->history.undo());
}

void CEditorPane::redo()
{
    showStep (project->history.redo());
}

void CEditorPane::showStep (int articulationShown)
{
    // A negative index means there was no step to undo or redo.
    if (articulationShown < 0)
        return;
    showReplacedProject();
    auto& tabs = artEditor->getTabs();
    // If the tabs were rebuilt with fewer tabs, the step's tab is not selected.
    if (articulationShown < tabs.getNumTabs())
        tabs.setCurrentTabIndex (articulationShown);
}

//==============================================================================
namespace
{
/** One keyboard command: what the command manager shows of it, its keys and what it runs. */
struct EditorCommand
{
    struct Key
    {
        int code, modifiers;
    };

    juce::CommandID id;
    const char* name;
    const char* description;
    const char* category;
    Key keys[2]; // the second only where its code is not 0
    // Member function that perform calls for this command.
    void (CEditorPane::*run)();
};

// commandModifier is Cmd on macOS and Ctrl elsewhere.
constexpr int ctrl = juce::ModifierKeys::commandModifier;
constexpr int ctrlShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;

// getAllCommands registers the commands in this order. Only Redo has two keys; the others leave
// keys[1] zero-filled.
constexpr EditorCommand editorCommands[] = {
    { CEditorPane::newProjectCommand,
      "New Project",
      "Starts a new project",
      "Project",
      { { 'n', ctrl } },
      &CEditorPane::newProject },
    { CEditorPane::loadProjectCommand,
      "Load Project",
      "Loads a project",
      "Project",
      { { 'o', ctrl } },
      &CEditorPane::loadProject },
    { CEditorPane::saveProjectCommand,
      "Save Project",
      "Saves the project",
      "Project",
      { { 's', ctrl } },
      &CEditorPane::saveProjectInPlace },
    { CEditorPane::saveInstrumentCommand,
      "Save Instrument",
      "Saves the instrument for the module",
      "Instrument",
      { { 'e', ctrl } },
      &CEditorPane::saveInstrument },
    { CEditorPane::loadInstrumentCommand,
      "Load Instrumet",
      "Loads an instrument file",
      "Instrument",
      { { 'i', ctrl } },
      &CEditorPane::loadInstrument },
    { CEditorPane::undoCommand, "Undo", "Takes back the last change", "Edit", { { 'z', ctrl } }, &CEditorPane::undo },
    { CEditorPane::redoCommand,
      "Redo",
      "Makes the change taken back again",
      "Edit",
      { { 'z', ctrlShift }, { 'y', ctrl } },
      &CEditorPane::redo },
};

const EditorCommand* findCommand (juce::CommandID id)
{
    for (const auto& command : editorCommands)
        if (command.id == id)
            return &command;
    return nullptr;
}
} // namespace

void CEditorPane::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (const auto& command : editorCommands)
        commands.add (command.id);
}

void CEditorPane::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (const auto* command = findCommand (commandID))
    {
        // The flags are 0, so no command is marked disabled or ticked.
        result.setInfo (command->name, command->description, command->category, 0);
        // The zero-filled second key of one-key commands is skipped here.
        for (const auto& key : command->keys)
            if (key.code != 0)
                result.addDefaultKeypress (key.code, key.modifiers);
    }
}

bool CEditorPane::perform (const InvocationInfo& info)
{
    const auto* command = findCommand (info.commandID);
    if (command == nullptr)
        return false;
    (this->*(command->run))();
    return true;
}

//==============================================================================
void CEditorPane::saveInstrument()
{
    auto& dialogs = IUserDialogs::get();

    // Runs the export checks before asking for a file, so a refused instrument never opens the
    // chooser.
    const auto allowed = checkInstrumentExport (*project);
    if (allowed.failed())
    {
        dialogs.showMessage (exportErrorTitle, allowed.getErrorMessage(), host->getDialogOwner());
        return;
    }

    const auto chosen = chooseWorkFileToSave ("Select zelko instrument file to save...", "*.zkb");
    if (chosen == juce::File())
        return;

    // The file actually written can differ from the chosen one, which the check below covers.
    const auto target = workfiles::instrumentExportFile (chosen);

    // The chooser only warned about the name as typed; the file written may be another one.
    if (target != chosen && target.exists()
        && ! dialogs.askYesNo ({}, target.getFileName() + " already exists.\nDo you want to replace it?",
                               host->getDialogOwner()))
        return;

    // The writer marks the microphone stereo or mono from the samples themselves.
    juce::MouseCursor::showWaitCursor();
    const auto written = InstrumentFileWriter::exportInstrument (*project, target, project->currentType());
    juce::MouseCursor::hideWaitCursor();

    if (written.failed())
        showError ("The instrument could not be written to " + target.getFullPathName() + ".\n"
                   + written.getErrorMessage());
    else
    {
        noteRecentFile (RecentKind::instruments, target, true);
        dialogs.showInfo ("Notification", "The instrument was saved to\n" + target.getFullPathName(),
                          host->getDialogOwner());
    }
}

void CEditorPane::loadInstrument()
{
    const auto chosen = chooseWorkFileToOpen ("Select zelko instrument file to load...", "*.zkb");
    if (chosen != juce::File())
        openInstrumentFile (chosen);
}

void CEditorPane::openInstrumentFile (const juce::File& file)
{
    lastWorkPath = file.getFullPathName();

    // The file is read completely first: a refused file leaves the project as it was.
    projectReplacing();
    juce::MouseCursor::showWaitCursor();
    const auto imported = InstrumentFileReader::importInstrument (*project, file);
    juce::MouseCursor::hideWaitCursor();
    // Updates the recent list before the result is checked: a refused file is removed, a loaded
    // one added.
    noteRecentFile (RecentKind::instruments, file, imported.wasOk());

    if (imported.failed())
    {
        showError ("The instrument file could not be loaded.\n" + imported.getErrorMessage());
        return;
    }
    project->history.clear();
    projectFile = juce::File(); // the imported instrument is a new, unsaved project
    const auto& report = imported.value;

    showReplacedProject();

    // A missing or mismatched checksum still leaves the instrument loaded, with only a warning
    // shown.
    if (report.trailer != ChecksumTrailer::Status::matches)
        showError ("The instrument file may be damaged: "
                   + juce::String (report.trailer == ChecksumTrailer::Status::missing
                                       ? "it does not end with its checksum."
                                       : "its checksum does not match its contents.")
                   + "\nIt was loaded; check its samples before you use it.");

    // Waves that found no cell are listed, with singular or plural wording by their count.
    if (! report.leftOut.isEmpty())
        showError (juce::String (report.leftOut.size()) + (report.leftOut.size() == 1 ? " wave" : " waves")
                   + " of the instrument file found no cell and " + (report.leftOut.size() == 1 ? "was" : "were")
                   + " left out:\n" + listProblems (report.leftOut));
}

//==============================================================================
void CEditorPane::keepRecoveryCopies (const juce::File& folder)
{
    // The previous keeper is finished before a new one takes over.
    if (recovery != nullptr)
        recovery->finish();
    // The keeper reads projectFile through this callback, so it always sees the current file.
    recovery = std::make_unique<RecoveryKeeper> (*project, folder, [this] { return projectFile; });
}

void CEditorPane::projectReplacing()
{
    if (recovery != nullptr)
        recovery->projectReplacing();
}

bool CEditorPane::offerRecovery()
{
    // With no keeper or no copy, there is nothing to offer.
    if (recovery == nullptr || ! RecoveryCopy::exists (recovery->getFolder()))
        return false;

    const auto& folder = recovery->getFolder();
    const auto described = RecoveryCopy::describe (folder);
    if (described.failed())
    {
        // A copy that cannot be described is moved aside rather than offered.
        setAsideRecoveryCopy (described.getErrorMessage());
        return false;
    }

    // A copy older than the project file's last save holds nothing the file lacks.
    const auto& found = described.value;
    // When the project file was saved after the copy's last edit, the copy is discarded without
    // asking.
    if (found.projectFile.existsAsFile() && found.projectFile.getLastModificationTime() > found.editTime)
    {
        recovery->discard();
        return false;
    }

    if (! IUserDialogs::get().askYesNo ({},
                                        "Restore the unsaved work from "
                                            + found.editTime.toString (true, true, false, true) + "?",
                                        host->getDialogOwner()))
    {
        // Declining discards the copy.
        recovery->discard();
        return false;
    }

    projectReplacing();
    const auto restored = RecoveryCopy::restore (*project, folder);
    if (restored.failed())
    {
        // Whatever the copy left behind goes: the editor starts as it always does.
        project->resetProject();
        // Returns to the first type, as at construction.
        typeSelector.setSelectedItemIndex (0, juce::dontSendNotification);
        applyInstrumentType();
        project->history.clear();
        projectFile = juce::File();
        showReplacedProject();
        setAsideRecoveryCopy (restored.getErrorMessage());
        return false;
    }

    project->history.clear (true);
    projectFile = restored.value.description.projectFile;
    // Gives the keeper the restored edit time.
    recovery->projectRestored (restored.value.description.editTime);
    showReplacedProject();
    if (! restored.value.report.complete())
        showError ("The work was restored, but not everything in it could be used:\n"
                   + listProblems (restored.value.report.describe()));
    return true;
}

void CEditorPane::setAsideRecoveryCopy (const juce::String& problem)
{
    const auto& folder = recovery->getFolder();
    const auto aside = RecoveryCopy::setAside (folder);
    if (aside.failed())
        RecoveryCopy::remove (folder); // so that it is not met again at every start
    showError ("The unsaved work of the last session could not be restored.\n" + problem
               + (aside.wasOk() ? "\nIt was moved to " + aside.value.getFullPathName() + "." : "\nIt was removed."));
}

//==============================================================================
void CEditorPane::openWorkFile (const juce::File& file)
{
    // Project files are tried first, then kit sources, then instrument files.
    if (workfiles::isProjectFile (file))
        openProjectFile (file);
    else if (KitSource::isSourceFile (file))
        openKitFile (file);
    else if (workfiles::isInstrumentFile (file))
        openInstrumentFile (file);
    else
        showError ("Only projects (.zkprj) and instrument files (.zkb) can be opened, not\n" + file.getFullPathName());
}

bool CEditorPane::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Drags are accepted only for a single absolute path to a project or instrument file.
    if (files.size() != 1 || ! juce::File::isAbsolutePath (files[0]))
        return false;
    const juce::File file (files[0]);
    return workfiles::isProjectFile (file) || workfiles::isInstrumentFile (file);
}

void CEditorPane::filesDropped (const juce::StringArray& files, int x, int y)
{
    // Nothing opens while a conversion or an arrangement is being read.
    if (isCurrentlyBlockedByAnotherModalComponent() || progressPanel.isRunning())
        return;
    // Drops count only over the top panel, outside the browser and articulation editor.
    if (isInterestedInFileDrag (files) && isInTopPanel ({ x, y }))
        openWorkFile (juce::File (files[0]));
}

bool CEditorPane::isInTopPanel (juce::Point<int> position) const
{
    return getLocalBounds().contains (position) && ! browserPane->getBounds().contains (position)
           && ! artEditor->getBounds().contains (position);
}

//==============================================================================
juce::RecentlyOpenedFilesList& CEditorPane::recentList (RecentKind kind)
{
    return kind == RecentKind::projects ? recentProjects : recentInstruments;
}

const juce::RecentlyOpenedFilesList& CEditorPane::recentList (RecentKind kind) const
{
    return kind == RecentKind::projects ? recentProjects : recentInstruments;
}

juce::StringArray CEditorPane::getRecentFiles (RecentKind kind) const
{
    return recentList (kind).getAllFilenames();
}

void CEditorPane::setRecentFiles (RecentKind kind, const juce::StringArray& fullPaths)
{
    auto& list = recentList (kind);
    list.clear();
    // Oldest first, so that the first path ends on top; paths that are not absolute are dropped.
    for (int i = juce::jmin (fullPaths.size(), maxRecentFiles) - 1; i >= 0; --i)
        if (juce::File::isAbsolutePath (fullPaths[i]))
            list.addFile (juce::File (fullPaths[i]));
}

void CEditorPane::noteRecentFile (RecentKind kind, const juce::File& file, bool usable)
{
    if (usable)
        recentList (kind).addFile (file);
    else
        recentList (kind).removeFile (file);
}

juce::PopupMenu CEditorPane::recentFilesMenu (RecentKind kind)
{
    auto& list = recentList (kind);
    list.removeNonExistentFiles();

    juce::PopupMenu menu;
    // Item ids start at 1. When the call adds no items, a disabled placeholder with id -1 is shown
    // instead.
    if (list.createPopupMenuItems (menu, 1, true, false) == 0)
        menu.addItem (-1, kind == RecentKind::projects ? "No recent projects" : "No recent instrument files", false);
    return menu;
}

void CEditorPane::recentFileChosen (RecentKind kind, int itemId)
{
    const auto& list = recentList (kind);
    // Ids 1 to getNumFiles map to list index id - 1. A dismissed menu gives 0 and does nothing.
    if (itemId < 1 || itemId > list.getNumFiles())
        return;

    const auto file = list.getFile (itemId - 1);
    if (kind == RecentKind::projects)
        openProjectFile (file);
    else
        openInstrumentFile (file);
}

void CEditorPane::showRecentFilesMenu (RecentKind kind, juce::Component& button)
{
    recentFilesMenu (kind).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&button),
                                          [safe = juce::Component::SafePointer<CEditorPane> (this), kind] (int itemId) {
        if (safe != nullptr)
            safe->recentFileChosen (kind, itemId);
    });
}

//==============================================================================
void CEditorPane::saveColourScheme()
{
    const auto chosen =
        IUserDialogs::get().chooseFileToSave ("Select Colour Scheme file to save...",
                                              workfiles::lastWorkLocation (colourSchemePath), "*.pdclr");
    if (chosen == juce::File())
        return;

    // The chosen path also becomes the file that auto-update reloads.
    colourSchemePath = chosen.getFullPathName();
    if (! colourScheme->saveToFile (colourSchemePath))
        showError ("The colour scheme could not be saved to " + colourSchemePath + ".");
}

void CEditorPane::loadColourScheme()
{
    const auto chosen =
        IUserDialogs::get().chooseFileToOpen ("Select Colour Scheme file to load...",
                                              workfiles::lastWorkLocation (colourSchemePath), "*.pdclr");
    if (chosen == juce::File())
        return;

    colourSchemePath = chosen.getFullPathName();
    colourScheme->loadFromFile (colourSchemePath);
    host->applyColourScheme();
    repaint();
}

void CEditorPane::autoUpdateToggled()
{
    // While the toggle is on, the scheme file is reloaded every 500 ms.
    if (autoUpdateButton.getToggleState())
        startTimer (500);
    else
        stopTimer();
}
