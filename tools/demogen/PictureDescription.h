// Runs a picture description: a list of painting steps, one a line, that
// paint a canvas and write it, with menu buttons whose plain look is painted
// into the picture, whose lit look is written as its own picture, and whose
// hit mask covers the screen.
//
//   canvas W H
//   gradient #top #... #bottom
//   light X Y RADIUS #colour STRENGTH
//   ellipse X Y RX RY #colour OPACITY [blur=B]
//   ridge BASE AMPLITUDE SEED #top #bottom OPACITY [blur=B]
//   clouds COUNT SEED LEFT TOP RIGHT BOTTOM #colour OPACITY
//   petals COUNT SEED #colour OPACITY
//   text X Y SIZE #colour "FACE" "TEXT" [align=left|center] [spacing=S] [bold=1]
//        [glow=#colour:RADIUS:STRENGTH] [shadow=#colour:DX:DY:BLUR:OPACITY]
//   grain AMOUNT SEED
//   vignette STRENGTH
//   seamless BAND    the canvas, BAND columns narrower, wraps around its width
//   button FILE X Y W H "CAPTION" ["SUBCAPTION"]   (FILE "-": no picture of its own)
//   item MASK LEFT TOP RIGHT BOTTOM X Y W H "CAPTION" ["SUBCAPTION"]
//        a plate with no lit look; MASK is the size of the rectangle
//        LEFT TOP RIGHT BOTTOM and opaque where the plate can be hit
//   label FILE X Y W H "CAPTION"   a slim text button; FILE is its lit look
//   plate X Y W H    an empty lacquered plate, painted at once
//   buttons          paints the buttons' and items' plain looks now (and
//                    writes their lit looks and masks), so that later steps
//                    paint over them
//   save FILE        (the buttons' plain looks are painted in first)
//   savelit FILE     the finished picture with every button and label lit
//   mask FILE        (alpha 255 where a button can be hit)
// and the panel and table steps (PanelSteps.h, TableSteps.h).
#pragma once
#include <string>
#include <vector>

class PictureDescription {
 public:
  // Reads the description and writes every picture it names into outDir.
  // On failure, error holds "line N: what".
  bool Run(const std::string& descriptionPath, const std::string& outDir, std::string& error);
};

// One line split into words; "quoted text" is one word. False on an open quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words);
