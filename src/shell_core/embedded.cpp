/*
 * Looks up embedded files by key and converts between plain bytes and Brotli streams. An entry
 * holds an index into a separate list of streams, so a lookup takes two steps before there is
 * anything to decompress.
 */
#include "shell_core/embedded.hpp"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>

namespace vk::shell {

// The binary search needs the entries sorted by key in plain string_view order; in any other
// order, keys that are present could be missed.
const EmbeddedStream* EmbeddedTable::find(std::string_view key) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                             [](const EmbeddedEntry& e, std::string_view k) { return std::string_view(e.key) < k; });
  if (it == entries_.end() || std::string_view(it->key) != key) return nullptr;
  if (it->stream >= streams_.size()) return nullptr;
  return &streams_[it->stream];
}

Result<std::string> decompress(const EmbeddedStream& stream) {
  BrotliDecoderState* s = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!s) return err("brotli: out of memory");
  std::string out;
  // This is the compressed size, only a starting capacity; the string grows as output arrives.
  out.reserve(stream.size);
  const std::uint8_t* next_in = stream.data;
  std::size_t avail_in = stream.size;
  BrotliDecoderResult r = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    std::size_t avail_out = 0;
    // With no output buffer offered, the decoder keeps its output inside and the loop below takes
    // it out chunk by chunk.
    r = BrotliDecoderDecompressStream(s, &avail_in, &next_in, &avail_out, nullptr, nullptr);
    std::size_t n = 0;
    while (const std::uint8_t* chunk = BrotliDecoderTakeOutput(s, &n)) {
      if (n == 0) break;
      out.append(reinterpret_cast<const char*>(chunk), n);
    }
  }
  // The error text is built while the decoder still exists, since its error code is read from that
  // state.
  std::string error;
  if (r != BROTLI_DECODER_RESULT_SUCCESS) {
    error = r == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT
                ? "brotli: truncated stream"
                : std::string("brotli: ") + BrotliDecoderErrorString(BrotliDecoderGetErrorCode(s));
  }
  BrotliDecoderDestroyInstance(s);
  if (!error.empty()) return err(error);
  return out;
}

std::string compress(std::string_view bytes, int quality) {
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  // The bound is 0 when it would overflow, so a plain margin stands in.
  if (size == 0) size = bytes.size() + 1024;
  std::string out(size, '\0');
  // size goes in as the buffer's capacity and comes back as the length written.
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    return {};
  }
  out.resize(size);
  return out;
}

}  // namespace vk::shell
