#pragma once
// Runs of lines that lie one after another in memory with only their line
// breaks between them, as the lines of a loaded file do. A search engine can
// scan such a run as one block instead of line by line.
#include <cstddef>
#include <string_view>

namespace pelm {

class TCodeEditStringList;

struct TLineRun {
    std::string_view text;  // the lines' bytes with the line breaks between them
    int first = 0;          // 0-based indexes of the run's first and last line
    int last = -1;
};

// The 0-based index of the line of the run that holds the byte at offset in its
// text (a byte of a line, not of a line break), looked for from the run's first
// line or, with fromEnd, from its last.
int LineOfRunOffset(const TCodeEditStringList& lines, const TLineRun& run, size_t offset, bool fromEnd);

// Gathers the run that begins at line `from` and goes toward line `to` (down
// the list when to >= from, otherwise up), stopping after about maxBytes of
// text or where the next line is not stored right after (before) the run. The
// run always holds line `from`.
void GatherLineRun(const TCodeEditStringList& lines, int from, int to, size_t maxBytes, TLineRun& run);

}  // namespace pelm
