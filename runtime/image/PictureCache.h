// Decoded pictures kept by name together with the file bytes they were
// decoded from, so that a page built again decodes only what changed. A kept
// picture is handed out only for the same bytes: a file written again (a save
// over its slot) is decoded afresh, whatever its time says, and a name whose
// file is gone is simply never asked for.
//
// Bounded: the file bytes and the decoded stores held add up to at most the
// budget; the least recently used go first, and a picture that would not fit
// alone is not kept. A picture handed out stays alive with its holder after
// it has left the cache (shared, never changed).
// Any thread: each call holds the cache's lock. The program-wide cache is
// owned by ProgramObjects and published through pictureCache while it lives;
// tests and benchmarks make their own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class CImage;

class PictureCache {
 public:
  static constexpr size_t kDefaultBudgetBytes = 8u << 20;

  explicit PictureCache(size_t budgetBytes = kDefaultBudgetBytes);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The picture kept under name when it was decoded from exactly these
  // bytes; null otherwise (a kept one from other bytes is dropped then).
  std::shared_ptr<const CImage> Find(const std::string& name, const std::vector<uint8_t>& bytes) {
    return Find(name, bytes.data(), bytes.size());
  }
  std::shared_ptr<const CImage> Find(const std::string& name, const uint8_t* bytes, size_t size);
  // Keeps picture under name, replacing what was there.
  void Keep(const std::string& name, std::vector<uint8_t> bytes, std::shared_ptr<const CImage> picture);
  void Forget(const std::string& name);

  size_t BytesHeld() const;
  size_t Count() const;
  size_t Budget() const { return budget_; }

 private:
  struct Entry {
    std::string name;
    std::vector<uint8_t> bytes;
    std::shared_ptr<const CImage> picture;
    size_t cost = 0;
  };
  using Order = std::list<Entry>;
  void Drop(Order::iterator at);
  void ForgetLocked(const std::string& name);

  mutable std::mutex lock_;
  const size_t budget_;
  size_t held_ = 0;
  // Most recently used first.
  Order order_;
  std::unordered_map<std::string, Order::iterator> entries_;
};

// The program-wide cache; null when there is none (nothing is kept then).
extern PictureCache* pictureCache;
