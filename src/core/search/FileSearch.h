#pragma once
// Searching a file as it is read: the file comes in slices of whole lines into
// one buffer that is used again for every slice, and each slice is searched as
// a block of lines (TCodeEditSearchCustom::FindInBlock's blocks) before the next
// is read. Nothing is split into line records and the file is never held whole,
// so counting the matches of a file costs little more than reading it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pelm {

// Calls search with each slice of the file's lines in order (each slice ends
// after a line break, or at the file's end) and returns the sum of its answers.
// A line longer than the buffer makes the buffer grow. Fails with EFOpenError
// ("Cannot open file ...") when the file cannot be opened or read.
size_t SearchFileInSlices(const std::string& fileName, const std::function<size_t(std::string_view)>& search,
                          size_t sliceBytes = size_t{1} << 20);

}  // namespace pelm
