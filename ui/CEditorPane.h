#pragma once

#include "look/SliderLaf_V1.h"
#include "ui/CMenuButton.h"
#include "ui/CProgressPanel.h"
#include "ui/CTextInputBox.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <memory>

class CArtEditorPane;
class CBrowserPane;
class CColourScheme;
class IEditorHost;
class InstrumentProject;
class RecoveryKeeper;

/** The working area of the main window: the command strip (projects, instruments, audio
    settings, listening volume), the instrument type, the displayed names, the picture, the
    cell budget readout, the sample browser on the left and the articulation editor below.
    It remembers the last project or instrument file the user worked with, and the last ten
    projects and instrument files, which a right click on "Load Project" or "Load Instrumet"
    offers. A project or instrument file dropped from the desktop onto the top panel opens. */
class CEditorPane final : public juce::Component,
                          public juce::Slider::Listener,
                          public juce::Timer,
                          public juce::ChangeListener,
                          public juce::FileDragAndDropTarget,
                          public juce::ApplicationCommandTarget
{
public:
    /** @param host  gives the pane the audio settings, the listening volume and the colour
                     scheme's application; must outlive the pane */
    CEditorPane (InstrumentProject* project, IEditorHost* host, CColourScheme* colourScheme);
    ~CEditorPane() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The volume knob sets the host's listening volume. */
    void sliderValueChanged (juce::Slider* slider) override;
    /** A confirmed name from one of the two name boxes. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** "Auto Update": re-reads the colour scheme file and applies it. */
    void timerCallback() override;

    /** Makes the type selected in the type selector the project's type: its articulations
        replace the project's, each 1 x 1 and empty. */
    void applyInstrumentType();

    //==========================================================================
    // The commands behind the buttons; each asks its questions and reports its failures
    // through IUserDialogs.

    /** "New Project": after "Reset Instrument?", the default articulation of 6 x 4 cells. */
    void newProject();
    void loadProject();
    void saveProject();
    /** "Save Instrument": checks, a chooser, then the instrument file for the module. */
    void saveInstrument();
    /** "Load Instrumet": reads an instrument file and, when it is accepted, replaces the project. */
    void loadInstrument();
    /** Ctrl+S: saves to the project's file without a chooser when it has one, otherwise as
        "Save Project" does. */
    void saveProjectInPlace();
    /** Takes back the last step of the history and shows the articulation where it happened;
        nothing to undo does nothing. */
    void undo();
    /** Makes the step undone last again and shows its articulation; nothing to redo does nothing. */
    void redo();
    void setImage();
    void resetImageToDefault();
    /** The type selector's change: asks before the instrument is cleared. */
    void instrumentTypeChosen();
    void saveColourScheme();
    void loadColourScheme();

    //==========================================================================
    // The recovery copy of unsaved work (see RecoveryKeeper).

    /** From now on, copies of the unsaved work are kept in `folder`; at the pane's end the last
        edits are written into it. */
    void keepRecoveryCopies (const juce::File& folder);
    /** The keeper of the recovery copies; null until keepRecoveryCopies. */
    RecoveryKeeper* getRecoveryKeeper() const noexcept { return recovery.get(); }
    /** At start: when the folder holds a copy newer than the project file's last save, asks
        "Restore the unsaved work from <date and time>?"; "Yes" makes it the project, unsaved,
        with a new history, "No" removes it. A damaged copy is reported once and set aside, and
        the pane starts with a new project. True when the work was restored. */
    bool offerRecovery();

    //==========================================================================
    // Opening a file without the chooser: the command line's file, a file dropped from the
    // desktop, a recent file.

    /** Opens a project (.zkprj, any letter case) or a drum kit (drumkit.xml, .sfz) as "Load
        Project" does, an instrument file (.zkb) as "Load Instrumet" does; any other file is
        refused with a message. */
    void openWorkFile (const juce::File& file);
    /** "Load Project" after its chooser: the file becomes the last work file and, once loaded,
        the newest recent project; the problems of the load are reported. */
    void openProjectFile (const juce::File& file);
    /** "Load Instrumet" after its chooser, the same for instrument files. */
    void openInstrumentFile (const juce::File& file);
    /** "Load Project" with a Hydrogen drumkit.xml or an .sfz file: the user picks one of its
        instruments, which is converted (read and resampled behind the progress panel) into a
        new, unsaved project; what could not be kept is named in one message. */
    void openKitFile (const juce::File& file);

    /** One file from the desktop, a project or instrument file. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    /** Opens the dropped file when it lands on the top panel (isInTopPanel); drops elsewhere
        are ignored. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    /** The top panel: the pane's own area, outside the sample browser and the articulation editor. */
    bool isInTopPanel (juce::Point<int> position) const;

    //==========================================================================
    // The keyboard commands, one table: Ctrl+N "New Project", Ctrl+O "Load Project", Ctrl+S save,
    // Ctrl+E "Save Instrument", Ctrl+I "Load Instrumet", Ctrl+Z undo, Ctrl+Shift+Z and Ctrl+Y redo.

    enum CommandIDs
    {
        newProjectCommand = 0x2001,
        loadProjectCommand,
        saveProjectCommand,
        saveInstrumentCommand,
        loadInstrumentCommand,
        undoCommand,
        redoCommand
    };

    /** The command manager; the window the pane sits in listens to its key mappings. */
    juce::ApplicationCommandManager& getCommandManager() noexcept { return commandManager; }

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    //==========================================================================
    /** The project's file: loaded from or saved to last; none for a new, imported or restored
        project. */
    const juce::File& getProjectFile() const noexcept { return projectFile; }
    /** What the pane shows of the project: its file name or "Unsaved project", followed by
        " *" while there are unsaved changes. */
    juce::String projectTitle() const;

    //==========================================================================
    enum class RecentKind
    {
        projects,
        instruments
    };
    /** How many files each recent list keeps. */
    static constexpr int maxRecentFiles = 10;

    /** The recent files of one kind, full paths, newest first: loaded or saved by the editor. */
    juce::StringArray getRecentFiles (RecentKind kind) const;
    /** Replaces a recent list (from the preferences); the first maxRecentFiles are kept. */
    void setRecentFiles (RecentKind kind, const juce::StringArray& fullPaths);
    /** The menu behind a right click on "Load Project" (projects) or "Load Instrumet"
        (instruments): the files of the list that still exist, newest first, by full path, item
        ids from 1 in that order; files that are gone leave the list. */
    juce::PopupMenu recentFilesMenu (RecentKind kind);
    /** The menu's result handler: opens the file of the item id as the load command does;
        0 (the menu was dismissed) or an unknown id does nothing. */
    void recentFileChosen (RecentKind kind, int itemId);

    //==========================================================================
    const juce::String& getLastWorkPath() const noexcept { return lastWorkPath; }
    void setLastWorkPath (const juce::String& fullPath) { lastWorkPath = fullPath; }

    /** The folder the sample browser shows. */
    juce::File getBrowserFolder() const;
    /** Shows a folder in the sample browser (it need not exist: a missing folder lists nothing). */
    void setBrowserFolder (const juce::File& folder);

    juce::Slider& getVolumeKnob() noexcept { return volumeKnob; }
    juce::ComboBox& getTypeSelector() noexcept { return typeSelector; }
    CArtEditorPane& getArtEditor() noexcept { return *artEditor; }
    CBrowserPane& getBrowserPane() noexcept { return *browserPane; }
    CProgressPanel& getProgressPanel() noexcept { return progressPanel; }
    CTextInputBox& getInstrumentNameBox() noexcept { return instrumentNameBox; }
    CTextInputBox& getLibraryNameBox() noexcept { return libraryNameBox; }

    /** Every button of the pane, for the window's tests: "Save Project", "Load Project",
        "Save Instrument", "Load Instrumet", "New Project", the audio settings toggle (empty
        text), "Set Displayed Instrument Name", "Set Displayed Library Name", "Set Image",
        "To Default", "Save ColourSchm", "Load ColourSchm", "Auto Update". */
    juce::Array<juce::TextButton*> getButtons();

    /** The text of the cell budget readout, e.g. "WAVE CELLS USED: 10 OF 64 AVAILABLE". */
    juce::String cellReadout() const;

    /** The colour of the picture frame behind the instrument picture. */
    static juce::Colour pictureFrameColour (juce::Colour editorBackground);

private:
    /** Shows the project's type in the selector, without a change notification. */
    void showProjectType();
    /** Shows a project that was replaced as a whole: its type, its tabs, its names and picture. */
    void showReplacedProject();
    /** Writes the project to the file; on success it becomes the project's file and the saved state. */
    void writeProject (const juce::File& file);
    /** Shows the project after an undo or redo, on the tab of the step's articulation. */
    void showStep (int articulationShown);
    /** The articulation of the tab on show (0 without tabs), where a gesture happens. */
    int shownArticulation();
    /** Where the project title is drawn. */
    juce::Rectangle<int> titleArea() const;
    /** Asks for a project or instrument file, starting at the last one (opening it makes it the
        last one). A default File when the user cancels. */
    juce::File chooseWorkFileToOpen (const juce::String& title, const juce::String& pattern);
    /** Asks for a file to write, proposing the last one's folder and name without extension; a
        chosen file becomes the last one. */
    juce::File chooseWorkFileToSave (const juce::String& title, const juce::String& pattern);
    /** Opens a name box over the name it edits. */
    void editName (CTextInputBox& box, const juce::String& currentName);
    void audioSettingsToggled();
    void autoUpdateToggled();
    void showError (const juce::String& text);
    /** Shows recentFilesMenu beside its button, without waiting. */
    void showRecentFilesMenu (RecentKind kind, juce::Component& button);
    juce::RecentlyOpenedFilesList& recentList (RecentKind kind);
    const juce::RecentlyOpenedFilesList& recentList (RecentKind kind) const;
    /** A file opened or written goes to the top of its list; one that could not be opened leaves it. */
    void noteRecentFile (RecentKind kind, const juce::File& file, bool usable);
    void addCommandButton (juce::TextButton& button, std::function<void()> handler);
    /** The project is about to be replaced as a whole; the recovery copy keeps the work it held. */
    void projectReplacing();
    /** Reports a damaged recovery copy and moves it out of the way. */
    void setAsideRecoveryCopy (const juce::String& problem);

    SliderLaf_V1 knobLaf;
    InstrumentProject* project;
    std::unique_ptr<CArtEditorPane> artEditor;
    std::unique_ptr<CBrowserPane> browserPane;
    IEditorHost* host;
    juce::Slider volumeKnob;
    juce::TextButton saveProjectButton { "Save Project" };
    CMenuButton loadProjectButton { "Load Project" };
    juce::TextButton saveInstrumentButton { "Save Instrument" };
    CMenuButton loadInstrumentButton { "Load Instrumet" };
    juce::TextButton newProjectButton { "New Project" };
    juce::TextButton audioSettingsButton;
    juce::ComboBox typeSelector;
    juce::TextButton setInstrumentNameButton { "Set Displayed Instrument Name" };
    juce::TextButton setLibraryNameButton { "Set Displayed Library Name" };
    juce::TextButton setImageButton { "Set Image" };
    juce::TextButton defaultImageButton { "To Default" };
    juce::TextButton saveColourSchemeButton { "Save ColourSchm" };
    juce::TextButton loadColourSchemeButton { "Load ColourSchm" };
    juce::TextButton autoUpdateButton { "Auto Update" };
    CColourScheme* colourScheme;
    std::unique_ptr<juce::Drawable> logo;
    CTextInputBox instrumentNameBox { this };
    CTextInputBox libraryNameBox { this };
    juce::String lastWorkPath;
    juce::String colourSchemePath;
    juce::RecentlyOpenedFilesList recentProjects, recentInstruments;
    juce::File projectFile;
    juce::ApplicationCommandManager commandManager;
    CProgressPanel progressPanel { colourScheme };
    std::unique_ptr<RecoveryKeeper> recovery;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CEditorPane)
};
