/*
 * Plans every hit up front: its cell, its volume and the end of the whole output. It then renders
 * block by block, starting cells at their exact frames inside each block and mixing everything
 * through the project.
 */
#include "model/HitRenderer.h"

HitRenderer::HitRenderer (InstrumentProject& projectToRender, const std::vector<Hit>& hits,
                          PlaybackRule::RoundRobins order)
    : project (projectToRender)
{
    PlaybackRule rule;
    planned.reserve (hits.size());

    for (const auto& hit : hits)
    {
        Planned p;
        // A negative frame starts at frame 0.
        p.frame = juce::jmax ((int64_t) 0, hit.frame);
        if (juce::isPositiveAndBelow (hit.articulation, InstrumentProject::maxArticulations))
        {
            const auto& art = *project.articulations[(size_t) hit.articulation];
            // The single rule is shared by every hit, so the round-robin turns carry on from one
            // hit to the next.
            const auto choice = rule.choose (art, hit.velocity, order);
            auto* cell = choice.hasLayer() ? art.cell (choice.layer, choice.roundRobin) : nullptr;
            if (cell != nullptr && cell->isLoaded() && cell->numFrames() > 0)
            {
                p.cell = cell;
                p.volume = choice.volume;
                cell->stop();
                totalFrames = juce::jmax (totalFrames, p.frame + cell->numFrames());
            }
        }
        // A plan is pushed even when nothing plays, so planned stays aligned with hits for
        // playsSample.
        planned.push_back (p);
    }
}

int HitRenderer::renderNext (juce::AudioBuffer<float>& buffer)
{
    jassert (buffer.getNumChannels() >= 2);
    // The last block is cut at totalFrames, so once the end is reached n is 0 and nothing is
    // rendered.
    const int n = (int) juce::jmin ((int64_t) buffer.getNumSamples(), totalFrames - position);
    if (n <= 0)
        return 0;

    buffer.clear (0, n);

    // The hits inside the block split it: the mix runs up to each hit, the hit starts its cell.
    int done = 0;
    // With 512 frames at position 0 and a hit at frame 100, frames 0 to 99 are mixed first, then
    // the hit starts, and the loop after this one mixes 100 to 511.
    for (; nextHit < planned.size() && planned[nextHit].frame < position + n; ++nextHit)
    {
        const auto& hit = planned[nextHit];
        const int at = (int) (hit.frame - position);
        if (at > done)
        {
            project.mixPlayingCells (buffer, done, at - done);
            done = at;
        }
        if (hit.cell != nullptr)
            hit.cell->play (hit.volume);
    }
    if (done < n)
        project.mixPlayingCells (buffer, done, n - done);

    position += n;
    return n;
}
