/*
 * Draws and drives one cell of an articulation's sample grid, looking its WaveCellData up through
 * the project on every use. A click plays the cell and flashes it, a right click clears it after a
 * yes/no question, and dragging one cell onto another swaps their contents through the project's
 * undo history. A file drop takes one of three paths: Shift or a folder sends it to the owning
 * pane's loudness arrangement, several files are placed cell by cell from here, and a single file
 * loads into this cell. Each drop is one history gesture, and each of its dialogs waits for an
 * answer before the drop goes on.
 */
#include "ui/CWaveCell.h"

#include "dialogs/IUserDialogs.h"
#include "intake/SampleIntake.h"
#include "look/CColourScheme.h"
#include "model/InstrumentProject.h"
#include "model/LayerGains.h"
#include "side/CWaveThumbnail.h"
#include "ui/CWaveCellPane.h"

const char* const CWaveCell::dragDescription = "waveCell";

namespace
{
/** Moves a placement position to the next cell: rightwards, then the next softer row from its
    first column, wrapping from the softest row to the loudest. */
void advancePosition (int& row, int& column, int numLayers, int numRoundRobins) noexcept
{
    // With 3 layers and 4 round robins, (0, 3) moves to column 4, which wraps to column 0, and row
    // -1 then wraps to row 2, the loudest.
    if (++column >= numRoundRobins)
    {
        column = 0;
        if (--row < 0)
            row = numLayers - 1;
    }
}

/** Looks for an empty cell: first from (row, column) rightwards and then down through the softer
    rows (each from `column`), then the whole grid from the loudest row. */
bool findEmptyCell (const ArticulationData& art, int& row, int& column, int numLayers, int numRoundRobins)
{
    // The first pass keeps the starting column in every row it goes down to, so cells left of that
    // column are reached only by the second pass. With 2 rows, 3 columns and a start of (1, 2),
    // the order is (1, 2), (0, 2), then the whole grid from (1, 0).
    for (int r = row; r >= 0; --r)
        for (int c = column; c < numRoundRobins; ++c)
            if (! art.cell (r, c)->isLoaded())
            {
                row = r;
                column = c;
                return true;
            }

    for (int r = numLayers - 1; r >= 0; --r)
        for (int c = 0; c < numRoundRobins; ++c)
            if (! art.cell (r, c)->isLoaded())
            {
                row = r;
                column = c;
                return true;
            }

    // Reached only when every cell of the counted grid is loaded; row and column are then left as
    // they were.
    return false;
}
} // namespace

CWaveCell::CWaveCell (int articulationIndexToUse, int layerToUse, int roundRobinToUse, InstrumentProject* projectToUse,
                      CWaveCellPane* owner, CColourScheme* scheme)
    : project (projectToUse),
      articulationIndex (articulationIndexToUse),
      layer (layerToUse),
      roundRobin (roundRobinToUse),
      ownerPane (owner),
      colourScheme (scheme)
{
}

CWaveCell::~CWaveCell() = default;

ArticulationData& CWaveCell::articulation() const noexcept
{
    return *project->articulations[(size_t) articulationIndex];
}

WaveCellData& CWaveCell::getData() const noexcept
{
    return *articulation().cell (layer, roundRobin);
}

void CWaveCell::startFlash()
{
    // Paint fades from full highlight back to the normal colour as timerCallback counts this down.
    flashCountdown = flashSteps;
    startTimer (flashIntervalMs);
    repaint();
}

juce::StringArray CWaveCell::splitQuotedPaths (const juce::String& description)
{
    juce::StringArray tokens;
    // Quote characters keep a quoted path that contains blanks as one token, but the quotes stay
    // in the token and are stripped below. Runs of separators leave empty tokens, which are also
    // dropped below.
    tokens.addTokens (description, " \n\r\t", "\"");

    juce::StringArray paths;
    for (auto token : tokens)
    {
        token = token.trim();
        // The length check stops a lone quote mark from being cut as if it were an opening and a
        // closing pair.
        if (token.length() >= 2 && token.startsWithChar ('"') && token.endsWithChar ('"'))
            token = token.substring (1, token.length() - 1);
        if (token.isNotEmpty())
            paths.add (token);
    }
    return paths;
}

