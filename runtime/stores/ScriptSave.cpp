#include "runtime/stores/ScriptSave.h"

#include <cstdint>

#include "platform/DebugOutput.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/io/ZDeflator.h"

namespace {
// Single lines are handed to the compressor this many bytes at a time.
constexpr uint32_t kBlockBytes = 64 * 1024;
// The compressed bytes reach the file in blocks of this size: a save's
// body packs to a few of them, and a small buffer keeps a save's memory
// (and the pages it touches) small.
constexpr int32_t kOutputBytes = 16 * 1024;
}  // namespace

ScriptSave::ScriptSave() = default;

ScriptSave::~ScriptSave() { Close(); }

bool ScriptSave::Open(const std::string& fileName, const std::string& identifier, const std::string& comment) {
  AssignName(fileName);
  Close();
  deflator_ = std::make_unique<ZDeflator>(kOutputBytes);
  pending_.clear();
  if (!deflator_->Open(fileName.c_str())) {
    deflator_.reset();
    return false;
  }
  int route = 0;
  if (storyVariables != nullptr) storyVariables->GetInt("route", route);
  // Identifier and comment each with its zero byte, then the route number
  // (little-endian), in one write.
  std::string header;
  header.reserve(identifier.size() + comment.size() + 6);
  header.append(identifier).append(1, '\0').append(comment).append(1, '\0');
  for (int i = 0; i < 4; ++i) header.push_back(static_cast<char>(static_cast<uint32_t>(route) >> (8 * i)));
  // The header is written whole or the save fails; a partial header would
  // make a file that no load can read.
  const bool written = header.size() <= UINT32_MAX &&
                       deflator_->WriteRaw(header.data(), static_cast<uint32_t>(header.size()));
  DebugPrintf("ScriptSave::Open( %s ) : route=%d\n", fileName.c_str(), route);
  if (!written) {
    deflator_.reset();
    return false;
  }
  open_ = true;
  return true;
}

bool ScriptSave::WriteLine(const char* text) { return WriteLine(std::string(text ? text : "")); }

bool ScriptSave::WriteLine(const std::string& text) {
  if (!open_) return false;
  pending_ += text;
  pending_ += '\n';
  return pending_.size() < kBlockBytes || Flush();
}

bool ScriptSave::WriteLines(std::string_view lines) {
  if (!open_) return false;
  // The block goes to the compressor as it is, without a copy, after any
  // lines gathered before it; the compressed bytes do not depend on how
  // the input was cut.
  return Flush() && Deflate(lines);
}

bool ScriptSave::Flush() {
  const bool ok = Deflate(pending_);
  pending_.clear();
  return ok;
}

bool ScriptSave::Deflate(std::string_view bytes) {
  if (bytes.empty()) return true;
  // A block above 4 GiB cannot be handed over; it fails the save.
  if (bytes.size() > UINT32_MAX) return false;
  return deflator_->SetInput(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool ScriptSave::Close() {
  if (!deflator_) return true;
  bool ok = open_ && Flush();
  if (!ok) deflator_->Abandon();
  ok = ok && deflator_->Close();
  deflator_.reset();
  open_ = false;
  return ok;
}

void ScriptSave::Abandon() {
  if (deflator_) deflator_->Abandon();
  deflator_.reset();
  pending_.clear();
  open_ = false;
}
