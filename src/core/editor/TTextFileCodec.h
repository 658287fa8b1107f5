#pragma once
// The conversion between a file's bytes and the line buffer's 8-bit text. The
// buffer keeps its own reading, splitting and writing; a codec attached to it
// only turns the bytes read into text before the split, and each piece of text
// into bytes as it is written.
#include <cstddef>
#include <string>
#include <string_view>

namespace pelm {

class TCharModel;

class TTextFileCodec {
public:
    virtual ~TTextFileCodec() = default;
    // Turns the whole file into the buffer's text. Returns false when the bytes
    // serve as they are (then text is left untouched and no copy is made).
    virtual bool Decode(std::string_view file, std::string& text) = 0;
    // The same on the file's bytes in a buffer the codec may overwrite: AsIs
    // (the bytes are the text), InPlace (the text now fills the first size
    // bytes of data) or Copied (the text is in text). The default copies.
    enum class DecodeWay { AsIs, InPlace, Copied };
    virtual DecodeWay DecodeBuffer(char* data, size_t& size, std::string& text) {
        return Decode(std::string_view(data, size), text) ? DecodeWay::Copied : DecodeWay::AsIs;
    }
    // The load that decoded last was cancelled or failed after decoding: the
    // codec goes back to what it held before, as the buffer keeps its lines.
    virtual void LoadAbandoned() {}
    // The character model of the text the last decode gave; nullptr keeps the
    // buffer's model.
    virtual const TCharModel* TextModel() const { return nullptr; }
    // True when the text is written as it is: no prefix and no conversion.
    virtual bool Identity() const = 0;
    // Bytes written before the first line (a byte-order mark), or none.
    virtual std::string_view Prefix() const = 0;
    // Appends the file's bytes for a piece of text; false when the piece holds a
    // character the file's encoding has no bytes for (the save is then abandoned).
    virtual bool Encode(std::string_view text, std::string& bytes) const = 0;
};

}  // namespace pelm
