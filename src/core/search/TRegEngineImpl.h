#pragma once
// The insides of TRegEngine shared by its source files: the modifier bits and case
// tables, the compiled program, which TRegEngineParse.cpp and TRegEngineCompile.cpp
// build, and the matcher, which TRegEngineMatch.cpp runs on it. Only TRegEngine's
// own source files include this header, and the tests that compare its two ways
// of matching.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/platform/Cp1251.h"
#include "core/search/TRegEngine.h"
#include "core/text/Utf8.h"

namespace pelm {

namespace regengine {

// Modifier bits.
constexpr int modI = 1, modR = 2, modS = 4, modG = 8, modM = 16, modX = 32;

using CharTable = std::array<bool, 256>;

// The few bytes a set leaves out (when they are at most three), so that a run
// of its members is found by looking for them, sixteen bytes at a time.
struct Stops {
    int count = 0;  // 0: the set leaves out more bytes
    unsigned char bytes[3] = {0, 0, 0};
};
// The length of the run of bytes from p that are none of the stops, at most lim.
int RunToStop(const unsigned char* p, int lim, const Stops& stops);
Stops StopsOf(const CharTable& members, int upTo);

// The code page's case mapping as two tables, for the hot loops.
struct Fold {
    unsigned char lower[256];
    unsigned char upper[256];
    Fold() {
        for (int c = 0; c < 256; ++c) {
            lower[c] = cp1251::ToLower(static_cast<unsigned char>(c));
            upper[c] = cp1251::ToUpper(static_cast<unsigned char>(c));
        }
    }
};
inline const Fold& Folds() {
    static const Fold f;
    return f;
}

// A set of characters of UTF-8 text. Characters below 0x80 are answered by a
// byte table; the others by the member ranges (holding case folds when the set
// ignores case) and the Unicode classes, or at once when every character from
// 0x80 on is in the set, or none is.
enum : uint8_t { clsWord = 1, clsNotWord = 2, clsDigit = 4, clsNotDigit = 8, clsSpace = 16, clsNotSpace = 32 };
enum class High : uint8_t { Test, All, None };

struct USet {
    CharTable ascii{};
    std::vector<std::pair<char32_t, char32_t>> ranges;  // sorted, disjoint
    uint8_t classes = 0;
    bool fold = false;
    bool negate = false;
    High high = High::Test;
    Stops stops;  // with High::All: the ASCII characters left out
    // The answers for U+0080 to U+07FF (the two-byte characters: Latin, Greek,
    // Cyrillic and more), one bit each, so that those need no search.
    std::array<uint64_t, 32> twoByte{};

