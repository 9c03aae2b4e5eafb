#include "runtime/stores/ScriptSave.h"

#include <cstdint>

#include "platform/DebugOutput.h"
#include "runtime/stores/VariableStore.h"
#include "runtime/io/ZDeflator.h"

namespace {
// Lines are handed to the compressor this many bytes at a time, and the
// compressed bytes reach the file in blocks of the same size.
constexpr uint32_t kBlockBytes = 64 * 1024;
}  // namespace

ScriptSave::ScriptSave() = default;

ScriptSave::~ScriptSave() { Close(); }

bool ScriptSave::Open(const std::string& fileName, const std::string& identifier, const std::string& comment) {
  AssignName(fileName);
  Close();
  deflator_ = std::make_unique<ZDeflator>(static_cast<int32_t>(kBlockBytes));
  pending_.clear();
  pending_.reserve(kBlockBytes + 1024);
  if (!deflator_->Open(fileName.c_str())) {
    deflator_.reset();
    return false;
  }
  int route = 0;
  if (storyVariables != nullptr) storyVariables->GetInt("route", route);
  uint8_t routeBytes[4];
  for (int i = 0; i < 4; ++i) routeBytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(route) >> (8 * i));
  // The header is written whole or the save fails; a partial header would
  // make a file that no load can read.
  const bool written = deflator_->WriteRaw(identifier.c_str(), static_cast<uint32_t>(identifier.size() + 1)) &&
                       deflator_->WriteRaw(comment.c_str(), static_cast<uint32_t>(comment.size() + 1)) &&
                       deflator_->WriteRaw(routeBytes, sizeof routeBytes);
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
  // A large block goes to the compressor as it is, without a copy; the
  // compressed bytes do not depend on how the input was cut.
  if (pending_.empty() && lines.size() >= kBlockBytes) return Deflate(lines);
  pending_ += lines;
  return pending_.size() < kBlockBytes || Flush();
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
