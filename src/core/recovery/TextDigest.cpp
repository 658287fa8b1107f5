/*
 * Builds the text digest in layers. TByteHash folds a line's bytes eight at a time, and HashLine
 * turns that sum into a value from 1 to 2^61 - 2. TDigestFold chains line hashes as h = h * Base +
 * lineHash modulo the prime, so any run of lines can be joined through its polynomial and Base to
 * the power of its line count. TLineHashes keeps per-line hashes in blocks, zeroing the hashes of
 * edited lines and marking their blocks dirty. Digest then refolds only dirty blocks and joins
 * every block's cached polynomial, while unhashed_ and firstUnhashedBlock_ let HashSome resume
 * where it stopped.
 */
#include "core/recovery/TextDigest.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/editor/TCodeEditStringList.h"

namespace pelm {

namespace {

// Reads eight bytes as a little-endian word on any host, so the same bytes give the same hash on
// big- and little-endian machines; memcpy allows an unaligned p.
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
    // Completes a word left partial by an earlier Add before taking whole words from p, so the
    // stream mixes the same words wherever it was split: after Add of 3 bytes, an Add of 6 fills
    // tail_ with 5, mixes it, and leaves 1 pending.
    while (size > 0 && pending_ > 0) {
        tail_[pending_++] = *p++;
        --size;
        if (pending_ == 8) {
            mix(Word(tail_));
            pending_ = 0;
        }
    }
    for (; size >= 8; p += 8, size -= 8) mix(Word(p));
    // Fewer than eight bytes remain here, since the first loop either used up size or emptied
    // tail_; they wait in tail_ for the next Add or Sum.
    for (; size > 0; --size) tail_[pending_++] = *p++;
}

// Works on a copy of h_, folding the pending tail bytes one at a time, so Sum leaves the state
// alone and more Add calls may follow.
uint64_t TByteHash::Sum() const {
    uint64_t h = h_;
    for (size_t i = 0; i < pending_; ++i) h = (h ^ tail_[i]) * 0x100000001b3ULL;
    h ^= h >> 29;
    return h;
}

namespace {

// Arithmetic modulo the Mersenne prime 2^61 - 1.
constexpr uint64_t Prime = (uint64_t{1} << 61) - 1;
// Reduced below Prime so that every MulMod input is a residue.
constexpr uint64_t Base = 0x0b2d4f61a3c5e789ULL % Prime;

// Uses 2^61 ≡ 1 modulo Prime: the product's low 61 bits plus its bits above 61 is congruent to it.
// With both inputs below Prime, that sum is below 2 * Prime, so one subtraction brings it into
// range.
uint64_t MulMod(uint64_t a, uint64_t b) {
    const unsigned __int128 m = static_cast<unsigned __int128>(a) * b;
    uint64_t r = static_cast<uint64_t>(m & Prime) + static_cast<uint64_t>(m >> 61);
    if (r >= Prime) r -= Prime;
    return r;
}

// Both inputs are below Prime, so the sum fits in 64 bits and one subtraction suffices.
uint64_t AddMod(uint64_t a, uint64_t b) {
    const uint64_t r = a + b;
    return r >= Prime ? r - Prime : r;
}

}  // namespace

uint64_t HashLine(std::string_view line) {
    TByteHash h;
    h.Add(line.data(), line.size());
    const uint64_t sum = (h.Sum() ^ line.size()) * 0xff51afd7ed558ccdULL;
    // The remainder modulo Prime - 1 plus one gives 1..Prime-1: never the 0 that TLineHashes
    // reserves, and always a residue AddMod and MulMod accept.
    return sum % (Prime - 1) + 1;
}

// Horner step: after lines x1..xn, h_ is x1*Base^(n-1) + ... + xn and power_ is Base^n. For two
// lines a, b that is h_ = a*Base + b and power_ = Base^2.
void TDigestFold::Add(uint64_t lineHash, size_t lineBytes) {
    h_ = AddMod(MulMod(h_, Base), lineHash);
    power_ = MulMod(power_, Base);
    ++lines_;
    bytes_ += lineBytes;
}

// A piece of n lines shifts everything before it by Base^n, so h_ * power + polynomial equals
// adding the piece's lines one by one. This is why cached blocks give the same digest as DigestOf.
void TDigestFold::AddPiece(uint64_t polynomial, uint64_t power, uint32_t lines, uint64_t bytes) {
    h_ = AddMod(MulMod(h_, power), polynomial);
    power_ = MulMod(power_, power);
    lines_ += lines;
    bytes_ += bytes;
}

TTextDigest TDigestFold::Digest() const {
    // The final hash is scrambled with 64-bit wraparound and the line count; it is no longer a
    // residue and cannot be fed back into a fold.
    return {lines_, bytes_, (h_ * 0x9E3779B97F4A7C15ULL) ^ lines_};
}

TTextDigest DigestOf(const TCodeEditStringList& lines) {
    TDigestFold fold;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::string_view line = lines.Line(i);
        fold.Add(HashLine(line), line.size());
    }
    return fold.Digest();
}

