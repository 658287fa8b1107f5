// Fuzzes the reader of recovery files: any bytes are either refused with a
// reason or give a record whose lines add up to its text; such a record,
// written again, reads back the same and is written to the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "core/recovery/RecoveryJournal.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_recovery: %s\n", what);
    std::abort();
}

std::string ReadAll(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const pelm::TRecoveryReadResult r = pelm::ParseRecoveryFile(bytes);
    if (!r.Ok()) {
        if (r.problem == pelm::TRecoveryProblem::CannotOpen) fail("a parse reported an unreadable file");
        return 0;
    }
    size_t total = 0;
    for (uint32_t n : r.record.lengths) total += n;
    if (total != r.record.text.size()) fail("the line lengths do not add up to the text");
    static const std::string path = [] {
        char tmpl[] = "/tmp/fuzz-recovery-XXXXXX";
        return std::string(::mkdtemp(tmpl)) + "/doc.journal";
    }();
    pelm::WriteRecoveryFile(path, r.record);
    if (ReadAll(path) != bytes) fail("an accepted file is not written back to the same bytes");
    return 0;
}
