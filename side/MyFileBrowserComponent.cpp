/*
 * Runs the sample browser as a component that is also its own file filter, list listener and
 * timer. The contents list scans on the component's own thread and asks isFileSuitable, which
 * forwards to the filter given to setFileFilter. List events come back as fileClicked and
 * fileDoubleClicked, which play a file or open a folder. Every change of folder, whether from the
 * constructor, the path box, the go-up arrow or a double click, goes through setRoot.
 */
#include "side/MyFileBrowserComponent.h"

#include "base/FilePaths.h"
#include "dialogs/IUserDialogs.h"
#include "intake/SampleIntake.h"
#include "look/CColourScheme.h"

namespace myjuce
{
namespace
{
constexpr int foregroundCheckMs = 2000;
constexpr int listScrollBarThickness = 25;
constexpr int topStripHeight = 46;
constexpr int goUpStripWidth = 50;
constexpr int goUpGap = 6;
} // namespace

MyFileBrowserComponent::MyFileBrowserComponent (int browserFlags, CColourScheme* scheme,
                                                InstrumentProject* projectToPlay, juce::Component* ownerPane)
    : juce::FileFilter ({}),
      project (projectToPlay),
      editorPane (ownerPane),
      colourScheme (scheme),
      flags (browserFlags),
      currentRoot (juce::File::getCurrentWorkingDirectory()),
      currentPathBox ("path"),
      thread ("JUCE FileBrowser")
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;

    // The scanning thread has to run before the contents list starts its first scan.
    thread.startThread (juce::Thread::Priority::low);
    // The component itself is the list's filter, so every scanned entry passes through
    // isFileSuitable and isDirectorySuitable.
    fileList.reset (new juce::DirectoryContentsList (this, thread));
    fileList->setDirectory (currentRoot, true, true);

    fileListComponent = std::make_unique<MyFileListComponent> (*fileList);
    fileListComponent->setOutlineThickness (0);
    fileListComponent->setMultipleSelectionEnabled ((flags & Flags::canSelectMultipleItems) != 0);
    fileListComponent->getViewport()->setScrollBarThickness (listScrollBarThickness);

    if (colourScheme != nullptr)
    {
        auto& bar = fileListComponent->getVerticalScrollBar();
        bar.setLookAndFeel (&colourScheme->getScrollBarLaf());
        bar.setColour (juce::ScrollBar::thumbColourId, colourScheme->getColour ("ScrollBar"));
    }

    addAndMakeVisible (*fileListComponent);
    fileListComponent->addListener (this);

    addAndMakeVisible (currentPathBox);
    currentPathBox.setEditableText (true);
    fillPathBoxWithRoots();
    currentPathBox.onChange = [this] { pathBoxChanged(); };

    buildGoUpButton();
    lookAndFeelChanged();
    // The folder equals currentRoot, so nothing is added to the path box; the call sets the box's
    // text and the go-up arrow, which is why it must come after buildGoUpButton.
    setRoot (currentRoot);
    startTimer (foregroundCheckMs);
}

MyFileBrowserComponent::~MyFileBrowserComponent()
{
    fileListComponent->getVerticalScrollBar().setLookAndFeel (nullptr);
    if (goUpButton != nullptr)
        goUpButton->setLookAndFeel (nullptr);

    // The list component listens to the contents list, and the contents list uses the thread, so
    // they are freed in this order. The thread is declared last and would otherwise be destroyed
    // before the list.
    fileListComponent.reset();
    fileList.reset();
    thread.stopThread (10000);
}

//==============================================================================
void MyFileBrowserComponent::buildGoUpButton()
{
    juce::Path arrow;
    // An upward arrow from (50, 100) to (50, 0); the button fits the drawable to its size, so only
    // the proportions matter.
    arrow.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    juce::DrawablePath arrowImage;
    arrowImage.setPath (arrow);
    arrowImage.setFill (colourScheme != nullptr ? colourScheme->getColour ("BtnTextColourOff")
                                                : juce::Colours::lightgrey);

    goUpButton = std::make_unique<juce::DrawableButton> ("up", juce::DrawableButton::ImageOnButtonBackground);
    goUpButton->setImages (&arrowImage);
    goUpButton->setTooltip (TRANS ("Go up to parent directory"));
    goUpButton->onClick = [this] { goUp(); };

    if (colourScheme != nullptr)
        goUpButton->setLookAndFeel (&colourScheme->getBtnLafV2());

    addAndMakeVisible (*goUpButton);
}

void MyFileBrowserComponent::fillPathBoxWithRoots()
{
    currentPathBox.clear();

    juce::StringArray names, paths;
    juce::FileBrowserComponent::getDefaultRoots (names, paths);

    // Item IDs are the index plus one, so pathBoxChanged can map a selected ID back into paths;
    // empty names become separators but still use up their index.
    for (int i = 0; i < names.size(); ++i)
    {
        if (names[i].isEmpty())
            currentPathBox.addSeparator();
        else
            currentPathBox.addItem (names[i], i + 1);
    }

    currentPathBox.addSeparator();
}

void MyFileBrowserComponent::pathBoxChanged()
{
    const auto text = currentPathBox.getText().trim().unquoted();

    if (text.isEmpty())
        return;

    juce::StringArray names, paths;
    juce::FileBrowserComponent::getDefaultRoots (names, paths);
    // Typed text selects no item, so the ID is 0 and paths[-1] gives JUCE's empty string for an
    // out-of-range index, which sends control to the typed-path branch.
    const auto rootPath = paths[currentPathBox.getSelectedId() - 1];

    if (rootPath.isNotEmpty())
    {
        setRoot (juce::File (rootPath));
        return;
    }

    // A typed path (absolute, "~" or relative to the working folder): open the nearest
    // existing folder on its way up.
    for (auto f = FilePaths::resolve (text);; f = f.getParentDirectory())
    {
        // Example: if ~/Samples exists but ~/Samples/new/kick.wav does not, the walk stops at
        // ~/Samples.
        if (f.isDirectory())
        {
            setRoot (f);
            return;
        }

        // At the filesystem root a file is its own parent, so the walk gives up there without
        // changing folder.
        if (f.getParentDirectory() == f)
            return;
    }
}

