/*
 * Turns the bytes of a DataSource into interleaved 16-bit blocks for a PcmSink. ReadMore fills the
 * sync layer, pages cut from it go into the stream layer, and the packets they yield go through
 * synthesis. Open has to return Ready before Decode is called, since it reads the headers and sets
 * the block size. The ready flags record which library structures are initialised, so Clear can
 * undo an Open that ended at any point.
 */
#include "runtime/sound/VorbisDecoder.h"

#include "runtime/io/DataSource.h"

VorbisDecoder::VorbisDecoder() = default;

VorbisDecoder::~VorbisDecoder() { Clear(); }

// Both limits are tested before the cast, because converting an out-of-range float to int is
// undefined. 0.5 gives 16383.5 and becomes 16383; 1.5 becomes 32767.
int16_t VorbisDecoder::ToSample(float x) {
  float v = x * 32767.0f;
  if (v >= 32767.0f) return 32767;
  if (!(v > -32768.0f)) return -32768;  // also NaN
  return static_cast<int16_t>(static_cast<int>(v));
}

bool VorbisDecoder::ReadMore() {
  char* space = ogg_sync_buffer(&sync_, kReadSize);
  if (!space) return false;
  int32_t got = source_->Read(space, kReadSize);
  // A source without data answers -1; that is the end as well.
  if (got <= 0) return false;
  ogg_sync_wrote(&sync_, got);
  return true;
}

VorbisDecoder::OpenResult VorbisDecoder::Open(DataSource* source) {
  if (ready_) Clear();
  source_ = source;
  framesDecoded_ = 0;
  if (!source_) return OpenResult::Failed;
  ogg_sync_init(&sync_);
  // Set before anything is read, so that Clear also frees the sync layer of an Open that fails.
  ready_ = true;
  char* space = ogg_sync_buffer(&sync_, kReadSize);
  int32_t got = space ? source_->Read(space, kReadSize) : -1;
  if (got < 0) got = 0;
  ogg_sync_wrote(&sync_, got);
  // No page in the first read: fewer than 16384 bytes, or a failed read counted as 0, means Empty;
  // a full block means Failed.
  if (ogg_sync_pageout(&sync_, &page_) != 1) {
    if (static_cast<uint32_t>(got) < kReadSize) return OpenResult::Empty;
    return OpenResult::Failed;
  }
  ogg_stream_init(&stream_, ogg_page_serialno(&page_));
  streamReady_ = true;
  vorbis_info_init(&info_);
  vorbis_comment_init(&comment_);
  infoReady_ = true;
  if (ogg_stream_pagein(&stream_, &page_) < 0) return OpenResult::Failed;
  if (ogg_stream_packetout(&stream_, &packet_) != 1) return OpenResult::Failed;
  if (vorbis_synthesis_headerin(&info_, &comment_, &packet_) < 0) return OpenResult::Failed;
  // The first header packet is already in. The other two may share a page or run over several, so
  // a dry stream layer asks for the next page.
  int headers = 0;
  while (headers < 2) {
    int result = ogg_sync_pageout(&sync_, &page_);
    if (result == 0) {
      if (!ReadMore()) return OpenResult::Failed;
      continue;
    }
    if (result < 0) continue;  // a hole: skip it
    ogg_stream_pagein(&stream_, &page_);
    while (headers < 2) {
      result = ogg_stream_packetout(&stream_, &packet_);
      if (result == 0) break;
      if (result < 0) return OpenResult::Failed;
      if (vorbis_synthesis_headerin(&info_, &comment_, &packet_) < 0) return OpenResult::Failed;
      ++headers;
    }
  }
  ReadMore();
  if (info_.channels < 1) return OpenResult::Failed;
  samplesPerBlock_ = static_cast<int>(kConversionBytes / 2 / static_cast<uint32_t>(info_.channels));
  if (samplesPerBlock_ < 1) return OpenResult::Failed;
  return OpenResult::Ready;
}

VorbisDecoder::DecodeResult VorbisDecoder::Decode(PcmSink& sink) {
  if (!ready_ || !infoReady_ || info_.channels < 1) return DecodeResult::Corrupt;
  // Set up on the first Decode after an Open, when the headers have filled info_.
  if (!synthesisReady_) {
    if (vorbis_synthesis_init(&dsp_, &info_) != 0) return DecodeResult::Corrupt;
    vorbis_block_init(&dsp_, &block_);
    synthesisReady_ = true;
  }
  const int channels = info_.channels;
  for (;;) {
    if (!sink.Continue()) return DecodeResult::Stopped;
    int result = ogg_sync_pageout(&sync_, &page_);
    if (result == 0) {
      // A source that ends without an end-of-stream page still counts as played to its end.
      if (!ReadMore()) return DecodeResult::Exhausted;
      continue;
    }
    if (result < 0) return DecodeResult::Corrupt;
    ogg_stream_pagein(&stream_, &page_);
    for (;;) {
      result = ogg_stream_packetout(&stream_, &packet_);
      if (result == 0) break;
      if (result < 0) return DecodeResult::Corrupt;
      // A packet that synthesis refuses is skipped, and decoding goes on with the next.
      if (vorbis_synthesis(&block_, &packet_) != 0) continue;
      vorbis_synthesis_blockin(&dsp_, &block_);
      float** pcm = nullptr;
      int available;
      while ((available = vorbis_synthesis_pcmout(&dsp_, &pcm)) > 0) {
        // With 6 channels a block holds 16384 / 6 = 2730 frames, so 4096 available frames go out
        // as 2730 and then 1366.
        int take = available < samplesPerBlock_ ? available : samplesPerBlock_;
        for (int c = 0; c < channels; ++c) {
          const float* in = pcm[c];
          int16_t* out = conversion_ + c;
          for (int i = 0; i < take; ++i, out += channels) *out = ToSample(in[i]);
        }
        framesDecoded_ += static_cast<uint64_t>(take);
        bool more = sink.Consume(conversion_, static_cast<uint32_t>(take * channels * 2));
        // Tells the library how many frames were taken; without it the next pcmout would offer the
        // same ones again.
        vorbis_synthesis_read(&dsp_, take);
        if (!more) return DecodeResult::Stopped;
      }
    }
    if (ogg_page_eos(&page_)) return DecodeResult::Exhausted;
  }
}

void VorbisDecoder::Clear() {
  if (!ready_) return;
  // The block and the synthesis state go before info_, which the synthesis state points to.
  if (streamReady_) ogg_stream_clear(&stream_);
  if (synthesisReady_) {
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
  }
  if (infoReady_) {
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  ogg_sync_clear(&sync_);
  streamReady_ = infoReady_ = synthesisReady_ = false;
  ready_ = false;
  info_ = vorbis_info{};
}
