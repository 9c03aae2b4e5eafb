// Painting steps for the card table's pictures, run by the picture
// descriptions next to their own steps:
//
//   transparent          clears the canvas to glass: what is painted next
//                        keeps soft, uncoloured edges in the picture's alpha
//   hanafuda CW CH       the card sheet: 13 x 4 cells of CW x CH, the month's
//                        cards in columns 0..11 (rank by row), the back in
//                        column 12 row 0 and the shadow in column 12 row 3;
//                        the canvas must be 13 CW x 4 CH and becomes glass
//   smallcards CW CH     12 x 4 small cards, square and opaque
//   rows "FACE" SIZE #colour "TEXT"...   one text per row ("" leaves a row empty), the canvas's height
//                        shared evenly among them, each centred on its row
//        [align=left|center|right] [inset=PIXELS] [spacing=S] [bold=1]
//        [outline=#colour:RADIUS:STRENGTH]
//   grey L T R B AMOUNT  the rectangle greyed and dimmed (AMOUNT 0..1)
#pragma once
#include <string>
#include <vector>

class Canvas;

bool IsTableStep(const std::string& step);
// Runs one of them on the canvas; false with a reason on a bad line.
bool RunTableStep(Canvas& canvas, const std::vector<std::string>& words, std::string& error);
