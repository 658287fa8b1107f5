#include "core/highlight/TScanContext.h"

#include <algorithm>
#include <cstring>

namespace pelm {

namespace {

// Copies n bytes; the short lines, most of them, without a library call.
// Every read stays inside [from, from + n).
void copyLine(char* to, const char* from, size_t n) {
    if (n > 32) {
        std::memcpy(to, from, n);
    } else if (n >= 16) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

}  // namespace

void TScanContext::KeepLine(std::string_view text) {
    const size_t n = text.size();
#ifdef PELM_EXACT_LINE_BUFFERS
    lineCapacity_ = 0;  // a block of its own for every line
#endif
    if (n + 1 > lineCapacity_) {
#ifdef PELM_EXACT_LINE_BUFFERS
        lineCapacity_ = n + 1;
#else
        lineCapacity_ = std::max({n + 1, 2 * lineCapacity_, size_t{256}});
#endif
        lineBuf_ = std::make_unique_for_overwrite<char[]>(lineCapacity_);
    }
    copyLine(lineBuf_.get(), text.data(), n);
    lineBuf_[n] = '\0';
    line_ = lineBuf_.get();
    length_ = n;
    run_ = 0;
    tokenPos_ = 0;
}

}  // namespace pelm