    bool HasHigh(char32_t cp) const;  // for cp >= 0x80 (invalid bytes included)
    bool Has(char32_t cp) const {
        return cp < 0x800 ? (twoByte[cp >> 6] >> (cp & 63)) & 1 : HasHigh(cp);
    }
};

// ---------------------------------------------------------------- program

// The ops from opUSet on match whole characters of UTF-8 text (the program of a
// UTF-8 expression uses them where a character may be longer than a byte).
enum Op : uint8_t {
    opChar, opChar2, opSet, opAny, opAnyNL, opStr,
    opBol, opBolM, opEol, opEolM, opWordB, opNWordB,
    opSave, opSplit, opJmp, opRep, opBackref, opCntInit, opCntLoop, opDepthFail, opMatch,
    opUSet, opAnyU, opAnyNLU, opRepU
};

struct Inst {
    Op op = opMatch;
    uint8_t atom = 0;  // opRep: the repeated single-character op
    uint8_t c1 = 0, c2 = 0;  // opCntLoop: c1 set when the loop guards against empty iterations
    bool greedy = false;  // opRep/opCntLoop; opBackref: ignore case
    int32_t x = 0;        // opSplit: preferred target; opJmp: target; opStr: offset; opSave: slot;
                          // opSet/opRep: set index; opBackref: group; opCnt*: counter
    int32_t y = 0;        // opSplit: other target; opStr: length; opCntLoop: exit
    int32_t min = 0, max = 0;
    int32_t join = -1;    // index of this state in the failure memory
    bool pure = true;     // the outcome from here depends on the position alone
    bool possessive = false;  // opRep/opRepU: takes its whole run, never gives back (MarkPossessive)
};

// ---------------------------------------------------------------- backtracking stack

enum FrameKind : int32_t {
    frResume, frSave, frMark, frRepGreedy, frRepLazy, frCount, frCountResume, frIter, frCountIter,
    frRepUGreedy, frRepULazy
};

struct Frame {
    int32_t kind, pc, pos, a, b;
};

}  // namespace regengine

struct TRegEngine::Program {
    std::vector<regengine::Inst> code;
    std::vector<regengine::CharTable> sets;
    std::vector<regengine::Stops> setStops;  // per set
    std::vector<regengine::USet> usets;
    bool utf8 = false;  // the input is UTF-8: positions step by characters
    std::string strings;
    int groupCount = 0;
    int counters = 0;
    int joins = 0;
    bool hasBackrefs = false;
    bool allPure = true;  // every state can be remembered
    bool linear = false;  // no instruction offers a choice (MarkPossessive): RunLinear runs it
    bool anchored = false;
    bool useFirst = false;
    int firstSingle = -1;
    regengine::CharTable first{};
    // The first bytes as up to four ranges of byte values, for a scan sixteen
    // bytes at a time (firstSpans 0: the table is scanned a byte at a time).
    std::array<std::pair<uint8_t, uint8_t>, 4> firstSpan{};
    int firstSpans = 0;
    // In UTF-8 text, when every match begins with one of a few two-byte
    // characters ((?i)п: П or п), their first and second bytes (one or two
    // each): a place is tried only where both are found (PreparePair).
    bool pairOn = false;
    std::array<unsigned char, 2> pairLead{}, pairNext{};
    std::string required;
    long long minLength = 0;  // no match is shorter
    // Without back references, counters and loops that match nothing, a match can
    // also be found from a table of which states succeed (TRegEngineVerdict.cpp):
    // the instructions in the order that table fills them, empty when it cannot.
    std::vector<int> verdictOrder;
    std::vector<int> repAfter;  // per instruction: index of its next-position table, -1 none
    int repTables = 0;
    regengine::CharTable lineBreak{};
    regengine::CharTable word{};
    int pairHead = -1, pairTail = -1;
};

namespace regengine {
// The first position from at (at most len) whose byte can begin a match.
int FirstByteFrom(const TRegEngine::Program& p, const unsigned char* s, int at, int len);
// Marks the greedy repeats that never need to give back (TRegEngineOptimize.cpp).
void MarkPossessive(TRegEngine::Program& prog);
// Sets pairOn and its bytes where the program allows (TRegEngineOptimize.cpp).
void PreparePair(TRegEngine::Program& prog);
// The first place from at where the two bytes of a pair begin, or len.
int PairFrom(const TRegEngine::Program& p, const unsigned char* s, int at, int len);
// Fills the program's verdictOrder and repAfter when the verdict table can answer it.
void PrepareVerdict(TRegEngine::Program& prog);
// The backtracking depth at which a program the verdict table can answer switches
// to it. Tests and the fuzz target set it to 0 to compare the two ways.
size_t& VerdictDepth();
// The steps one input may take over all searches on it; the fuzz target lowers it.
long long& StepBudget();
// The CPU time in milliseconds one input may take over all searches on it,
// checked every few thousand steps (0: not checked).
long long& TimeLimitMs();
}  // namespace regengine

// The matcher's state for one input. Its functions are defined in
// TRegEngineMatch.cpp, which alone calls them; the ones declared inline are the
// small steps of the matching loop, kept inline there.
struct TRegEngine::Matcher {
    const Program* prog = nullptr;
    const unsigned char* s = nullptr;
    int len = 0;
    std::vector<regengine::Frame> stack;
    std::vector<int> caps;
    std::vector<int> counters;
    std::vector<int> iterStart;  // per counted loop: where its current iteration began
    std::vector<uint64_t> memo;
    size_t rowWords = 0;
    bool memoOn = false;
    bool memoReady = false;
    long long budget = 0;
    // When the budget falls below clockAt, the CPU time spent on the input since
    // cpuStart is looked at (ClockExpired).
    long long clockAt = 0;
    long long cpuStart = 0;
    size_t stackLimit = 0;
    bool verdictOn = false;  // the verdict table can answer this program on this input
    // The verdict table: bit (pos * code size + pc) tells whether the program
    // matches from instruction pc at pos, for every pos from verdictFrom on
    // (-1: not built). nextOk[t][pos] is the first position from pos on where
    // the instruction after a single-character repeat succeeds.
    std::vector<uint64_t> verdict;
    std::vector<std::vector<int>> nextOk;
    std::vector<int> runs;  // per repeat: its atom's run at verdictFrom
    int verdictFrom = -1;
    int requiredAt = -2;  // position of the required literal found last, -1 none, -2 unknown
    // Per single-character repeat (by instruction): the last run of its atom
    // [runStart, runEnd], and, with the failure memory on, the positions
    // [failLo, failHi] where its continuation is known to fail.
    struct RepState {
        unsigned generation = 0;  // the input these values belong to
        int runStart = -1, runEnd = -1;
        int failLo = 1, failHi = 0;
    };
    std::vector<RepState> reps;
    unsigned generation = 0;

