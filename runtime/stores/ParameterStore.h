// Named values kept as text with typed access, backed by one plain text file
// of "key<TAB>value<CR><LF>" lines in byte order of the keys.
#pragma once
#include <cstdint>
#include <map>
#include <string>

class ParameterStore {
 public:
  ParameterStore() = default;
  virtual ~ParameterStore();

  virtual void Clear();
  virtual void SetFileName(const std::string& path);
  // Reads the file; keys in it replace or add entries, others stay.
  // False when there is no file name or the file cannot be read.
  virtual bool Load();
  // Rewrites the whole file; the old file stays when anything fails.
  virtual bool Save();

  virtual bool SetHex(const char* key, uint32_t value);
  virtual bool SetBool(const char* key, bool value);
  virtual bool SetInt(const char* key, int32_t value);
  virtual bool SetString(const char* key, const char* value);
  virtual bool SetString(const char* key, const std::string& value);
  virtual bool SetHex(const std::string& key, uint32_t value);
  virtual bool SetBool(const std::string& key, bool value);
  virtual bool SetInt(const std::string& key, int32_t value);
  virtual bool SetString(const std::string& key, const char* value);
  virtual bool Set(const std::string& key, const std::string& value);

  virtual bool Remove(const std::string& key);

  // Each getter is true when the key exists.
  virtual bool GetHex(const char* key, uint32_t& out) const;
  virtual bool GetBool(const char* key, bool& out) const;
  virtual bool GetInt(const char* key, int32_t& out) const;
  virtual bool GetString(const char* key, std::string& out) const;
  virtual bool GetHex(const std::string& key, uint32_t& out) const;
  virtual bool GetBool(const std::string& key, bool& out) const;
  virtual bool GetInt(const std::string& key, int32_t& out) const;
  virtual bool GetString(const std::string& key, std::string& out) const;

  virtual void SetSaveOnDestruction(bool on);

  const std::string& GetFileName() const { return fileName_; }
  const std::map<std::string, std::string>& Entries() const { return entries_; }

  // One file line without its line end: the key up to the first TAB, the
  // value after it. Lines without a TAB are ignored (false).
  bool ParseLine(const std::string& line);

 private:
  bool saveOnDestruction_ = false;
  std::string fileName_;
  std::map<std::string, std::string> entries_;
};

// The leading decimal integer of a text as the C library reads it (blanks,
// one sign, digits), but saturated to the 32-bit range instead of overflowing.
int32_t ParseLeadingInt(const std::string& text);

