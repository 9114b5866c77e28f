/*
 * Checks CHelpTextHolder's fixed guide text and how it is drawn. The first test compares each of
 * the 24 paragraphs from paragraphs() with the table above, then rebuilds the full guide from the
 * same table and requires text() to equal it. The second test lays the component out, snapshots it
 * and scans pixel rows: nothing may be drawn above row 22, ink must appear on row 35, and more
 * than 100 pixels in rows 22 to 199 must match one exact colour.
 */
#include "side/CHelpTextHolder.h"

#include <gtest/gtest.h>

namespace
{
// The guide as the user reads it, paragraph by paragraph (spaces and spelling as shipped).
const char* const expectedParagraphs[] = {
    "ZOLK Quick Guide",
    "Top panel - This is where you save and load ZOLK projects. This is also where you save ZKBs for use in Zelko Pro. The volume knob is for listening level, not instrument level. The cog wheel opens settings menu.",
    "Edit panel",
    " - Set Displayed Instrument Name / Set Displayed Library Name : these are the names that you would see on your Zelko Pro. Note: these names are stored in Zelko kit presets, thus if you'll change any of these names, the previously saved Zelko kit preset would not be able to find that instrument anymore",
    " - Set Image / To Default : you can set your custom instrument image that would be shown on Zelko Pro (image dimensions should be 94x63 pixels, PNG type)",
    " - Instrument Type : select the instrument type you need to create",
    " - Wave Cells Used N of M Available : indicates how many samples you can use for this instrument type",
    "Articulation tab - click on \"Velocity\" and \"Round Robin\" numbers in the boxes to set the number of velocities layers and round robins per layer. Press Calc Velo to calculate velocity numbers automatically. Press Clear All Cells to clear all cells for selected articulation. Click on Audition strip to play back samples. Click RR button to audition with Round Robin playback. Click and drag velocity number sliders to adjust them, or double click to type the number.",
    "Browser - click on WAV to audition. CMD / CTRL + A - selects all files. CMD / CTRL + left click - selects samples one by one. Shift + left click - selects currently selected and clicked sample and everything in between. Drag n Drop on to the left top cell. If files are named correctly, then all samples will be placed in cells in needed order.",
    "Readouts on the Cells - PWR and dB. PWR is a perceived volume of sample calculated using special algorithm. dB number shows the amount of volume correction for each sample so they would fit the instrument dynamically. It's all calculated automatically and can't be adjusted by a user. If you want to affect these numbers, you need to adjust the volume of source WAV samples.",
    "How To create the instrument:",
    " 1. Open editor or press New Project (you can save template projects to work faster).",
    " 2. Select desired instrument type.",
    " 3. Enter desired instrument and library names.",
    " 4. Browse to the directory where your samples are stored.",
    " 5. Set desired velocity layers/round robins for each articulation.",
    " 6. Drag-n-drop the samples to cells. Note: you can drag-n-drop waves between cells to move waves",
    " 7. Set velocity numbers manually or use Calc Velo button to automatically calculate velocities suitable for your samples",
    " 8. Repeat 6 and 7 for every articulation",
    " 9. Note: you can leave some articulations empty (except for a main - first articulation), these would be automatically filled with samples from firts articulations",
    " 10. Press Save Instrument. Note: you can use any instrument file name you need, Zelko Pro uses Instrument/Libray name fields to search and store instruments in kit presets.",
    " 11. Put your new instrument on USB flash drive, and now you can import it to your Zelko Pro via Settings/Sound Lib/Import Instrument Library menu.",
    " - Note: only mono/stereo,  44100 hz, 16 or 24 bit waves are supported.",
    " - Note: only non-normalized waves are supported. This means that you need your samples to be of natural dynamics, so that lower velocity sample has lower volume than higher velocity sample.",
};
} // namespace

TEST (CHelpTextHolder, HoldsTheGuideWordForWord)
{
    const auto& paragraphs = CHelpTextHolder::paragraphs();
    // ASSERT rather than EXPECT stops the test on a wrong count, so the loop below never indexes
    // past the end of either array.
    ASSERT_EQ (paragraphs.size(), 24);

    juce::String whole;
    for (int i = 0; i < 24; ++i)
    {
        // The streamed number is 1-based, so a failure names the paragraph as a reader would count
        // it.
        EXPECT_EQ (paragraphs[i], juce::String (expectedParagraphs[i])) << "paragraph " << (i + 1);
        // The separator comes before every paragraph, so the expected text starts with two
        // newlines and has none at the end; paragraphs A and B give "\n\nA\n\nB".
        whole << "\n\n" << expectedParagraphs[i];
    }
    EXPECT_EQ (CHelpTextHolder::text(), whole);
}

TEST (CHelpTextHolder, PaintsLightGreyBoldTextFromTheThirdLine)
{
    CHelpTextHolder help;
    // The snapshot below covers exactly these local bounds, so the image is 600 pixels wide and
    // the row scans run across that width.
    help.setBounds (0, 0, 600, 1500);
    // A scale of 1.0 maps image pixels one to one onto component coordinates, so the row numbers
    // checked below are component y values.
    const auto image = help.createComponentSnapshot (help.getLocalBounds(), true, 1.0f);

    // Two empty lines of 20 pixels: the first glyphs sit on the baseline at y = 40.
    auto rowHasInk = [&] (int y) {
        // A row counts as drawn if any pixel has non-zero alpha; pixels the paint leaves untouched
        // keep zero alpha in the snapshot.
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
        return false;
    };
    // With the baseline at 40, a glyph rising 18 pixels reaches row 22, so rows 0 to 21 must stay
    // blank while row 35 lies inside the first line's glyphs.
    for (int y = 0; y < 22; ++y)
        ASSERT_FALSE (rowHasInk (y)) << y;
    EXPECT_TRUE (rowHasInk (35));

    // Only exact colour matches are counted, because antialiased edges blend with the transparent
    // background and only the interiors of the strokes carry the full colour.
    int solid = 0;
    for (int y = 22; y < 200; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getARGB() == 0xffd3d3d3)
                ++solid;
    // Requiring more than 100 such pixels in rows 22 to 199 means the text is drawn in that
    // colour, not merely touched by it at a few edges.
    EXPECT_GT (solid, 100);
}
