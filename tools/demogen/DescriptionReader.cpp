/*
 * Turns a text file into a series of handler calls, one for each line that has words.
 */
#include "tools/demogen/DescriptionReader.h"

#include <fstream>

#include "tools/demogen/PictureDescription.h"

bool DescriptionReader::ForEachLine(const std::string& path, std::string& error, const Handler& handler) {
  std::ifstream in(path);
  if (!in) return (error = "cannot read " + path), false;
  std::string line;
  std::vector<std::string> w;
  for (int number = 1; std::getline(in, line); ++number) {
    // Holds references to this turn's locals, so a handler must not keep it after returning.
    const Fail fail = [&](const std::string& what) {
      error = path + ": line " + std::to_string(number) + ": " + what;
      return false;
    };
    if (!SplitWords(line, w)) return fail("open quote");
    if (w.empty()) continue;
    if (!handler(w, fail)) return false;
  }
  return true;
}
