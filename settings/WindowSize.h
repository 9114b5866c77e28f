#pragma once

/** The size of the main window's content: the size it starts with, and the range the user may
    resize it within (the smallest is the starting size). */
namespace WindowSize
{
constexpr int defaultWidth = 1200, defaultHeight = 774;
constexpr int minWidth = defaultWidth, minHeight = defaultHeight;
constexpr int maxWidth = 4000, maxHeight = 4000;
} // namespace WindowSize