//==============================================================================
const juce::File& MyFileBrowserComponent::getRoot() const
{
    return currentRoot;
}

void MyFileBrowserComponent::setRoot (const juce::File& newRoot)
{
    // Only a real change scrolls to the top and records the folder in the path box. The rescan and
    // text update below run every time, which the constructor relies on.
    const bool changed = currentRoot != newRoot;

    if (changed)
    {
        fileListComponent->scrollToTop();

        auto path = newRoot.getFullPathName();
        if (path.isEmpty())
            path = juce::File::getSeparatorString();

        juce::StringArray names, paths;
        juce::FileBrowserComponent::getDefaultRoots (names, paths);

        // Default roots are already in the box; any other folder is added once, compared without
        // case.
        if (! paths.contains (path))
        {
            bool listed = false;
            for (int i = 0; i < currentPathBox.getNumItems() && ! listed; ++i)
                listed = currentPathBox.getItemText (i).equalsIgnoreCase (path);

            if (! listed)
                currentPathBox.addItem (path, currentPathBox.getNumItems() + 2);
        }
    }

    currentRoot = newRoot;
    fileList->setDirectory (currentRoot, true, true);

    auto shownName = currentRoot.getFullPathName();
    if (shownName.isEmpty())
        shownName = juce::File::getSeparatorString();
    // dontSendNotification keeps onChange, and so pathBoxChanged, from calling back into setRoot.
    currentPathBox.setText (shownName, juce::dontSendNotification);

    const auto parent = currentRoot.getParentDirectory();
    // At a filesystem root the parent is the folder itself, so the arrow is disabled there.
    goUpButton->setEnabled (parent.isDirectory() && parent != currentRoot);
}

void MyFileBrowserComponent::goUp()
{
    setRoot (getRoot().getParentDirectory());
}

void MyFileBrowserComponent::refresh()
{
    fileList->refresh();
}

void MyFileBrowserComponent::setFileFilter (const juce::FileFilter* newFilter)
{
    // The pointer is atomic because the scanning thread reads it in isFileSuitable; setting the
    // same filter again causes no rescan.
    if (fileFilter.load() != newFilter)
    {
        fileFilter = newFilter;
        refresh();
    }
}

//==============================================================================
void MyFileBrowserComponent::resized()
{
    auto area = getLocalBounds().reduced (1, 3);
    // reduced (1, 3) takes 6 pixels of height, and jmin stops the strip from claiming more than
    // the rest. Example at 300 wide: the path box takes 248 pixels, a 6-pixel gap follows, and the
    // arrow gets the last 44, each then inset by its reduced call.
    auto strip = area.removeFromTop (juce::jmin (topStripHeight, getHeight() - 6));

    currentPathBox.setBounds (strip.removeFromLeft (strip.getWidth() - goUpStripWidth).reduced (1));
    strip.removeFromLeft (goUpGap);
    goUpButton->setBounds (strip.reduced (1, 4));

    fileListComponent->setBounds (area.reduced (1, 2));
}

void MyFileBrowserComponent::lookAndFeelChanged()
{
    // Transparent, so the pane's background shows through the path box.
    currentPathBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00292929));

    resized();
    repaint();
}

bool MyFileBrowserComponent::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    // isCommandDown means Command on macOS and Ctrl elsewhere; returning true consumes the key.
    if (key.getModifiers().isCommandDown() && (code == 'H' || code == 'h'))
    {
        fileList->setIgnoresHiddenFiles (! fileList->ignoresHiddenFiles());
        fileList->refresh();
        return true;
    }

    return false;
}

//==============================================================================
void MyFileBrowserComponent::fileClicked (const juce::File& f, const juce::MouseEvent&)
{
    // Rows without file info send an empty File, which is ignored here.
    if (project == nullptr || f == juce::File())
        return;

    const auto previewed = previewFile (*project, f.getFullPathName());

    // Called even on failure, so the preview repaints with whatever the cell now holds.
    if (onPreview != nullptr)
        onPreview();

    if (previewed.failed())
        IUserDialogs::get().showMessage ("Error", previewed.getErrorMessage(), editorPane);
}

void MyFileBrowserComponent::fileDoubleClicked (const juce::File& f)
{
    if (f.isDirectory())
        setRoot (f);
}

bool MyFileBrowserComponent::isFileSuitable (const juce::File& f) const
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;
    // The pointer is loaded once, so the check and the call use the same filter even if
    // setFileFilter runs meanwhile. Files are listed only when canSelectFiles is set.
    const auto* filter = fileFilter.load();
    return (flags & Flags::canSelectFiles) != 0 && (filter == nullptr || filter->isFileSuitable (f));
}

bool MyFileBrowserComponent::isDirectorySuitable (const juce::File&) const
{
    // Every folder is listed, whatever the filter, so the user can always navigate into it.
    return true;
}

void MyFileBrowserComponent::timerCallback()
{
    const bool active = juce::Process::isForegroundProcess();

    // Polled every two seconds. Because wasProcessActive starts true, the first refresh comes only
    // after the application has been in the background and returned, up to two seconds late.
    if (active != wasProcessActive)
    {
        wasProcessActive = active;

        // Back in front: files may have been added or removed meanwhile.
        if (active)
            refresh();
    }
}
} // namespace myjuce
