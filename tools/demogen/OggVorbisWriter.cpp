/*
 * Encodes a whole sample buffer as one Ogg Vorbis stream and puts it in place by renaming a
 * finished temporary file. The three header packets go out first; then blocks of samples pass
 * through analysis, bitrate management, packets and pages to the file. An empty block marks the
 * end, and the remaining pages are flushed before the encoder is torn down.
 */
#include "tools/demogen/OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstdlib>

bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int rate, float quality,
                    std::string& error) {
  const std::string temporary = path + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    error = "cannot write " + path;
    return false;
  }
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    std::fclose(file);
    std::remove(temporary.c_str());
    error = "the encoder refuses these settings";
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "demogen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x51554D4F);  // any serial number; fixed so builds are repeatable
  bool ok = true;
  // Once a write fails, ok stays false and later pages are skipped, though encoding runs on to the
  // common cleanup.
  auto writePage = [&](const ogg_page& page) {
    ok = ok && std::fwrite(page.header, 1, page.header_len, file) == size_t(page.header_len) &&
         std::fwrite(page.body, 1, page.body_len, file) == size_t(page.body_len);
  };
  {
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the headers out even though their pages are not full, so that audio begins
    // on a fresh page, as Ogg Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) writePage(page);
  }
  const size_t frames = samples.size() / channels;
  size_t done = 0;
  bool ended = false;
  while (!ended) {
    // When all frames are taken the chunk is 0, and telling the encoder that 0 samples were
    // written declares the end of the stream. Empty input gets there on the first pass.
    const size_t chunk = std::min<size_t>(4096, frames - done);
    if (chunk == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
      // The encoder wants one array per channel, so the interleaved samples are split here.
      for (size_t i = 0; i < chunk; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c];
      vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
      done += chunk;
    }
    // One chunk may complete no block or several, so each stage is emptied before more samples go
    // in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&os, &page)) {
          writePage(page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    if (chunk == 0 && !ended) {
      ogg_page page;
      while (ogg_stream_flush(&os, &page)) {
        writePage(page);
        if (ogg_page_eos(&page)) ended = true;
      }
      // Ends the loop even if no page carried the end mark.
      ended = true;
    }
  }
  ogg_stream_clear(&os);
  // The block and the analysis state depend on vi, so vi is cleared last.
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  // fclose comes first in the expression so that the file is closed even after a failure; it also
  // reports errors in writing the last buffered bytes.
  ok = (std::fclose(file) == 0) && ok;
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::remove(temporary.c_str());
    error = "cannot write " + path;
  }
  return ok;
}
