#pragma once
// The parser of TRegEngine: turns an expression into the syntax tree that
// TRegEngineCompile.cpp writes out as a program.

#include <cstdint>
#include <string>
#include <vector>

#include "core/search/TRegEngineImpl.h"

namespace pelm::regengine {

// An error found while compiling: its code and the expression characters consumed.
struct CompileError {
    int code;
    int offset;
};

// ---------------------------------------------------------------- syntax tree

// UChar: a character of UTF-8 text from U+0080 on, compared exactly (a = code
// point); USet: a set of UTF-8 characters (a = index in prog.usets).
enum class NK : uint8_t {
    Empty, Char, Set, Any, Bol, Eol, Bot, Eot, WordB, NWordB, Group, Concat, Alt, Repeat, Backref, UChar, USet
};

struct Node {
    NK kind = NK::Empty;
    bool flag = false;  // Char/Backref: ignore case; Any: dot-all; Bol/Eol: multi-line; Repeat: greedy
    int a = 0;          // Char: byte; Set: set index; Group/Backref: number; Repeat: min
    int b = 0;          // Repeat: max (-1 = unbounded)
    bool emptyBody = false;  // Repeat: the operand can match the empty string
    std::vector<int> kids;
};

// The nodes of a parsed expression; root is the index of the whole expression.
struct SyntaxTree {
    std::vector<Node> nodes;
    int root = -1;
};

// Collects the members and classes of a UTF-8 set.
struct USetBuilder {
    std::vector<std::pair<char32_t, char32_t>> ranges;
    uint8_t classes = 0;
    void Add(char32_t lo, char32_t hi) { ranges.emplace_back(lo, hi); }
    // The finished set: members folded when it ignores case, the byte table of
    // the ASCII characters (whose classes come from blank and word), and
    // whether characters from U+0080 on need a test at all.
    USet Finish(bool fold, bool negate, const CharTable& blank, const CharTable& word) const;
};

// The class bit of the escape letter (w W d D s S), or 0.
uint8_t ClassBit(unsigned char letter);

// Parses e under the modifier bits mods. Bracket sets and class escapes go to
// prog.sets or, for UTF-8 (prog.utf8), to prog.usets when they can match a
// character from U+0080 on (nodes refer to them by index); prog.groupCount and
// prog.hasBackrefs are set. Throws CompileError.
SyntaxTree ParseExpression(const std::string& e, int mods, TRegEngine::Program& prog, const CharTable& blank,
                           const CharTable& word);

}  // namespace pelm::regengine
