#pragma once
// Reads the little-endian fields of a recovery file in order, never past its
// end: a read past the end gives zeros and marks the reader short, and a
// string longer than its limit is skipped and marks it too long, before
// anything is made of it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelm {

class TFieldReader {
public:
    TFieldReader(const char* data, size_t size) : p_(data), end_(data + size) {}
    explicit TFieldReader(std::string_view bytes) : TFieldReader(bytes.data(), bytes.size()) {}

    bool Short() const { return short_; }
    bool TooLong() const { return tooLong_; }
    size_t Left() const { return static_cast<size_t>(end_ - p_); }

    const char* Take(size_t n) {
        if (short_ || n > Left()) {
            short_ = true;
            return nullptr;
        }
        const char* at = p_;
        p_ += n;
        return at;
    }
    uint64_t U(int bytes) {
        const char* at = Take(static_cast<size_t>(bytes));
        uint64_t v = 0;
        if (at)
            for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(at[i]);
        return v;
    }
    // A 32-bit length, then that many bytes, at most limit of them.
    std::string_view String(uint32_t limit) {
        const auto n = static_cast<uint32_t>(U(4));
        if (n > limit) {
            tooLong_ = true;
            Take(std::min<size_t>(n, Left()));
            return {};
        }
        const char* at = Take(n);
        return at ? std::string_view(at, n) : std::string_view();
    }

private:
    const char* p_;
    const char* end_;
    bool short_ = false;
    bool tooLong_ = false;
};

}  // namespace pelm
