#pragma once
// What a recovered text is checked against: the number of lines, the bytes
// of all lines (line breaks not counted) and a 64-bit hash over the lines in
// order. The hash is a polynomial over one hash per line (modulo the prime
// 2^61 - 1), so the hash of a text is made from the hashes of its pieces, in
// order, however the text is cut into pieces: a program that keeps its lines'
// hashes in blocks (TLineHashes) gets the whole text's hash again after an
// edit by going over the blocks, hashing again only the one that changed.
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

// A line's hash: not 0 (TLineHashes keeps 0 for "not hashed yet"), below 2^61 - 1.
uint64_t HashLine(std::string_view line);

// The polynomial of line hashes, in order: lines one at a time, or whole
// pieces already folded (their polynomial, the base to the power of their
// line count, their lines and bytes).
class TDigestFold {
public:
    void Add(uint64_t lineHash, size_t lineBytes);
    void AddPiece(uint64_t polynomial, uint64_t power, uint32_t lines, uint64_t bytes);
    TTextDigest Digest() const;
    uint64_t Polynomial() const { return h_; }
    uint64_t Power() const { return power_; }

private:
    uint64_t h_ = 0;
    uint64_t power_ = 1;
    uint32_t lines_ = 0;
    uint64_t bytes_ = 0;
};

// The digest of every line of a buffer, each hashed now.
TTextDigest DigestOf(const TCodeEditStringList& lines);

// Each line's hash, kept in step with a buffer's edits: an edited or inserted
// line is "not hashed" until Digest, HashSome or HashOf hashes it again. The
// hashes live in blocks of about a thousand lines, each with its polynomial
// (made again only when the block changed), so the digest after an edit costs
// the block that changed and a step per block, not a step per line.
class TLineHashes {
public:
    // count lines, none hashed.
    void Reset(int count);
    int Count() const { return count_; }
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
    uint64_t HashOf(int i, std::string_view line);

private:
    static constexpr size_t BlockLines = 1024;
    struct Block {
        std::vector<uint64_t> hashes;
        // Of the block's lines, valid unless dirty.
        uint64_t polynomial = 0;
        uint64_t power = 1;
        uint64_t bytes = 0;
        bool dirty = true;
    };
    // The block holding line i (i == Count: the last block) and its first line.
    size_t find(int i, int& first);
    void split(size_t b);

    std::vector<Block> blocks_;
    int count_ = 0;
    int unhashed_ = 0;
    // The block found last and its first line, where the next edit most
    // likely is.
    size_t hint_ = 0;
    int hintFirst_ = 0;
    // No line in a block before this one waits to be hashed.
    size_t firstUnhashedBlock_ = 0;
};

}  // namespace pelm
