// The page, packet and synthesis loop of an Ogg Vorbis entry, driven through
// libogg and libvorbis directly. It reads a DataSource 16384 bytes at a time
// and hands 16-bit interleaved PCM to a sink. The stream player runs it on its
// decoder thread; the fuzz target and the benchmark run it on their own.
#pragma once
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdint>

class DataSource;

class PcmSink {
 public:
  virtual ~PcmSink() = default;
  // Asked before each step of the loop; false ends the decoding as stopped.
  virtual bool Continue() = 0;
  // Takes bytes of interleaved 16-bit samples; false ends the decoding as stopped.
  virtual bool Consume(const int16_t* samples, uint32_t bytes) = 0;
};

class VorbisDecoder {
 public:
  enum class OpenResult { Ready, Empty, Failed };
  enum class DecodeResult { Exhausted, Stopped, Corrupt };
  static constexpr uint32_t kReadSize = 16384;
  static constexpr uint32_t kConversionBytes = 32768;

  VorbisDecoder();
  ~VorbisDecoder();
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  // Reads the three headers. Empty: the source holds no Ogg data at all.
  OpenResult Open(DataSource* source);
  // Decodes to the end of the stream, a stop from the sink, or corrupt data.
  DecodeResult Decode(PcmSink& sink);
  void Clear();
  bool IsReady() const { return ready_; }
  int Channels() const { return info_.channels; }
  long Rate() const { return info_.rate; }
  // Sample frames handed to the sink since Open.
  uint64_t FramesDecoded() const { return framesDecoded_; }

  // x * 32767 truncated, clamped to the 16-bit range.
  static int16_t ToSample(float x);

 private:
  // Reads the next block into the sync layer; false at the end of the source.
  bool ReadMore();

  DataSource* source_ = nullptr;
  bool ready_ = false;
  bool streamReady_ = false;
  bool infoReady_ = false;
  bool synthesisReady_ = false;
  int samplesPerBlock_ = 0;
  uint64_t framesDecoded_ = 0;
  ogg_sync_state sync_{};
  ogg_stream_state stream_{};
  ogg_page page_{};
  ogg_packet packet_{};
  vorbis_info info_{};
  vorbis_comment comment_{};
  vorbis_dsp_state dsp_{};
  vorbis_block block_{};
  int16_t conversion_[kConversionBytes / 2];
};