// Lays out blocks of BlockLines lines, the last holding the remainder; a count of 0 leaves no
// blocks until find adds one.
void TLineHashes::Reset(int count) {
    blocks_.clear();
    for (int first = 0; first < count; first += static_cast<int>(BlockLines)) {
        Block b;
        b.hashes.assign(std::min<size_t>(BlockLines, static_cast<size_t>(count - first)), 0);
        blocks_.push_back(std::move(b));
    }
    count_ = count;
    unhashed_ = count;
    hint_ = 0;
    hintFirst_ = 0;
    firstUnhashedBlock_ = 0;
}

size_t TLineHashes::find(int i, int& first) {
    if (blocks_.empty()) blocks_.emplace_back();
    if (hint_ >= blocks_.size()) {
        hint_ = 0;
        hintFirst_ = 0;
    }
    // From the block found last when the line is at or after it, else from the start.
    size_t b = i >= hintFirst_ ? hint_ : 0;
    int at = i >= hintFirst_ ? hintFirst_ : 0;
    // Walks forward a block at a time, stopping in the last block for any line at or past its end,
    // so the Count position lands at the end of the last block.
    while (b + 1 < blocks_.size() && i >= at + static_cast<int>(blocks_[b].hashes.size())) {
        at += static_cast<int>(blocks_[b].hashes.size());
        ++b;
    }
    hint_ = b;
    hintFirst_ = at;
    first = at;
    return b;
}

