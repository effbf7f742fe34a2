// GZDecompressor::decompress on one datagram. The first byte picks the test: even inflates the
// rest as a received datagram, twice with one decompressor, which must give the same result
// both times since the stream is reset after every datagram; odd compresses the rest with a
// GZCompressor at a level taken from the first byte and inflates it again, which must give the
// bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "orvik/gz/gzcompressor.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "gz_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvik_fuzz::silenceStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const char* src = reinterpret_cast<const char*>(data + 1);
    const int src_size = static_cast<int>(size - 1);

    static orvik::GZDecompressor s_decompressor;  // kept, as the client keeps its own
    if ((data[0] & 1) == 0) {
        std::string first;
        std::string second;
        const int r1 = s_decompressor.decompress(src, src_size, first);
        const int r2 = s_decompressor.decompress(src, src_size, second);
        if (r1 != r2 || first != second) {
            fail("a datagram inflated twice gave different results");
        }
        return 0;
    }

    const int level = (data[0] >> 1) % 10;  // 0 is clamped to 1
    orvik::GZCompressor compressor(level);
    std::string packed;
    compressor.compress(src, src_size, packed);
    if (src_size > 0 && packed.empty()) {
        fail("compression gave nothing");
    }
    std::string unpacked;
    s_decompressor.decompress(packed.data(), static_cast<int>(packed.size()), unpacked);
    if (unpacked != std::string(src, src_size)) {
        fail("compressed bytes did not inflate back to the input");
    }
    return 0;
}
