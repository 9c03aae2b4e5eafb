// The choices of one computer seat, as the drawing layer asks for them: the
// hand card, the field card when two of different point match, and stop or
// koi-koi. The default is the computer opponent of the seat's level; a
// benchmark may put a simpler player in its place. Views, main thread only.
#pragma once

class KoikoiDecider {
 public:
  virtual ~KoikoiDecider() = default;
  // Stores the hand position as the game's chosen one and returns it; sets
  // *wait when a line was spoken.
  virtual int PlayTefuda(bool* wait) = 0;
  // Candidate index for the card in play.
  virtual int ChooseBafuda() = 0;
  // True = stop; false = koi-koi, with the seat's koi-koi flag set.
  virtual bool IsBreakGame() = 0;
};
