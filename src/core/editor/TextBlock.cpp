/*
 * Hands out the raw byte blocks that text lines point into: blocks under 8 MiB come from new[],
 * larger ones from their own anonymous mapping, and the deleter frees each one the way it was
 * made.
 */
#include "core/editor/TextBlock.h"

#include <new>
#include <sys/mman.h>

namespace pelm {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kMapFrom = size_t{8} << 20;
}  // namespace

void TextBlockDeleter::operator()(char* p) const {
    if (!p) return;
    if (mapped) ::munmap(p, mapped);
    else delete[] p;
}

TextBlock NewTextBlock(size_t size) {
    if (size == 0) return TextBlock(nullptr, TextBlockDeleter{0});
    if (size < kMapFrom) return TextBlock(new char[size], TextBlockDeleter{0});
    // Rounds up to whole 2 MiB huge pages (9 MiB becomes 10 MiB), and the deleter keeps this
    // rounded length because munmap needs it.
    const size_t mapped = (size + kHugePage - 1) / kHugePage * kHugePage;
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Advice only: a kernel without transparent huge pages maps small ones.
    ::madvise(p, mapped, MADV_HUGEPAGE);
#endif
    return TextBlock(static_cast<char*>(p), TextBlockDeleter{mapped});
}

}  // namespace pelm
