// Rule pictures of the rule-fade transition: one grey byte per screen pixel.
// A rule file is outside input, so it is brought into that form at load:
// 24- and 32-bit pictures become 8-bit grey, anything not of the screen's
// size (or of another depth) is refused, and the fade never reads past it.
#pragma once

class CImage;

namespace rule_picture {

// Converts the picture in place to 8-bit grey; false, leaving it released,
// when it cannot serve as a rule picture.
bool Prepare(CImage& picture);

}  // namespace rule_picture
