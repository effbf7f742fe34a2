#include "orvik/gz/gzcompressor.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace orvik {

namespace {

int clampLevel(const int level) {
    if (level < 1) return 1;
    if (level > 9) return 9;
    return level;
}

// Both directions share the buffer handling; only the zlib calls differ.
struct StreamBuffer {
    z_stream stream_;
    char* buffer_;
    int out_size_;
    int buffer_size_;
    // Largest capacity the buffer may reach; 0: no limit.
    int capacity_limit_;

    StreamBuffer() : buffer_(nullptr), out_size_(0), buffer_size_(0), capacity_limit_(0) {
        std::memset(&stream_, 0, sizeof(stream_));
        stream_.zalloc = Z_NULL;
        stream_.zfree = Z_NULL;
        stream_.opaque = Z_NULL;
    }

    ~StreamBuffer() { std::free(buffer_); }

    // Allocates the first buffer (cut to the capacity limit); false when out of memory.
    bool prepare(int capacity) {
        if (buffer_) return true;
        if (capacity < 2) capacity = 2;  // growth by half needs at least two bytes
        if (capacity_limit_ > 0 && capacity > capacity_limit_) capacity = capacity_limit_;
        buffer_ = static_cast<char*>(std::malloc(capacity));
        if (!buffer_) return false;
        buffer_size_ = capacity;
        rewind();
        return true;
    }

    bool atCapacityLimit() const { return capacity_limit_ > 0 && buffer_size_ >= capacity_limit_; }

    // Grows by half the capacity, never past the capacity limit; false when out of memory.
    bool grow() {
        int extra = buffer_size_ / 2;
        if (capacity_limit_ > 0 && extra > capacity_limit_ - buffer_size_) {
            extra = capacity_limit_ - buffer_size_;
        }
        char* grown = static_cast<char*>(std::realloc(buffer_, buffer_size_ + extra));
        if (!grown) return false;
        buffer_ = grown;
        stream_.next_out = reinterpret_cast<Bytef*>(buffer_ + buffer_size_);
        stream_.avail_out = static_cast<uInt>(extra);
        buffer_size_ += extra;
        return true;
    }

    void rewind() {
        stream_.next_out = reinterpret_cast<Bytef*>(buffer_);
        stream_.avail_out = static_cast<uInt>(buffer_size_);
        out_size_ = 0;
    }

    // Runs one message through step (deflate or inflate) with sync flushes.
    template <typename Step>
    int run(const char* src, const int src_size, std::string& dest, Step step) {
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(src));
        stream_.avail_in = static_cast<uInt>(src_size);
        const uLong total_before = stream_.total_out;

        int result = Z_OK;
        do {
            if (stream_.avail_out == 0) {
                if (atCapacityLimit()) {
                    return GZDecompressor::OUTPUT_TOO_LARGE;
                }
                if (!grow()) {
                    return Z_MEM_ERROR;
                }
            }
            result = step(&stream_, Z_SYNC_FLUSH);
        } while (result == Z_OK);

        out_size_ = static_cast<int>(stream_.total_out - total_before);
        // A stream that ends while filling the byte beyond the limit is too large as well.
        if (capacity_limit_ > 0 && out_size_ >= capacity_limit_) {
            return GZDecompressor::OUTPUT_TOO_LARGE;
        }
        dest.assign(buffer_, out_size_);
        return result;
    }
};

}  // namespace

struct GZCompressorImpl : public StreamBuffer {
    ~GZCompressorImpl() { deflateEnd(&stream_); }
};

struct GZDecompressorImpl : public StreamBuffer {
    ~GZDecompressorImpl() { inflateEnd(&stream_); }
};

GZCompressor::GZCompressor(const int level) : M_impl(new GZCompressorImpl()) {
    const int lv = clampLevel(level);
    deflateInit(&M_impl->stream_, lv);
    deflateParams(&M_impl->stream_, lv, Z_DEFAULT_STRATEGY);
}

GZCompressor::~GZCompressor() {}

int GZCompressor::setLevel(const int level) {
    return deflateParams(&M_impl->stream_, clampLevel(level), Z_DEFAULT_STRATEGY);
}

int GZCompressor::compress(const char* src, const int src_size, std::string& dest) {
    dest.clear();
    if (src_size <= 0) {
        return Z_BUF_ERROR;
    }
    if (!M_impl->prepare(static_cast<int>(src_size * 1.01 + 12))) {
        return Z_MEM_ERROR;
    }

    const int result = M_impl->run(src, src_size, dest, deflate);
    if (result == Z_MEM_ERROR) {
        dest.clear();
    }
    deflateReset(&M_impl->stream_);
    M_impl->rewind();
    return result;
}

GZDecompressor::GZDecompressor() : M_impl(new GZDecompressorImpl()) {
    inflateInit(&M_impl->stream_);
}

GZDecompressor::GZDecompressor(const int max_output) : M_impl(new GZDecompressorImpl()) {
    inflateInit(&M_impl->stream_);
    // One byte beyond the limit tells a text of exactly max_output bytes from a longer one.
    if (max_output > 0 && max_output < std::numeric_limits<int>::max()) {
        M_impl->capacity_limit_ = max_output + 1;
    }
}

GZDecompressor::~GZDecompressor() {}

int GZDecompressor::decompress(const char* src, const int src_size, std::string& dest) {
    dest.clear();
    if (src_size <= 0) {
        return Z_BUF_ERROR;
    }
    const int capacity = src_size < std::numeric_limits<int>::max() / 2
                             ? src_size * 2
                             : std::numeric_limits<int>::max();
    if (!M_impl->prepare(capacity)) {
        return Z_MEM_ERROR;
    }

    const int result = M_impl->run(src, src_size, dest, inflate);
    if (result == Z_MEM_ERROR || result == OUTPUT_TOO_LARGE) {
        dest.clear();
    }
    inflateReset(&M_impl->stream_);
    M_impl->rewind();
    return result;
}

}  // namespace orvik
