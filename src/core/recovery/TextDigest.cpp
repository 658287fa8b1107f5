#include "core/recovery/TextDigest.h"

#include <cstring>

#include "core/editor/TCodeEditStringList.h"

namespace pelm {

namespace {

uint64_t Word(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w);
#endif
    return w;
}

}  // namespace

void TByteHash::mix(uint64_t w) {
    h_ ^= w;
    h_ *= 0x9E3779B97F4A7C15ULL;
    h_ ^= h_ >> 31;
}

void TByteHash::Add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0 && pending_ > 0) {
        tail_[pending_++] = *p++;
        --size;
        if (pending_ == 8) {
            mix(Word(tail_));
            pending_ = 0;
        }
    }
    for (; size >= 8; p += 8, size -= 8) mix(Word(p));
    for (; size > 0; --size) tail_[pending_++] = *p++;
}

uint64_t TByteHash::Sum() const {
    uint64_t h = h_;
    for (size_t i = 0; i < pending_; ++i) h = (h ^ tail_[i]) * 0x100000001b3ULL;
    h ^= h >> 29;
    return h;
}

uint64_t HashLine(std::string_view line) {
    TByteHash h;
    h.Add(line.data(), line.size());
    const uint64_t sum = (h.Sum() ^ line.size()) * 0xff51afd7ed558ccdULL;
    return sum ? sum : 1;
}

TTextDigest DigestOf(const TCodeEditStringList& lines) {
    TDigestFold fold;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines.Line(i);
        fold.Add(HashLine(line), line.size());
    }
    return fold.Digest();
}

void TLineHashes::Reset(int count) {
    data_.assign(static_cast<size_t>(count), 0);
    gapStart_ = count;
    gap_ = 0;
    firstUnhashed_ = 0;
    unhashed_ = count;
}

void TLineHashes::moveGap(int to) {
    if (to == gapStart_ || gap_ == 0) {
        gapStart_ = to;
        return;
    }
    uint64_t* base = data_.data();
    if (to < gapStart_)
        std::memmove(base + to + gap_, base + to, static_cast<size_t>(gapStart_ - to) * sizeof(uint64_t));
    else
        std::memmove(base + gapStart_, base + gapStart_ + gap_, static_cast<size_t>(to - gapStart_) * sizeof(uint64_t));
    gapStart_ = to;
}

void TLineHashes::openGap(int index, int count) {
    moveGap(index);
    if (gap_ >= static_cast<size_t>(count)) return;
    // A new array with room for this insertion and a good many more.
    const size_t gap = static_cast<size_t>(count) + static_cast<size_t>(Count()) / 8 + 64;
    std::vector<uint64_t> grown(static_cast<size_t>(Count()) + gap);
    std::memcpy(grown.data(), data_.data(), static_cast<size_t>(gapStart_) * sizeof(uint64_t));
    const size_t tail = data_.size() - static_cast<size_t>(gapStart_) - gap_;
    std::memcpy(grown.data() + gapStart_ + gap, data_.data() + gapStart_ + gap_, tail * sizeof(uint64_t));
    data_.swap(grown);
    gap_ = gap;
}

void TLineHashes::Put(int index, int count) {
    for (int i = index; i < index + count && i < Count(); ++i) {
        uint64_t& h = at(i);
        if (h != 0) ++unhashed_;
        h = 0;
    }
    firstUnhashed_ = std::min(firstUnhashed_, index);
}

void TLineHashes::Inserted(int index, int count) {
    if (count <= 0) return;
    openGap(index, count);
    std::fill_n(data_.begin() + gapStart_, count, 0);
    gapStart_ += count;
    gap_ -= static_cast<size_t>(count);
    unhashed_ += count;
    firstUnhashed_ = std::min(firstUnhashed_, index);
}

void TLineHashes::Deleted(int index, int count) {
    count = std::min(count, Count() - index);
    if (count <= 0) return;
    moveGap(index);
    for (int i = 0; i < count; ++i)
        if (data_[static_cast<size_t>(gapStart_) + gap_ + static_cast<size_t>(i)] == 0) --unhashed_;
    gap_ += static_cast<size_t>(count);
    if (firstUnhashed_ > index) firstUnhashed_ = std::max(index, firstUnhashed_ - count);
}

bool TLineHashes::HashSome(const TCodeEditStringList& lines, size_t budgetBytes) {
    const int count = std::min(Count(), lines.Count());
    size_t spent = 0;
    int i = firstUnhashed_;
    for (; i < count && spent < budgetBytes && unhashed_ > 0; ++i) {
        uint64_t& h = at(i);
        spent += 8;
        if (h != 0) continue;
        const std::string_view line = lines.Line(i);
        h = HashLine(line);
        --unhashed_;
        spent += line.size();
    }
    firstUnhashed_ = unhashed_ == 0 ? count : i;
    return unhashed_ == 0;
}

TTextDigest TLineHashes::Digest(const TCodeEditStringList& lines) {
    TDigestFold fold;
    const int count = std::min(Count(), lines.Count());
    for (int i = 0; i < count; ++i) {
        uint64_t& h = at(i);
        const std::string_view line = lines.Line(i);
        if (h == 0) h = HashLine(line);
        fold.Add(h, line.size());
    }
    firstUnhashed_ = count;
    unhashed_ = 0;
    return fold.Digest();
}

}  // namespace pelm
