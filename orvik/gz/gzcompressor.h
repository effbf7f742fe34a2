#ifndef ORVIK_GZ_GZCOMPRESSOR_H
#define ORVIK_GZ_GZCOMPRESSOR_H

#include <boost/scoped_ptr.hpp>
#include <string>

namespace orvik {

struct GZCompressorImpl;
struct GZDecompressorImpl;

// Compresses one message into one self-contained zlib stream ending in a sync flush
// (no final block, no trailer). The stream is reset after every message.
class GZCompressor {
  private:
    boost::scoped_ptr<GZCompressorImpl> M_impl;

    GZCompressor(const GZCompressor&) = delete;
    GZCompressor& operator=(const GZCompressor&) = delete;

  public:
    // The level is clamped into 1 to 9.
    explicit GZCompressor(const int level = 6);
    ~GZCompressor();

    // Clears dest and fills it with the compressed bytes; returns zlib's last result.
    int compress(const char* src, const int src_size, std::string& dest);

    // Clamped into 1 to 9; returns zlib's result.
    int setLevel(const int level);
};

// Inflates one datagram made by a GZCompressor (or the server); reset after every datagram.
class GZDecompressor {
  public:
    // Result of decompress when the inflated bytes would exceed the output limit.
    static constexpr int OUTPUT_TOO_LARGE = -100;

  private:
    boost::scoped_ptr<GZDecompressorImpl> M_impl;

    GZDecompressor(const GZDecompressor&) = delete;
    GZDecompressor& operator=(const GZDecompressor&) = delete;

  public:
    // Without an output limit.
    GZDecompressor();
    // Inflates at most max_output bytes per datagram (a value of 0 or less: no limit); the
    // output buffer never grows beyond one byte more than that.
    explicit GZDecompressor(const int max_output);
    ~GZDecompressor();

    // Clears dest and fills it with every byte produced (a NUL sent with the text included);
    // returns zlib's last result. After corrupt input dest holds what came before the error.
    // A datagram that inflates to more than the output limit stops inflating there, leaves
    // dest empty and gives OUTPUT_TOO_LARGE.
    int decompress(const char* src, const int src_size, std::string& dest);
};

}  // namespace orvik

#endif
