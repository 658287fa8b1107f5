#pragma once
// A document's character model: how the bytes of a line make characters, and
// how many screen cells each character takes. The line buffer holds its
// document's model; the caret, the selection, the commands, word wrap, the
// line layout and printing ask it instead of counting bytes themselves.
//
// Positions stay bytes: a byte index into a line (0-based here, the column
// minus 1 in the editor's terms). Characters are found when they are needed,
// never stored. Cells are the fixed-pitch grid of the display, a tab taking
// the cells up to the next stop (TabRule.h). Past the end of a line lies
// virtual space: there every byte index and every cell is one more step.
//
// A single-byte model (one byte is one character one cell wide, a tab aside)
// is answered inline by arithmetic on bytes: the hot loops pay one predictable
// branch for the model. Any other model supplies the character primitives
// below, and the whole-line operations run over them. In every model an ASCII
// byte followed by another ASCII byte (or the line's end) is a character of
// one byte and one cell, so such runs are passed without asking.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/TabRule.h"

namespace pelm {

// The bytes that make word characters (of the attached highlighter, or the
// editor's own set); a multi-byte model decides for characters beyond them.
using TWordBytes = std::array<bool, 256>;

// One character of a line as ForEachChar visits it.
struct TCharSpan {
    size_t Byte;     // where it starts
    size_t Length;   // its bytes
    int64_t Cell;    // the first cell it takes (0-based)
    int Cells;       // how many cells it takes (a tab: up to the next stop)
    bool Tab;
};

class TCharModel {
public:
    virtual ~TCharModel() = default;
    TCharModel(const TCharModel&) = delete;
    TCharModel& operator=(const TCharModel&) = delete;

    // One byte is one character one cell wide, a tab aside.
    bool SingleByte() const { return singleByte_; }

    // ---- one character; s is a line, i a byte index into it

    // The start of the character after the one at i (i + 1 in virtual space).
    size_t NextStart(std::string_view s, size_t i) const {
        if (singleByte_ || i >= s.size() || (asciiAt(s, i) && (i + 1 == s.size() || asciiAt(s, i + 1)))) return i + 1;
        return i + charLength(s, i);
    }
    // The start of the character before i (i - 1 in virtual space); i > 0.
    size_t PrevStart(std::string_view s, size_t i) const {
        return singleByte_ || i > s.size() ? i - 1 : charStart(s, i - 1);
    }
    // The start of the character that holds byte i (i itself in virtual space).
    size_t CharStart(std::string_view s, size_t i) const {
        return singleByte_ || i >= s.size() ? i : charStart(s, i);
    }
    bool IsCharStart(std::string_view s, size_t i) const { return CharStart(s, i) == i; }
    // The cells of the character at i when it starts at `cell` (0-based): a
    // tab reaches the next stop; a cell of virtual space is one cell.
    int CellsAt(std::string_view s, size_t i, int64_t cell, const TTabRule& tabs) const {
        if (i >= s.size()) return 1;
        if (s[i] == '\t') return tabs.Span(cell);
        return singleByte_ ? 1 : charCells(s, i);
    }
    // Whether the character at i continues a word (word moves, word selection,
    // word deletion). Virtual space holds no word.
    bool IsWordChar(std::string_view s, size_t i, const TWordBytes& word) const {
        if (i >= s.size()) return false;
        return singleByte_ ? word[static_cast<unsigned char>(s[i])] : isWordChar(s, i, word);
    }
    // The Unicode code point a character shows as (a canvas finds its glyph by
    // it); i inside the line.
    char32_t CodePoint(std::string_view s, size_t i) const {
        return byteUnicode_ ? byteUnicode_[static_cast<unsigned char>(s[i])] : codePoint(s, i);
    }

    // ---- a whole line

    // Every character is one byte one cell wide and there is no tab: byte
    // index and cell are the same.
    bool IsPlain(std::string_view s) const;
    // The line's width in cells.
    int64_t LineCells(std::string_view s, const TTabRule& tabs) const;
    // Byte column (1-based) to cell (1-based). A column in virtual space adds
    // its distance from the line's end in cells; a column inside a character
    // gives that character's first cell.
    int ColumnToCell(std::string_view s, int column, const TTabRule& tabs) const;
    // The character that covers a cell (0-based). Past the line's end: Byte
    // is the line's length, Length and Cells 0, Cell the line's width.
    TCharSpan CharAtCell(std::string_view s, int64_t cell, const TTabRule& tabs) const;
    // Cell (1-based) to the column of the character that covers it; with
    // ceil, a cell inside a character (past its first cell) gives the column
    // after it. Cells past the line's end are virtual space.
    int CellToColumn(std::string_view s, int cell, const TTabRule& tabs, bool ceil = false) const;
    // The line as one byte per cell: a character's first byte in its first
    // cell, a tab's cells filled with tab bytes (spaces when a tab is one cell
    // wide). When inner is given, it is set for every cell that continues a
    // character begun in an earlier cell (no row may start there). A plain
    // line is returned as it is, without a copy and with inner left empty.
    std::string_view CellView(std::string_view s, const TTabRule& tabs, std::string& scratch,
                              std::vector<bool>* inner = nullptr) const;
    // Appends the line with each tab replaced by the blanks up to its stop.
    void AppendExpanded(std::string_view s, const TTabRule& tabs, std::string& out) const;

    // Calls visit(const TCharSpan&) for each character from the line's start,
    // until it returns false or the line ends. firstCell: the cell where s
    // begins, when s is a part of a line starting there (tabs reach their
    // stops counted from the whole line's start).
    template <class Visit>
    void ForEachChar(std::string_view s, const TTabRule& tabs, Visit&& visit, int64_t firstCell = 0) const {
        int64_t cell = firstCell;
        const size_t n = s.size();
        for (size_t i = 0; i < n;) {
            const bool tab = s[i] == '\t';
            // An ASCII byte before another (or the line's end) is a character of
            // one byte and one cell in every model: no question asked.
            const bool plain = singleByte_ || tab || (asciiAt(s, i) && (i + 1 == n || asciiAt(s, i + 1)));
            const size_t len = plain ? 1 : charLength(s, i);
            const int cells = tab ? tabs.Span(cell) : plain ? 1 : charCells(s, i);
            if (!visit(TCharSpan{i, len, cell, cells, tab})) return;
            cell += cells;
            i += len;
        }
    }

protected:
    static bool asciiAt(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]) < 0x80; }

    // byteUnicode: for a single-byte code page, the code point of each of the
    // 256 bytes (CodePoint then needs no call); nullptr asks codePoint.
    explicit TCharModel(bool singleByte, const char16_t* byteUnicode = nullptr)
        : singleByte_(singleByte), byteUnicode_(byteUnicode) {}

    // The primitives, for i inside the line. A multi-byte model answers them
    // all; a single-byte one is asked none of them but codePoint, and that only
    // without a byte table.
    virtual size_t charLength(std::string_view s, size_t i) const = 0;  // 1 or more
    virtual size_t charStart(std::string_view s, size_t i) const = 0;
    virtual int charCells(std::string_view s, size_t i) const = 0;  // not asked for a tab
    virtual bool isWordChar(std::string_view s, size_t i, const TWordBytes& word) const = 0;
    virtual char32_t codePoint(std::string_view s, size_t i) const = 0;

private:
    const bool singleByte_;
    const char16_t* const byteUnicode_;
};

}  // namespace pelm
