// The line loop the sound, music and movie descriptions share: each line
// split into words (SplitWords), blank lines passed over, the rest handed
// to a handler with a `fail` that sets the error to "<path>: line N: what"
// and returns false. Reading stops at the first handler that returns false.
#pragma once
#include <functional>
#include <string>
#include <vector>

class DescriptionReader {
 public:
  using Fail = std::function<bool(const std::string& what)>;
  using Handler = std::function<bool(const std::vector<std::string>& words, const Fail& fail)>;

  // False with error set ("cannot read <path>", or the failing line's).
  static bool ForEachLine(const std::string& path, std::string& error, const Handler& handler);
};