//==============================================================================
void CWaveCell::paint (juce::Graphics& g)
{
    const auto& data = getData();
    const int w = getWidth(), h = getHeight();
    const auto area = getLocalBounds().toFloat();

    const auto normal = colourScheme->getColour ("WaveCell_normal");
    const auto highlight = colourScheme->getColour ("WaveCell_highligth");
    // A drag hovering over the cell outranks a running flash. A flash blends by countdown over
    // flashSteps, so a countdown of 15 gives full highlight and 5 gives a third of it.
    auto fill = normal;
    if (dragOver)
        fill = highlight;
    else if (flashCountdown > 0)
        fill = normal.interpolatedWith (highlight, (float) flashCountdown / (float) flashSteps);

    g.setColour (fill);
    g.fillRoundedRectangle (area, 2.0f);
    g.setColour (data.isMisplaced() ? juce::Colour (misplacedOutlineColour)
                                    : colourScheme->getColour ("WaveCell_border"));
    g.drawRoundedRectangle (area, 2.0f, 2.0f);

    // The waveform goes over the fill and border but under the texts, so the texts stay readable
    // on top of it.
    CWaveThumbnail::drawSample (g, data, getLocalBounds(), colourScheme);

    g.setColour (colourScheme->getColour ("WaveCell_fileNameTxt"));
    g.setFont (juce::Font (20.0f, juce::Font::bold));
    g.drawFittedText (data.displayName(), 2, 20, w - 4, h - 40, juce::Justification::centred, 3);

    g.setFont (juce::Font (15.0f, juce::Font::bold));
    g.setColour (colourScheme->getColour ("WaveCell_cellNumberTxt"));
    // Positions are shown counted from 1, so layer 0, round robin 2 reads as 1 : 3.
    g.drawText (juce::String (layer + 1) + " : " + juce::String (roundRobin + 1), 0, 0, w - 5, 20,
                juce::Justification::centredRight, true);

    g.setColour (colourScheme->getColour ("WaveCell_pwrTxt"));
    g.drawText (formatCellReadout (data), 5, h - 20, w - 5, 20, juce::Justification::centred, true);
}

void CWaveCell::resized() {}

void CWaveCell::mouseDown (const juce::MouseEvent& e)
{
    // A plain click auditions the cell and flashes it; only a popup-menu click goes on to
    // clearing.
    if (! e.mods.isPopupMenu())
    {
        getData().play (1.0f);
        startFlash();
        return;
    }

    if (IUserDialogs::get().askYesNo ({}, "Clear Cell?", ownerPane))
    {
        // Clearing and the recomputed layer gains make one undo step. The whole pane is repainted
        // because the gains are worked out over the whole articulation.
        project->history.perform (articulationIndex, [this] {
            getData().clearCell();
            updateLayerGains (articulation());
        });
        repaintOwner();
    }
}

void CWaveCell::mouseDrag (const juce::MouseEvent&)
{
    // mouseDrag repeats while the mouse moves, so a drag starts only when a container exists and
    // no drag is already active. This cell becomes the source that itemDropped on another cell
    // casts back.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr || container->isDragAndDropActive())
        return;

    container->startDragging (dragDescription, this, juce::ScaledImage(), false);
}

//==============================================================================
bool CWaveCell::isInterestedInFileDrag (const juce::StringArray&)
{
    // Every file drag is accepted so that the cell highlights; the files are only examined once
    // they are dropped.
    return true;
}

void CWaveCell::fileDragEnter (const juce::StringArray&, int, int)
{
    setDragOver (true);
}

void CWaveCell::fileDragExit (const juce::StringArray&)
{
    setDragOver (false);
}

void CWaveCell::filesDropped (const juce::StringArray& files, int, int)
{
    // The highlight is cleared first so that it goes away even when the drop is ignored.
    setDragOver (false);
    if (isCurrentlyBlockedByAnotherModalComponent())
        return;

    // The whole drop is one step, whatever its questions and messages; an arrangement by
    // loudness becomes its own step once it is applied.
    project->history.beginGesture (articulationIndex);
    // Arrangement by loudness needs an owner pane. An empty file list does nothing except open and
    // close the gesture.
    if (ownerPane != nullptr
        && (juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown() || containsFolder (files)))
        ownerPane->arrangeFiles (files);
    else if (files.size() > 1)
        placeFiles (files);
    else if (files.size() == 1)
        loadSingleFile (files[0]);
    project->history.endGesture();
}

bool CWaveCell::isInterestedInDragSource (const SourceDetails&)
{
    return true;
}

void CWaveCell::itemDragEnter (const SourceDetails&)
{
    setDragOver (true);
}

void CWaveCell::itemDragExit (const SourceDetails&)
{
    setDragOver (false);
}

void CWaveCell::itemDropped (const SourceDetails& details)
{
    setDragOver (false);

    auto* source = details.sourceComponent.get();
    // The cell components stay where they are, and only the model's cells trade places in one undo
    // step. Drops from any other kind of source are ignored.
    if (auto* sourceCell = dynamic_cast<CWaveCell*> (source))
    {
        project->history.perform (articulationIndex, [this, sourceCell] {
            articulation().swapCells (layer, roundRobin, sourceCell->getLayer(), sourceCell->getRoundRobin());
        });
        repaintOwner();
    }
    else if (dynamic_cast<juce::DirectoryContentsDisplayComponent*> (source) != nullptr)
    {
        // The sample browser's file list: the selected paths, each in double quotes.
        filesDropped (splitQuotedPaths (details.description.toString()), 1, 1);
    }
}

void CWaveCell::timerCallback()
{
    // The repaint also runs on the last tick, so the cell ends on its normal colour. 15 ticks of
    // 50 ms make a flash of 750 ms.
    if (--flashCountdown <= 0)
        stopTimer();
    repaint();
}

