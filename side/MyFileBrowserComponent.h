#pragma once

#include "side/MyFileListComponent.h"

class CColourScheme;
class InstrumentProject;

namespace myjuce
{
/** The sample browser: a path box with the go-up arrow above a MyFileListComponent of one folder.

    Folders are scanned on a background thread. A press on a file plays it through the project's
    preview cell (errors appear in an "Error" box over the editor pane); double-clicking a folder
    opens it; Ctrl+H shows or hides hidden files. While the application is in the background the
    list is not refreshed; it is re-read when the application comes to the front again.

    Flags are those of juce::FileBrowserComponent; the browser starts in the current working folder. */
class MyFileBrowserComponent final : public juce::Component,
                                     private juce::FileBrowserListener,
                                     private juce::FileFilter,
                                     private juce::Timer
{
public:
    /** @param flags            juce::FileBrowserComponent::FileChooserFlags
        @param colourScheme     colours and look-and-feels; must outlive the browser
        @param project          plays clicked files (may be null: then nothing plays)
        @param editorPane       the component the error boxes belong to */
    MyFileBrowserComponent (int flags, CColourScheme* colourScheme, InstrumentProject* project,
                            juce::Component* editorPane);
    ~MyFileBrowserComponent() override;

    const juce::File& getRoot() const;
    /** Shows the folder (it need not exist: a missing folder lists nothing). */
    void setRoot (const juce::File& newRootDirectory);
    void goUp();
    /** Re-reads the current folder. */
    void refresh();
    /** The filter is not owned; null lists every file. Refreshes the list. */
    void setFileFilter (const juce::FileFilter* newFileFilter);

    /** Called after a press on a file has asked the project to play it, played or not. */
    std::function<void()> onPreview;

    MyFileListComponent& getFileListComponent() noexcept { return *fileListComponent; }
    juce::DirectoryContentsList& getDirectoryContentsList() noexcept { return *fileList; }
    juce::ComboBox& getPathBox() noexcept { return currentPathBox; }
    juce::Button& getGoUpButton() noexcept { return *goUpButton; }

    void resized() override;
    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    std::unique_ptr<juce::DirectoryContentsList> fileList;
    std::atomic<const juce::FileFilter*> fileFilter { nullptr };
    InstrumentProject* project = nullptr;
    juce::Component* editorPane = nullptr;
    CColourScheme* colourScheme = nullptr;
    int flags = 0;
    juce::File currentRoot;
    std::unique_ptr<MyFileListComponent> fileListComponent;
    juce::ComboBox currentPathBox;
    std::unique_ptr<juce::DrawableButton> goUpButton;
    juce::TimeSliceThread thread;
    bool wasProcessActive = true;

    // FileBrowserListener (from the list)
    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override;
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override {}

    // FileFilter (asked by the scanning thread)
    bool isFileSuitable (const juce::File&) const override;
    bool isDirectorySuitable (const juce::File&) const override;

    void timerCallback() override;
    void buildGoUpButton();
    void fillPathBoxWithRoots();
    void pathBoxChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyFileBrowserComponent)
};
} // namespace myjuce
