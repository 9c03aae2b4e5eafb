// Painting steps for the story's panel pictures, run by the picture
// descriptions next to their own steps:
//
//   cutout OUTSIDE SHAPE...   the canvas's alpha: OUTSIDE everywhere, then
//        each shape in turn, rect:L:T:R:B:CORNER:VALUE or ellipse:CX:CY:RX:RY:VALUE;
//        a VALUE of 0 or more raises the alpha to it under the shape, a
//        negative one cuts the alpha under the shape by its size
//   frame L T R B CORNER WIDTH #colour OPACITY   a soft ring (a gilt edge)
//   fill L T R B CORNER #colour OPACITY   a filled rounded rectangle
//   chip X Y W H "CAPTION" [lit=1]   a small lacquered button with its caption,
//        at rest or lit
#pragma once
#include <string>
#include <vector>

class Canvas;

// Whether the step word names one of these steps.
bool IsPanelStep(const std::string& step);
// Runs one of them on the canvas; false with a reason on a bad line.
bool RunPanelStep(Canvas& canvas, const std::vector<std::string>& words, std::string& error);
