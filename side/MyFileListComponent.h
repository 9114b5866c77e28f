#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace myjuce
{
/** The sample browser's file list: one row per entry of a juce::DirectoryContentsList.

    Unlike JUCE's own file list, a press on a row only reports the click (the browser plays the
    file) and leaves the selection alone; the selection follows the release, and dragging a row
    carries every selected file to the wave cells. */
class MyFileListComponent final : private juce::ListBoxModel,
                                  public juce::ListBox,
                                  public juce::DirectoryContentsDisplayComponent,
                                  private juce::ChangeListener
{
public:
    explicit MyFileListComponent (juce::DirectoryContentsList& listToShow);
    ~MyFileListComponent() override;

    int getNumSelectedFiles() const override;
    juce::File getSelectedFile (int index = 0) const override;
    void deselectAllFiles() override;
    void scrollToTop() override;
    void setSelectedFile (const juce::File&) override;

    /** The text a drag of the selection carries: each selected file's full path in double
        quotes followed by one space, in list order. */
    juce::String describeSelectionForDrag() const;

    /** One row. */
    class ItemComponent;

private:
    juce::File lastDirectory, fileWaitingToBeSelected;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    int getNumRows() override;
    juce::String getNameForRow (int rowNumber) override;
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override;
    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component*) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void returnKeyPressed (int currentSelectedRow) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyFileListComponent)
};

/** A row of the file list: draws the entry with the look-and-feel's file browser row. */
class MyFileListComponent::ItemComponent final : public juce::Component
{
public:
    explicit ItemComponent (MyFileListComponent& owner);

    /** Shows the entry (null for an empty row) at the given index. */
    void update (const juce::File& folder, const juce::DirectoryContentsList::FileInfo* info, int newIndex,
                 bool nowHighlighted);

    const juce::File& getFile() const noexcept { return file; }

    void paint (juce::Graphics&) override;
    /** Reports the click only; the selection changes on release. */
    void mouseDown (const juce::MouseEvent&) override;
    /** Selects as a click would: plain, Ctrl (toggle) or Shift (range). */
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** Starts dragging the selection (selecting this row first when it is not selected). */
    void mouseDrag (const juce::MouseEvent&) override;

private:
    MyFileListComponent& owner;
    juce::File file;
    juce::String fileSize, modTime;
    int index = 0;
    bool highlighted = false, isDirectory = false;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemComponent)
};
} // namespace myjuce