// Cuts the block into consecutive blocks of BlockLines, the last shorter; the new blocks are dirty
// by default, so Digest makes their polynomials again.
void TLineHashes::split(size_t b) {
    std::vector<uint64_t> all = std::move(blocks_[b].hashes);
    std::vector<Block> pieces;
    for (size_t at = 0; at < all.size(); at += BlockLines) {
        Block piece;
        piece.hashes.assign(all.begin() + static_cast<long>(at),
                            all.begin() + static_cast<long>(std::min(all.size(), at + BlockLines)));
        pieces.push_back(std::move(piece));
    }
    blocks_.erase(blocks_.begin() + static_cast<long>(b));
    blocks_.insert(blocks_.begin() + static_cast<long>(b), std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
}

// Lines [index, index + count), clipped to 0..Count, changed in place. unhashed_ grows only for
// lines that had a hash, so putting a line twice counts it once; the inner loop ends at a block's
// end and the outer one finds the next block.
void TLineHashes::Put(int index, int count) {
    for (int i = std::max(index, 0); i < index + count && i < count_;) {
        int first = 0;
        const size_t b = find(i, first);
        Block& block = blocks_[b];
        block.dirty = true;
        firstUnhashedBlock_ = std::min(firstUnhashedBlock_, b);
        for (; i < index + count && i < first + static_cast<int>(block.hashes.size()); ++i) {
            uint64_t& h = block.hashes[static_cast<size_t>(i - first)];
            if (h != 0) ++unhashed_;
            h = 0;
        }
    }
}

// The new lines go into the block holding index, or at the end of the last block when index is
// Count. They are unhashed and the block is dirty; a block past twice BlockLines is split.
void TLineHashes::Inserted(int index, int count) {
    if (count <= 0 || index < 0 || index > count_) return;
    int first = 0;
    const size_t b = find(index, first);
    Block& block = blocks_[b];
    block.hashes.insert(block.hashes.begin() + (index - first), static_cast<size_t>(count), 0);
    block.dirty = true;
    count_ += count;
    unhashed_ += count;
    firstUnhashedBlock_ = std::min(firstUnhashedBlock_, b);
    if (block.hashes.size() > 2 * BlockLines) split(b);
}

void TLineHashes::Deleted(int index, int count) {
    // Clipped to the lines after index; an index past Count makes count negative and returns.
    count = std::min(count, count_ - index);
    if (index < 0 || count <= 0) return;
    int first = 0;
    size_t b = find(index, first);
    const size_t from = b;
    size_t offset = static_cast<size_t>(index - first);
    count_ -= count;
    while (count > 0 && b < blocks_.size()) {
        Block& block = blocks_[b];
        const size_t take = std::min(static_cast<size_t>(count), block.hashes.size() - offset);
        const auto begin = block.hashes.begin() + static_cast<long>(offset);
        unhashed_ -= static_cast<int>(std::count(begin, begin + static_cast<long>(take), uint64_t{0}));
        block.hashes.erase(begin, begin + static_cast<long>(take));
        block.dirty = true;
        count -= static_cast<int>(take);
        // An emptied block is removed, so b already stands on the next one.
        if (block.hashes.empty()) blocks_.erase(blocks_.begin() + static_cast<long>(b));
        else ++b;
        offset = 0;
    }
    // Block indices and first lines after the deletion have shifted, so the hint is dropped.
    hint_ = 0;
    hintFirst_ = 0;
    // Blocks may have been removed, shifting indices; taking from, and the new block count, keeps
    // firstUnhashedBlock_ no later than any block with an unhashed line.
    firstUnhashedBlock_ = std::min({firstUnhashedBlock_, from, blocks_.size()});
}

// Zero hashes only exist in dirty blocks (Reset, Put and Inserted mark them), so hashing one here
// leaves the dirty flag as it must be.
uint64_t TLineHashes::HashOf(int i, std::string_view line) {
    int first = 0;
    const size_t b = find(i, first);
    uint64_t& h = blocks_[b].hashes[static_cast<size_t>(i - first)];
    if (h == 0) {
        h = HashLine(line);
        --unhashed_;
    }
    return h;
}

bool TLineHashes::HashSome(const TCodeEditStringList& lines, size_t budgetBytes) {
    // A line count different from Count means the buffer is not the one followed: nothing is
    // hashed.
    if (unhashed_ == 0 || count_ != lines.Count()) return unhashed_ == 0;
    int first = 0;
    for (size_t b = 0; b < firstUnhashedBlock_ && b < blocks_.size(); ++b) first += static_cast<int>(blocks_[b].hashes.size());
    size_t spent = 0;
    size_t b = firstUnhashedBlock_;
    // The budget is checked only between blocks, so each block visited is hashed whole. Each line
    // also costs 8 over its bytes, so empty lines still use up the budget.
    for (; b < blocks_.size() && unhashed_ > 0 && spent < budgetBytes; ++b) {
        Block& block = blocks_[b];
        for (size_t k = 0; k < block.hashes.size(); ++k)
            if (block.hashes[k] == 0) {
                const std::string_view line = lines.Line(first + static_cast<int>(k));
                block.hashes[k] = HashLine(line);
                --unhashed_;
                spent += line.size() + 8;
            }
        first += static_cast<int>(block.hashes.size());
    }
    // A block cut short by the budget is gone over again next time.
    firstUnhashedBlock_ = unhashed_ == 0 ? blocks_.size() : (b > 0 ? b - 1 : 0);
    return unhashed_ == 0;
}

// Refolds only dirty blocks, hashing their zero hashes on the way; clean blocks are joined from
// their cache. Afterwards every line is hashed.
TTextDigest TLineHashes::Digest(const TCodeEditStringList& lines) {
    TDigestFold fold;
    int first = 0;
    for (Block& block : blocks_) {
        if (block.dirty) {
            TDigestFold piece;
            for (size_t k = 0; k < block.hashes.size(); ++k) {
                const std::string_view line = lines.Line(first + static_cast<int>(k));
                uint64_t& h = block.hashes[k];
                if (h == 0) h = HashLine(line);
                piece.Add(h, line.size());
            }
            block.polynomial = piece.Polynomial();
            block.power = piece.Power();
            block.bytes = piece.Digest().bytes;
            block.dirty = false;
        }
        fold.AddPiece(block.polynomial, block.power, static_cast<uint32_t>(block.hashes.size()), block.bytes);
        first += static_cast<int>(block.hashes.size());
    }
    unhashed_ = 0;
    firstUnhashedBlock_ = blocks_.size();
    return fold.Digest();
}

}  // namespace pelm
