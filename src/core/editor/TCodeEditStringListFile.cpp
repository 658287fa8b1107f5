// Reading a file into the buffer and writing the buffer to a file.
#include "core/editor/TCodeEditStringList.h"

#include "core/platform/FileCheck.h"
#include "core/platform/SafeWrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pelm {

namespace {

size_t findByte(const char* data, size_t from, size_t size, char b) {
    if (from >= size) return size;
    const void* p = std::memchr(data + from, b, size - from);
    return p ? static_cast<size_t>(static_cast<const char*>(p) - data) : size;
}

// Accumulates pieces in a 16384-byte buffer and writes it out when the next piece
// does not fit; a piece larger than the buffer enlarges it.
class BufferedWriter {
public:
    explicit BufferedWriter(int fd) : fd_(fd) { buf_.reserve(16384); cap_ = 16384; }
    bool put(const char* a, size_t an, const char* b, size_t bn) {
        size_t need = an + bn;
        if (buf_.size() + need > cap_) {
            if (!flush()) return false;
            if (need > cap_) { cap_ = need; buf_.reserve(cap_); }
        }
        buf_.insert(buf_.end(), a, a + an);
        buf_.insert(buf_.end(), b, b + bn);
        return true;
    }
    bool flush() {
        if (buf_.empty()) return true;
        bool ok = WriteAllTo(fd_, buf_.data(), buf_.size());
        buf_.clear();
        return ok;
    }

private:
    int fd_;
    size_t cap_;
    std::vector<char> buf_;
};

// Work between two calls of a load's progress callback, and the share of the
// whole each phase stands for.
constexpr size_t kLoadSlice = size_t{8} << 20;
constexpr double kReadShare = 0.45, kDecodeShare = 0.15, kCountShare = 0.1;

// The line breaks in [from, to) of d (size bytes): every LF, and every CR not
// followed by an LF. LF and CR are counted by a loop the compiler turns into
// byte-wide vector compares (counters of one byte, summed every 255 bytes);
// only a file with CRs looks at each of them again.
size_t countBreaks(const char* d, size_t from, size_t to, size_t size) {
    size_t lf = 0, cr = 0;
    size_t i = from;
    while (i < to) {
        const size_t end = std::min(to, i + 255);
        uint8_t a = 0, b = 0;
        for (; i < end; ++i) {
            a += d[i] == '\n';
            b += d[i] == '\r';
        }
        lf += a;
        cr += b;
    }
    if (cr == 0) return lf;
    size_t crlf = 0;
    for (size_t p = findByte(d, from, to, '\r'); p < to; p = findByte(d, p + 1, to, '\r'))
        crlf += p + 1 < size && d[p + 1] == '\n';
    return lf + cr - crlf;
}

}  // namespace


