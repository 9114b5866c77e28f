/*
 * Shows a DirectoryContentsList as a list box that is its own model, with one ItemComponent per
 * visible row. Each change of the contents list updates the rows and retries any pending
 * selection. Presses, double clicks and drags start in the items and leave as browser-listener
 * messages, or as a drag carrying the selected files' quoted paths.
 */
#include "side/MyFileListComponent.h"

namespace myjuce
{
MyFileListComponent::MyFileListComponent (juce::DirectoryContentsList& listToShow)
    : juce::ListBox ({}, this),
      juce::DirectoryContentsDisplayComponent (listToShow),
      lastDirectory (listToShow.getDirectory())
{
    setTitle ("Files");
    directoryContentsList.addChangeListener (this);
}

MyFileListComponent::~MyFileListComponent()
{
    directoryContentsList.removeChangeListener (this);
}

int MyFileListComponent::getNumSelectedFiles() const
{
    return getNumSelectedRows();
}

juce::File MyFileListComponent::getSelectedFile (int index) const
{
    // index counts selected rows, not list rows: the index-th selected row is mapped to its file.
    return directoryContentsList.getFile (getSelectedRow (index));
}

void MyFileListComponent::deselectAllFiles()
{
    deselectAllRows();
}

void MyFileListComponent::scrollToTop()
{
    getVerticalScrollBar().setCurrentRangeStart (0);
}

void MyFileListComponent::setSelectedFile (const juce::File& f)
{
    // A folder that is still loading may not list the file yet, so the file is looked for only
    // once the scan is done.
    if (! directoryContentsList.isStillLoading())
    {
        for (int i = 0; i < directoryContentsList.getNumFiles(); ++i)
        {
            if (directoryContentsList.getFile (i) == f)
            {
                fileWaitingToBeSelected = juce::File();
                // updateContent runs first, so the list box knows every row before one is
                // selected.
                updateContent();
                selectRow (i);
                return;
            }
        }
    }

    // Not listed (yet): remember it until the scan has found it.
    deselectAllRows();
    fileWaitingToBeSelected = f;
}

juce::String MyFileListComponent::describeSelectionForDrag() const
{
    juce::String description;
    const auto rows = getSelectedRows();

    // Each file adds its quoted full path and a space, so two files give "/a/x.wav" "/a/y.wav" in
    // double quotes with a trailing space; rows without a file add nothing.
    for (int i = 0; i < rows.size(); ++i)
    {
        const auto f = directoryContentsList.getFile (rows[i]);

        if (f != juce::File())
            description << f.getFullPathName().quoted() << ' ';
    }

    return description;
}

void MyFileListComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateContent();

    if (lastDirectory != directoryContentsList.getDirectory())
    {
        // A new folder: nothing of the old one stays selected.
        fileWaitingToBeSelected = juce::File();
        lastDirectory = directoryContentsList.getDirectory();
        deselectAllRows();
    }

    // setSelectedFile stores the file again if it is still missing, so the wait lasts across
    // updates until the file is found or the folder changes.
    if (fileWaitingToBeSelected != juce::File())
        setSelectedFile (fileWaitingToBeSelected);
}

int MyFileListComponent::getNumRows()
{
    return directoryContentsList.getNumFiles();
}

juce::String MyFileListComponent::getNameForRow (int rowNumber)
{
    return directoryContentsList.getFile (rowNumber).getFileName();
}

void MyFileListComponent::paintListBoxItem (int, juce::Graphics&, int, int, bool)
{
    // Rows draw themselves (ItemComponent).
}

juce::Component* MyFileListComponent::refreshComponentForRow (int row, bool isSelected, juce::Component* existing)
{
    auto* item = dynamic_cast<ItemComponent*> (existing);

    // The list box passes back the row component it got earlier; anything that is not an
    // ItemComponent is deleted and replaced, and the list box takes the returned item.
    if (item == nullptr)
    {
        delete existing;
        item = new ItemComponent (*this);
    }

    juce::DirectoryContentsList::FileInfo info;
    // Rows past the end of the list get no info and show as empty rows.
    item->update (directoryContentsList.getDirectory(), directoryContentsList.getFileInfo (row, info) ? &info : nullptr,
                  row, isSelected);
    return item;
}

void MyFileListComponent::selectedRowsChanged (int)
{
    sendSelectionChangeMessage();
}

void MyFileListComponent::returnKeyPressed (int currentSelectedRow)
{
    sendDoubleClickMessage (directoryContentsList.getFile (currentSelectedRow));
}

//==============================================================================
MyFileListComponent::ItemComponent::ItemComponent (MyFileListComponent& ownerList) : owner (ownerList) {}

void MyFileListComponent::ItemComponent::update (const juce::File& folder,
                                                 const juce::DirectoryContentsList::FileInfo* info, int newIndex,
                                                 bool nowHighlighted)
{
    // Repaints only when something shown has changed, since update runs on every refresh of its
    // row.
    if (nowHighlighted != highlighted || newIndex != index)
    {
        index = newIndex;
        highlighted = nowHighlighted;
        repaint();
    }

    juce::File newFile;
    juce::String newSize, newTime;

    if (info != nullptr)
    {
        newFile = folder.getChildFile (info->filename);
        newSize = juce::File::descriptionOfSizeInBytes (info->fileSize);
        // Day, abbreviated month, two-digit year and 24-hour time.
        newTime = info->modificationTime.formatted ("%d %b '%y %H:%M");
    }

    if (newFile != file || newSize != fileSize || newTime != modTime)
    {
        file = newFile;
        fileSize = newSize;
        modTime = newTime;
        isDirectory = info != nullptr && info->isDirectory;
        repaint();
    }
}

void MyFileListComponent::ItemComponent::paint (juce::Graphics& g)
{
    getLookAndFeel().drawFileBrowserRow (g, getWidth(), getHeight(), file, file.getFileName(), nullptr, fileSize,
                                         modTime, isDirectory, highlighted, index, owner);
}

void MyFileListComponent::ItemComponent::mouseDown (const juce::MouseEvent& e)
{
    // The press goes to the browser's fileClicked, which plays the file before mouse up changes
    // the selection.
    owner.sendMouseClickMessage (file, e);
}

void MyFileListComponent::ItemComponent::mouseUp (const juce::MouseEvent& e)
{
    // After a drag the selection that was dragged stays as it was.
    if (! e.mouseWasDraggedSinceMouseDown())
        owner.selectRowsBasedOnModifierKeys (index, e.mods, true);
}

void MyFileListComponent::ItemComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    owner.sendDoubleClickMessage (file);
}

void MyFileListComponent::ItemComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (file == juce::File() || ! e.mouseWasDraggedSinceMouseDown())
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);

    // A drag needs a drag container among the parents and starts nothing while another drag is
    // under way.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    // A drag from an unselected row selects that row first, so the drag carries it; the false
    // below keeps the drag inside the container's window.
    if (! owner.isRowSelected (index))
        owner.selectRowsBasedOnModifierKeys (index, e.mods, true);

    owner.startDragAndDrop (e, owner.getSelectedRows(), owner.describeSelectionForDrag(), false);
}

std::unique_ptr<juce::AccessibilityHandler> MyFileListComponent::ItemComponent::createAccessibilityHandler()
{
    return createIgnoredAccessibilityHandler (*this);
}
} // namespace myjuce