juce::String CWaveCell::getTooltip()
{
    const auto& data = getData();
    if (! data.isLoaded())
        return {};

    auto text = formatCellReadout (data);
    if (data.envelope().isClipped())
        text << "\nclipped";
    if (data.isMisplaced())
        text << "\nloudness belongs to layer " << (data.loudnessLayer + 1);
    return text;
}

//==============================================================================
void CWaveCell::setDragOver (bool shouldBeOver)
{
    dragOver = shouldBeOver;
    repaint();
}

void CWaveCell::loadSingleFile (const juce::String& path)
{
    // A file already held by any cell of the instrument is refused, and this cell is left as it
    // was.
    if (project->isFileUsed (path))
    {
        showAlreadyUsed (path);
        return;
    }

    loadInto (getData(), path);
}

bool CWaveCell::loadInto (WaveCellData& target, const juce::String& path)
{
    const auto loaded = loadFileIntoCell (target, path);
    if (loaded.failed())
        showError (loaded.getErrorMessage());

    // Gains are recomputed and the pane repainted whether or not the load worked.
    updateLayerGains (articulation());
    repaintOwner();
    return loaded.wasOk();
}

void CWaveCell::placeFiles (const juce::StringArray& files)
{
    juce::StringArray notPlaced;
    const int reached = placeFilesFromHere (files, notPlaced);

    // Files after the point where placement stopped were never tried. With 5 files and a stop at
    // index 3, files 3 and 4 are added here.
    for (int k = reached; k < files.size(); ++k)
        notPlaced.add (files[k]);

    if (! notPlaced.isEmpty())
    {
        juce::StringArray names;
        for (const auto& path : notPlaced)
            names.add (fileNameOf (path));
        showError ("These files could not be placed:\n" + names.joinIntoString ("\n"));
    }
}

int CWaveCell::placeFilesFromHere (const juce::StringArray& files, juce::StringArray& notPlaced)
{
    auto& art = articulation();
    juce::StringArray reportedUsed;
    // Placement starts at this cell and moves on with advancePosition after each file that takes a
    // cell.
    int row = layer, column = roundRobin;
    int passedOver = 0; // cells skipped in a row because they hold a file reported as used

    for (int k = 0; k < files.size();)
    {
        const auto& path = files[k];

        // A used file is reported at once but does not move the position, so the next file tries
        // the same cell.
        if (project->isFileUsed (path))
        {
            reportedUsed.add (path);
            notPlaced.add (path);
            showAlreadyUsed (path);
            ++k;
            continue;
        }

        // The counts are read on every pass. A grid with no rows or no columns ends placement, and
        // the current file counts as not reached.
        const int numLayers = art.layerCount, numRoundRobins = art.roundRobinCount;
        if (numLayers < 1 || numRoundRobins < 1)
            return k; // no grid on screen to fill

        auto* target = art.cell (row, column);
        if (target->isLoaded())
        {
            // The question is asked for each loaded cell that placement reaches. No sends the file
            // to the next empty cell, or ends placement when no empty cell is left.
            if (! IUserDialogs::get().askYesNo ("File Load", "Overwrite already loaded cells?", ownerPane))
            {
                if (! findEmptyCell (art, row, column, numLayers, numRoundRobins))
                {
                    showError ("No more empty cells in this articulation.");
                    return k;
                }
                target = art.cell (row, column);
            }
            else if (reportedUsed.contains (target->filePath()))
            {
                // Yes still spares a cell that holds a file this drop reported as used, and the
                // same file tries the next cell. passedOver counts such cells in a row, so in a 2
                // by 2 grid the fourth one in a row ends placement.
                advancePosition (row, column, numLayers, numRoundRobins);
                // Every cell holds a file this drop reported as used: nothing can be placed.
                if (++passedOver >= numLayers * numRoundRobins)
                    return k;
                continue;
            }
        }

        // Both a placed file and a failed load reset the run and move the position, so a failed
        // file still uses up that cell's turn.
        passedOver = 0;
        if (! loadInto (*target, path))
            notPlaced.add (path);
        ++k;
        advancePosition (row, column, numLayers, numRoundRobins);
    }

    return files.size();
}

bool CWaveCell::containsFolder (const juce::StringArray& paths)
{
    // Only absolute paths are turned into a juce::File, which expects a full path, so a relative
    // entry never counts as a folder.
    for (const auto& path : paths)
        if (juce::File::isAbsolutePath (path) && juce::File (path).isDirectory())
            return true;
    return false;
}

juce::String CWaveCell::fileNameOf (const juce::String& path)
{
    // Returns the text after the last separator, or the whole path when it has none: /s/kick.wav
    // gives kick.wav.
    return path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
}

void CWaveCell::showError (const juce::String& message) const
{
    // The drop goes on only once the user has answered, so its messages and questions are
    // met in the order the drop reaches them.
    IUserDialogs::get().showMessageAndWait ("Error", message, ownerPane);
}

void CWaveCell::showAlreadyUsed (const juce::String& path) const
{
    showError (fileNameOf (path) + " is already used in this instrument!");
}

void CWaveCell::repaintOwner() const
{
    if (ownerPane != nullptr)
        ownerPane->repaint();
}
