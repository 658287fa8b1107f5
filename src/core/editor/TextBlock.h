#pragma once
// A block of text that many lines point into. A large block is mapped on its
// own and asks the kernel for huge pages, so that filling 50 MB costs a few
// dozen page faults instead of twelve thousand.
#include <cstddef>
#include <memory>

namespace pelm {

struct TextBlockDeleter {
    size_t mapped = 0;  // bytes mapped with mmap; 0: allocated with new[]
    void operator()(char* p) const;
};
using TextBlock = std::unique_ptr<char[], TextBlockDeleter>;

// An uninitialised block of size bytes (nullptr for 0); throws bad_alloc.
TextBlock NewTextBlock(size_t size);

}  // namespace pelm