void TCodeEditStringList::LoadTextFile(const std::string& fileName, const TLoadProgress& progress) {
    auto report = [&](double fraction) {
        if (progress && !progress(std::min(1.0, fraction))) throw ELoadCancelled();
    };
    // Only regular files are read: O_NONBLOCK keeps a named pipe from stopping
    // the program at the open, and a device (/dev/zero) would never end.
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), SystemErrorText(errno).c_str()));
    struct stat st;
    std::string refused;
    if (::fstat(fd, &st) != 0) refused = SystemErrorText(errno);
    else if (refused = NotRegularReason(st.st_mode); refused.empty() && static_cast<uint64_t>(st.st_size) > 0) {
        // A file larger than the memory the machine can spare is refused before
        // it is read, not by running out of memory part-way.
        const uint64_t spare = SpareMemory();
        if (static_cast<uint64_t>(st.st_size) > spare) refused = TooLargeReason(static_cast<uint64_t>(st.st_size), spare);
    }
    if (!refused.empty()) {
        ::close(fd);
        throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), refused.c_str()));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct FdCloser {
        int fd;
        ~FdCloser() { if (fd >= 0) ::close(fd); }
    } closer{fd};
    // Read the whole file into one block of its size, a slice at a time; a file
    // that turns out longer than it said (a growing log) is read on to its end.
    size_t cap = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    const double expected = std::max<double>(1.0, static_cast<double>(cap));
    size_t size = 0;
    TextBlock data = NewTextBlock(cap);
    auto fail = [&](int err) {
        return EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), SystemErrorText(err).c_str()));
    };
    for (;;) {
        if (size == cap) {
            char probe[65536];
            ssize_t n = ::read(fd, probe, sizeof probe);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw fail(errno);
            if (n == 0) break;
            size_t newCap = std::max(cap * 2, size + static_cast<size_t>(n) + 65536);
            TextBlock bigger = NewTextBlock(newCap);
            if (size) std::memcpy(bigger.get(), data.get(), size);
            std::memcpy(bigger.get() + size, probe, static_cast<size_t>(n));
            data = std::move(bigger);
            cap = newCap;
            size += static_cast<size_t>(n);
            continue;
        }
        ssize_t n = ::read(fd, data.get() + size, std::min(cap - size, kLoadSlice));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw fail(errno);
        if (n == 0) break;
        size += static_cast<size_t>(n);
        report(kReadShare * std::min(1.0, static_cast<double>(size) / expected));
    }
    ::close(fd);
    closer.fd = -1;

    bool decoded = false;
    const TCharModel* newModel = model_;
    std::string text;  // the decoded copy, when the codec made one
    const char* d = nullptr;
    size_t n = 0;
    bool crSeen = false, lfSeen = false;
    // Which of CR LF, LF alone and CR alone end lines, one bit each.
    unsigned breakKinds = 0;
    struct Arrays {
        Rec* recs = nullptr;
        uint8_t* flags = nullptr;
        ~Arrays() { std::free(recs); std::free(flags); }
    } fresh;
    try {
        // The text: the bytes themselves, the bytes decoded where they lie, or a
        // decoded copy that replaces them (the bytes are freed first).
        if (codec_) {
            decoded = true;
            switch (codec_->DecodeBuffer(data.get(), size, text)) {
                case TTextFileCodec::DecodeWay::AsIs:
                case TTextFileCodec::DecodeWay::InPlace:
                    break;
                case TTextFileCodec::DecodeWay::Copied:
                    data.reset();
                    size = text.size();
                    break;
            }
        }
        report(kReadShare + kDecodeShare);
        d = data ? data.get() : text.data();
        // The codec's model for the new text (the old lines keep theirs until they go).
        if (const TCharModel* m = codec_ ? codec_->TextModel() : nullptr) newModel = m;

        // Count the lines first, so that the records are allocated once at their
        // final size: a CR LF pair ends one line, a lone CR or LF one each.
        const double splitFrom = kReadShare + kDecodeShare + kCountShare;
        size_t lines = 0;
        for (size_t from = 0; from < size; from += kLoadSlice) {
            const size_t to = std::min(size, from + kLoadSlice);
            lines += countBreaks(d, from, to, size);
            report(kReadShare + kDecodeShare + kCountShare * static_cast<double>(to) / static_cast<double>(size));
        }
        // A last line without a break is a line too.
        if (size > 0 && d[size - 1] != '\n' && d[size - 1] != '\r') ++lines;
        if (lines > static_cast<size_t>(INT_MAX / 2)) throw EFOpenError(Format("Cannot open file \"%s\". Too many lines", fileName.c_str()));

        if (lines > 0) {
            fresh.recs = static_cast<Rec*>(std::malloc(sizeof(Rec) * lines));
            fresh.flags = static_cast<uint8_t*>(std::malloc(lines));
            if (!fresh.recs || !fresh.flags) throw std::bad_alloc();
        }
        size_t pos = 0, nextReport = kLoadSlice;
        size_t nextLF = findByte(d, 0, size, '\n');
        size_t nextCR = findByte(d, 0, size, '\r');
        while (pos < size) {
            if (nextLF < pos) nextLF = findByte(d, pos, size, '\n');
            if (nextCR < pos) nextCR = findByte(d, pos, size, '\r');
            size_t stop = std::min(nextLF, nextCR);
            fresh.recs[n] = Rec{stop > pos ? d + pos : nullptr, static_cast<uint32_t>(stop - pos), NoLineState};
            fresh.flags[n] = TabsAbsent;
            ++n;
            pos = stop;
            unsigned kind = 0;
            if (pos < size && d[pos] == '\r') { crSeen = true; ++pos; kind = 4; }
            if (pos < size && d[pos] == '\n') { lfSeen = true; ++pos; kind = kind ? 1 : 2; }
            breakKinds |= kind;
            if (pos >= nextReport) {
                nextReport = pos + kLoadSlice;
                report(splitFrom + (1.0 - splitFrom) * static_cast<double>(pos) / static_cast<double>(size));
            }
        }
        // Which lines hold a tab, in one pass over the text: the others are as
        // wide as they are long and are never measured again.
        size_t line = 0;
        for (const char* t = size ? static_cast<const char*>(std::memchr(d, '\t', size)) : nullptr; t;
             t = static_cast<const char*>(std::memchr(t + 1, '\t', static_cast<size_t>(d + size - (t + 1))))) {
            // A tab is never a line break, so some line's text holds it.
            while (line < n && !(fresh.recs[line].text && t < fresh.recs[line].text + fresh.recs[line].length)) ++line;
            if (line < n) fresh.flags[line] = TabsPresent;
        }
        // A multi-byte model measures each line when it is first asked about.
        if (!newModel->SingleByte() && n > 0) std::memset(fresh.flags, ExpansionStale, n);
        report(1.0);
    } catch (...) {
        // The codec took on the new file's encoding; the buffer keeps the old one's text.
        if (decoded && codec_) codec_->LoadAbandoned();
        throw;
    }

    // From here on nothing fails: the old lines go and the new ones take their place.
    BatchGuard batch(*this);
    Clear();
    clearAll();
    model_ = newModel;
    recs_ = std::exchange(fresh.recs, nullptr);
    flags_ = std::exchange(fresh.flags, nullptr);
    count_ = capacity_ = gapStart_ = static_cast<int>(n);
    if (data && size > 0) blocks_.push_back(std::move(data));
    else if (!text.empty()) stringBlocks_.push_back(std::move(text));
    mixedLineBreaks_ = breakKinds != 0 && (breakKinds & (breakKinds - 1)) != 0;
    if (crSeen && !lfSeen) lineBreakFormat_ = lbCr;
    else if (lfSeen && !crSeen) lineBreakFormat_ = lbLf;
    else lineBreakFormat_ = lbCrLf;
    longestIndex_ = -1;
    if (count_ > 0) notifyInserted(0, count_);
}

