// The demo game's generator: turns the descriptions in demo/ into the
// pictures, music and scripts that the build packs into the archives.
//
//   demogen picture DESCRIPTION OUT_DIR   paint a picture description
//   demogen music SCORE OUT.ogg           render and encode a looping score
//   demogen script IN.sc OUT.sc           a UTF-8 script as Shift-JIS
//   demogen character DESCRIPTION OUT_DIR stands and their animation files
//   demogen rules DESCRIPTION OUT_DIR     rule pictures of the transitions
//   demogen wave TONE OUT.wav             a short clip in the plain WAVE form
//   demogen sounds DESCRIPTION OUT_DIR    sound effects and voices
//   demogen movies DESCRIPTION OUT_DIR    MPEG-1 movies
//   demogen album DESCRIPTION OUT_DIR     the album's and the wallpaper gallery's pictures
//   demogen opponents CAST STAGE PART     one opponent's (or the selection's) card-game entries
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/SjisText.h"
#include "tools/demogen/AlbumPictures.h"
#include "tools/demogen/CharacterSheet.h"
#include "tools/demogen/MovieWriter.h"
#include "tools/demogen/MusicScore.h"
#include "tools/demogen/OggVorbisWriter.h"
#include "tools/demogen/OpponentCast.h"
#include "tools/demogen/PictureDescription.h"
#include "tools/demogen/SoundClips.h"
#include "tools/demogen/TextPainter.h"
#include "tools/demogen/WaveClip.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: demogen picture DESCRIPTION OUT_DIR\n"
               "       demogen music SCORE OUT.ogg\n"
               "       demogen script IN.sc OUT.sc\n"
               "       demogen character DESCRIPTION OUT_DIR\n"
               "       demogen rules DESCRIPTION OUT_DIR\n"
               "       demogen wave TONE OUT.wav\n"
               "       demogen sounds DESCRIPTION OUT_DIR\n"
               "       demogen movies DESCRIPTION OUT_DIR\n"
               "       demogen album DESCRIPTION OUT_DIR\n"
               "       demogen opponents CAST STAGE PART\n");
  return 2;
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "demogen: %s\n", what.c_str());
  return 1;
}

int ConvertScript(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return Fail("cannot read " + from);
  std::stringstream text;
  text << in.rdbuf();
  std::string sjis;
  if (!platform::Utf8ToSjis(text.str(), sjis)) return Fail(from + ": a character has no Shift-JIS form");
  const std::string temporary = to + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << sjis;
    if (!out.flush()) return Fail("cannot write " + to);
  }
  if (std::rename(temporary.c_str(), to.c_str()) != 0) return Fail("cannot write " + to);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "opponents") {
    std::string error;
    return OpponentCast().Run(argv[2], argv[3], argv[4], error) ? 0 : Fail(error);
  }
  if (argc != 4) return Usage();
  const std::string command = argv[1], input = argv[2], output = argv[3];
  std::string error;
  if (command == "picture") {
    PictureDescription description;
    return description.Run(input, output, error) ? 0 : Fail(error);
  }
  if (command == "music") {
    MusicScore score;
    if (!score.Load(input, error)) return Fail(error);
    return WriteOggVorbis(output, score.Render(), 2, score.Rate(), 0.3f, error) ? 0 : Fail(error);
  }
  if (command == "script") return ConvertScript(input, output);
  if (command == "character") return CharacterSheet().Run(input, output, error) ? 0 : Fail(error);
  if (command == "rules") return RuleSheet().Run(input, output, error) ? 0 : Fail(error);
  if (command == "wave") return WriteWaveClip(input, output, error) ? 0 : Fail(error);
  if (command == "sounds") return SoundClips().Run(input, output, error) ? 0 : Fail(error);
  if (command == "movies") return MovieWriter().Run(input, output, error) ? 0 : Fail(error);
  if (command == "album") return AlbumPictures().Run(input, output, error) ? 0 : Fail(error);
  return Usage();
}
