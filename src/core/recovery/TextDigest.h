#pragma once
// What a recovered text is checked against: the number of lines, the bytes
// of all lines (line breaks not counted) and a 64-bit hash over the lines in
// order. The hash is folded from one hash per line, so that a program that
// keeps each line's hash (TLineHashes) gets the whole text's hash again after
// an edit by hashing only the lines that changed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace pelm {

class TCodeEditStringList;

struct TTextDigest {
    uint32_t lines = 0;
    uint64_t bytes = 0;
    uint64_t hash = 0;
    bool operator==(const TTextDigest&) const = default;
};

// A 64-bit hash of a stream of bytes, eight at a time: the same bytes give the
// same sum however they are split into pieces.
class TByteHash {
public:
    void Add(const void* data, size_t size);
    uint64_t Sum() const;

private:
    void mix(uint64_t w);
    uint64_t h_ = 0xcbf29ce484222325ULL;
    unsigned char tail_[8] = {};
    size_t pending_ = 0;
};

// A line's hash; never 0 (TLineHashes keeps 0 for "not hashed yet").
uint64_t HashLine(std::string_view line);

// Folds line hashes, in order, into a text's digest.
class TDigestFold {
public:
    void Add(uint64_t lineHash, size_t lineBytes) {
        h_ = (h_ ^ lineHash) * 0x9E3779B97F4A7C15ULL;
        h_ ^= h_ >> 29;
        ++lines_;
        bytes_ += lineBytes;
    }
    TTextDigest Digest() const { return {lines_, bytes_, h_ ^ (static_cast<uint64_t>(lines_) << 1)}; }

private:
    uint64_t h_ = 0x84222325cbf29ce4ULL;
    uint32_t lines_ = 0;
    uint64_t bytes_ = 0;
};

// The digest of every line of a buffer, each hashed now.
TTextDigest DigestOf(const TCodeEditStringList& lines);

// Each line's hash, kept in step with a buffer's edits: an edited or inserted
// line is "not hashed" until Digest or HashSome hashes it again. The hashes
// live in one array with a gap at the last edit, as the buffer's lines do, so
// that typing in one place moves nothing.
class TLineHashes {
public:
    // count lines, none hashed.
    void Reset(int count);
    int Count() const { return static_cast<int>(data_.size() - gap_); }
    // Lines not hashed yet.
    int Unhashed() const { return unhashed_; }
    void Put(int index, int count);
    void Inserted(int index, int count);
    void Deleted(int index, int count);

    // Hashes lines not hashed yet, from the first such line on, until about
    // budgetBytes are hashed; true when every line is hashed.
    bool HashSome(const TCodeEditStringList& lines, size_t budgetBytes);
    // The digest of the buffer, hashing what is not hashed yet. The buffer
    // must be the one whose edits this followed.
    TTextDigest Digest(const TCodeEditStringList& lines);
    // Line i's hash (line is its text), hashed now when it is not yet.
    uint64_t HashOf(int i, std::string_view line) {
        uint64_t& h = at(i);
        if (h == 0) {
            h = HashLine(line);
            --unhashed_;
        }
        return h;
    }

private:
    uint64_t& at(int i) { return data_[static_cast<size_t>(i < gapStart_ ? i : i + static_cast<int>(gap_))]; }
    void moveGap(int to);
    void openGap(int at, int count);

    std::vector<uint64_t> data_;
    int gapStart_ = 0;
    size_t gap_ = 0;
    // No line before this one waits to be hashed.
    int firstUnhashed_ = 0;
    int unhashed_ = 0;
};

}  // namespace pelm