    inline RepState& Rep(int pc);
    inline void NewInput(const Program& p, const unsigned char* text, int n);
    inline void PrepareMemo();

    inline bool AnyNL(int pos) const;
    // Whether the character before pos, and the one at pos, is a word character.
    inline bool WordBefore(int pos) const;
    inline bool WordAt(int pos) const;
    inline int CharLen(int pos) const;
    // The end of the run of a possessive, unbounded repeat (at most one required)
    // of a UTF-8 set that takes every character from U+0080 on and leaves out a
    // few ASCII ones, found sixteen bytes at a time; -1 for any other repeat.
    inline int StoppedRunEnd(const regengine::Inst& in, int pos);
    // Whether the character at pos (< len) is a member of a UTF-8 atom; its length in l.
    inline bool AtomU(const regengine::Inst& in, int pos, int& l) const;
    inline bool LineStart(int pos) const;
    inline bool LineEnd(int pos) const;
    inline int CountAtoms(const regengine::Inst& in, int pos, int lim) const;
    inline int RunLength(int pc, const regengine::Inst& in, int pos, int lim);
    static inline void NoteFailed(RepState& rs, int lo, int hi);
    inline void Push(int32_t kind, int32_t pc, int32_t pos, int32_t a = 0, int32_t b = 0);

    [[noreturn]] void TooComplex(const TRegEngine& e);
    void StartClock();
    bool ClockExpired();
    // Kept inline in the matching loop: it runs after every failed step.
    [[gnu::always_inline]] inline bool Backtrack(int& pc, int& pos);
    // Run's outcomes: no match, a match, or the backtracking stack grew too deep
    // for a program the verdict table can answer.
    enum { kNoMatch, kMatch, kTooDeep };
    int Run(const TRegEngine& e, int start, int& end);
    // Run for a program without choices: each instruction goes on or the attempt fails.
    int RunLinear(const TRegEngine& e, int start, int& end);

    bool VerdictFits() const;
    void BuildVerdict(const TRegEngine& e, int from);
    bool Succeeds(int pc, int pos) const;
    void Walk(const TRegEngine& e, int start, int& end);
};

// The small tests of the matching loop, shared with the verdict table.
inline bool TRegEngine::Matcher::AnyNL(int pos) const {
    unsigned char c = s[pos];
    if (prog->lineBreak[c]) return false;
    return !(c == prog->pairHead && pos + 1 < len && s[pos + 1] == prog->pairTail);
}

inline int TRegEngine::Matcher::CharLen(int pos) const {
    return s[pos] < 0x80 ? 1 : utf8::Decode(s + pos, static_cast<size_t>(len - pos)).len;
}

inline bool TRegEngine::Matcher::WordAt(int pos) const {
    if (pos >= len) return false;
    if (s[pos] < 0x80 || !prog->utf8) return prog->word[s[pos]];
    return utf8::IsWordChar(utf8::Decode(s + pos, static_cast<size_t>(len - pos)).cp);
}

inline bool TRegEngine::Matcher::WordBefore(int pos) const {
    if (pos <= 0) return false;
    if (s[pos - 1] < 0x80 || !prog->utf8) return prog->word[s[pos - 1]];
    const size_t at = utf8::PrevCharStart(s, static_cast<size_t>(pos));
    return utf8::IsWordChar(utf8::Decode(s + at, static_cast<size_t>(pos) - at).cp);
}

inline bool regengine::USet::HasHigh(char32_t cp) const {
    if (high != High::Test) return high == High::All;
    const char32_t key = fold ? utf8::Fold(cp) : cp;
    bool in = false;
    size_t lo = 0, hi = ranges.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (ranges[mid].second < key) lo = mid + 1;
        else hi = mid;
    }
    in = lo < ranges.size() && ranges[lo].first <= key;
    if (!in && classes) {
        in = ((classes & clsWord) && utf8::IsWordChar(cp)) || ((classes & clsNotWord) && !utf8::IsWordChar(cp)) ||
             ((classes & clsDigit) && utf8::IsDigit(cp)) || ((classes & clsNotDigit) && !utf8::IsDigit(cp)) ||
             ((classes & clsSpace) && utf8::IsSpace(cp)) || ((classes & clsNotSpace) && !utf8::IsSpace(cp));
    }
    return in != negate;
}