bool TCodeEditStringList::WriteTextTo(int fd, const TLoadProgress& progress) const {
    const char* brk = lineBreakFormat_ == lbLf ? "\n" : lineBreakFormat_ == lbCr ? "\r" : "\r\n";
    size_t brkLen = lineBreakFormat_ == lbCrLf ? 2 : 1;
    BufferedWriter w(fd);
    // With a progress callback, what was written so far goes to the disk at
    // each report, so that the closing fsync does not wait for all of it.
    auto step = [&](int i) {
        if (!progress || (i & 0x3FFF) != 0 || i == 0) return true;
        if (!w.flush()) return false;
        (void)::fdatasync(fd);
        if (progress(static_cast<double>(i) / count_)) return true;
        errno = ECANCELED;
        return false;
    };
    if (codec_ && !codec_->Identity()) {
        // Each line and its break converted on the way; a character the
        // encoding cannot hold abandons the save before the file is replaced.
        std::string piece;
        const std::string_view prefix = codec_->Prefix();
        if (!prefix.empty() && !w.put(prefix.data(), prefix.size(), "", 0)) return false;
        for (int i = 0; i < count_; ++i) {
            if (!step(i)) return false;
            piece.clear();
            if (!codec_->Encode(std::string_view(rec(i).text ? rec(i).text : "", rec(i).length), piece) ||
                !codec_->Encode(std::string_view(brk, brkLen), piece)) {
                errno = EILSEQ;
                return false;
            }
            if (!w.put(piece.data(), piece.size(), "", 0)) return false;
        }
        return w.flush();
    }
    for (int i = 0; i < count_; ++i)
        if (!step(i) || !w.put(rec(i).text, rec(i).length, brk, brkLen)) return false;
    return w.flush();
}

void TCodeEditStringList::SaveTextFile(const std::string& fileName, const TLoadProgress& progress,
                                       bool replaceLink) const {
    bool cancelled = false;
    auto writeLines = [&](int fd) {
        if (WriteTextTo(fd, progress)) return true;
        cancelled = errno == ECANCELED;
        return false;
    };
    auto createError = [&](int err) {
        return EFCreateError(Format("Cannot create file \"%s\". %s", fileName.c_str(), SystemErrorText(err).c_str()));
    };

    // The file the user had survives any failure: see SafeWrite.h for the
    // two ways a file is written.
    const SafeWriteResult r = SafeWriteFile(replaceLink ? fileName : SaveTargetOf(fileName), writeLines);
    if (r.error == 0) return;
    if (cancelled) throw ESaveCancelled();
    if (r.createFailed) throw createError(r.error);
    std::string message = Format("Cannot write file \"%s\". %s", fileName.c_str(), SystemErrorText(r.error).c_str());
    if (!r.keptBackup.empty())
        message += Format(" The file may be damaged; its previous contents are kept in \"%s\".", r.keptBackup.c_str());
    throw EFCreateError(message);
}

}  // namespace pelm