inline bool TRegEngine::Matcher::AtomU(const regengine::Inst& in, int pos, int& l) const {
    const unsigned char b = s[pos];
    if (b < 0x80) {
        l = 1;
        switch (in.atom) {
            case regengine::opUSet: return prog->usets[static_cast<size_t>(in.x)].ascii[b];
            case regengine::opAnyNLU: return AnyNL(pos);
            default: return true;
        }
    }
    const utf8::Char c = utf8::Decode(s + pos, static_cast<size_t>(len - pos));
    l = c.len;
    return in.atom != regengine::opUSet || prog->usets[static_cast<size_t>(in.x)].Has(c.cp);
}

// A line separator is a member of the line-break set or the two-character pair,
// which counts as one: no line starts or ends between its head and its tail.
inline bool TRegEngine::Matcher::LineStart(int pos) const {
    if (pos == 0) return true;
    int p = s[pos - 1];
    if (p == prog->pairTail && pos >= 2 && s[pos - 2] == prog->pairHead) return true;
    if (p == prog->pairHead && pos < len && s[pos] == prog->pairTail) return false;
    return prog->lineBreak[static_cast<size_t>(p)];
}

inline bool TRegEngine::Matcher::LineEnd(int pos) const {
    if (pos == len) return true;
    int c = s[pos];
    if (c == prog->pairHead && pos + 1 < len && s[pos + 1] == prog->pairTail) return true;
    if (c == prog->pairTail && pos > 0 && s[pos - 1] == prog->pairHead) return false;
    return prog->lineBreak[static_cast<size_t>(c)];
}

// Count of single-character atoms matching from pos, at most lim.
inline int TRegEngine::Matcher::CountAtoms(const regengine::Inst& in, int pos, int lim) const {
    int n = 0;
    const unsigned char* p = s + pos;
    switch (in.atom) {
        case regengine::opChar: while (n < lim && p[n] == in.c1) ++n; break;
        case regengine::opChar2: while (n < lim && (p[n] == in.c1 || p[n] == in.c2)) ++n; break;
        case regengine::opSet: {
            const regengine::Stops& stops = prog->setStops[static_cast<size_t>(in.x)];
            if (stops.count) return regengine::RunToStop(p, lim, stops);
            const regengine::CharTable& t = prog->sets[in.x];
            while (n < lim && t[p[n]]) ++n;
            break;
        }
        case regengine::opAny: n = lim; break;
        case regengine::opAnyNL: while (n < lim && AnyNL(pos + n)) ++n; break;
        default: break;
    }
    return n;
}

inline int TRegEngine::Matcher::StoppedRunEnd(const regengine::Inst& in, int pos) {
    if (!in.possessive || in.max >= 0 || in.min > 1 || in.atom != regengine::opUSet) return -1;
    const regengine::USet& u = prog->usets[static_cast<size_t>(in.x)];
    if (u.high != regengine::High::All || !u.stops.count) return -1;
    const int end = pos + regengine::RunToStop(s + pos, len - pos, u.stops);
    budget -= (end - pos) >> 4;
    return end;
}

inline TRegEngine::Matcher::RepState& TRegEngine::Matcher::Rep(int pc) {
    RepState& rs = reps[static_cast<size_t>(pc)];
    if (rs.generation != generation) {
        rs = RepState{};
        rs.generation = generation;
    }
    return rs;
}

// Number of atoms of a single-character repeat matching from pos, at most lim.
// For an unbounded repeat the run is remembered, so entering it again inside
// the run, or just before it, costs nothing or only the bytes before it.
inline int TRegEngine::Matcher::RunLength(int pc, const regengine::Inst& in, int pos, int lim) {
    if (in.max >= 0) {
        int n = CountAtoms(in, pos, lim);
        budget -= n;
        return n;
    }
    RepState& rs = Rep(pc);
    if (pos >= rs.runStart && pos <= rs.runEnd) return rs.runEnd - pos;
    int n;
    if (pos < rs.runStart) {
        int gap = rs.runStart - pos;
        n = CountAtoms(in, pos, gap);
        budget -= n;
        if (n == gap) {
            rs.runStart = pos;
            return rs.runEnd - pos;
        }
    } else {
        n = CountAtoms(in, pos, lim);
        budget -= n;
    }
    rs.runStart = pos;
    rs.runEnd = pos + n;
    return n;
}

}  // namespace pelm
