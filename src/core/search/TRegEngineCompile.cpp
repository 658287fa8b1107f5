// The code generator: writes the syntax tree out as the matcher's program and
// works out what the search may skip (first bytes, a required literal, anchoring,
// the shortest match) and which failed states the matcher may remember.
#include "core/search/TRegEngine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/search/TRegEngineImpl.h"
#include "core/search/TRegEngineParse.h"

namespace pelm {

using namespace regengine;

namespace {

// EmitRepeat counts how deeply loops over groups or alternations are nested; past this depth it
// pushes an opDepthFail in front of the loop, and the loop itself is still written out after it.
constexpr int kMaxLoopDepth = 10;
// A counted repetition of a group is written out copy by copy while the copies stay
// small; beyond that it runs on a counter, which the failure memory cannot cover.
constexpr size_t kMaxExpansion = 4000;
// A repetition is written out copy by copy only if the program, with the copies added, stays
// within this many instructions; otherwise it becomes a counted loop.
constexpr size_t kMaxProgram = 100000;

// ---------------------------------------------------------------- code generation

class Emitter {
public:
    // Holds references to the tree and the program, so both must outlive it; instructions, sets
    // and literal bytes are appended to the program as they are emitted.
    Emitter(const SyntaxTree& p, TRegEngine::Program& prog) : p_(p), prog_(prog) {}

    // The program is the root's code followed by a single opMatch; an empty expression tree gives
    // a program holding only opMatch.
    void EmitAll(int root) {
        Emit(root);
        Inst m;
        m.op = opMatch;
        prog_.code.push_back(m);
    }

private:
    int Here() const { return static_cast<int>(prog_.code.size()); }
    // Returns the index of the pushed instruction, which callers keep so they can patch its jump
    // targets once the code after it exists.
    int Push(const Inst& in) {
        prog_.code.push_back(in);
        return Here() - 1;
    }

    // A single character, with i through the code page's case mapping.
    Inst CharInst(unsigned char c, bool icase) {
        Inst in;
        if (!icase) {
            in.op = opChar;
            in.c1 = c;
            return in;
        }
        // With i, the byte, its lower and its upper form are sorted and deduplicated, so one to
        // three distinct bytes remain: a caseless byte keeps opChar, a letter with one other form
        // becomes opChar2 with c1 < c2, and three distinct bytes need a set table.
        const Fold& f = Folds();
        unsigned char v[3] = {c, f.lower[c], f.upper[c]};
        std::sort(v, v + 3);
        int n = static_cast<int>(std::unique(v, v + 3) - v);
        if (n == 1) {
            in.op = opChar;
            in.c1 = c;
        } else if (n == 2) {
            in.op = opChar2;
            in.c1 = v[0];
            in.c2 = v[1];
        } else {
            // Each such character adds a fresh table at the end of the program's sets, and x holds
            // its index.
            CharTable t{};
            for (int k = 0; k < 3; ++k) t[v[k]] = true;
            prog_.sets.push_back(t);
            in.op = opSet;
            in.x = static_cast<int>(prog_.sets.size()) - 1;
        }
        return in;
    }

    // The instruction of a single-character node, or false for anything longer.
    bool SingleInst(int n, Inst& in) {
        const Node& nd = p_.nodes[n];
        switch (nd.kind) {
            case NK::Char: in = CharInst(static_cast<unsigned char>(nd.a), nd.flag); return true;
            case NK::Set: in = Inst{}; in.op = opSet; in.x = nd.a; return true;
            // USet and Any also carry their op in atom, which AtomU switches on; Char and Set
            // leave atom at its default.
            case NK::USet: in = Inst{}; in.op = opUSet; in.atom = opUSet; in.x = nd.a; return true;
            case NK::Any:
                in = Inst{};
                // In UTF-8 mode the U variants step over whole characters; nd.flag picks the
                // variant that also matches line breaks, the other is refused by AnyNL.
                in.op = prog_.utf8 ? (nd.flag ? opAnyU : opAnyNLU) : (nd.flag ? opAny : opAnyNL);
                in.atom = in.op;
                return true;
            default: return false;
        }
    }

    void Emit(int n) {
        const Node& nd = p_.nodes[n];
        Inst in;
        if (SingleInst(n, in)) {
            Push(in);
            return;
        }
        switch (nd.kind) {
            case NK::Empty: return;
            // A lone character from U+0080 on goes through EmitConcat, which writes it as an opStr
            // of its UTF-8 bytes.
            case NK::UChar: EmitConcat({n}); return;
            case NK::Bol: in.op = nd.flag ? opBolM : opBol; Push(in); return;
            case NK::Eol: in.op = nd.flag ? opEolM : opEol; Push(in); return;
            // Start and end of text reuse the non-multiline line anchors.
            case NK::Bot: in.op = opBol; Push(in); return;
            case NK::Eot: in.op = opEol; Push(in); return;
            case NK::WordB: in.op = opWordB; Push(in); return;
            case NK::NWordB: in.op = opNWordB; Push(in); return;
            case NK::Backref:
                in.op = opBackref;
                in.x = nd.a;
                // For a back reference, greedy carries the node's ignore-case flag.
                in.greedy = nd.flag;
                Push(in);
                return;
            case NK::Group: {
                // The group's body is bracketed by opSave into slots 2g and 2g+1, its start and
                // end positions.
                int g = nd.a;
                int kid = nd.kids[0];
                in.op = opSave;
                in.x = 2 * g;
                Push(in);
                Emit(kid);
                in.x = 2 * g + 1;
                Push(in);
                return;
            }
            case NK::Concat: EmitConcat(nd.kids); return;
            case NK::Alt: EmitAlt(nd.kids); return;
            case NK::Repeat: EmitRepeat(n); return;
            // Other node kinds emit nothing.
            default: return;
        }
    }

    void EmitConcat(const std::vector<int>& kids) {
        size_t k = 0;
        while (k < kids.size()) {
            // Runs of case-sensitive characters become one string compare.
            // (A character of UTF-8 text from U+0080 on is always such a string.)
            size_t r = k;
            auto exact = [&](size_t j) {
                const Node& nd = p_.nodes[kids[j]];
                return (nd.kind == NK::Char && !nd.flag) || nd.kind == NK::UChar;
            };
            while (r < kids.size() && exact(r)) ++r;
            // Two or more exact characters, or one that is a UChar, become one opStr; a lone
            // case-sensitive byte character falls through to Emit and becomes opChar. For "abc"
            // the strings grow by "abc", x is their old size and y is 3.
            if (r - k >= 2 || (r > k && p_.nodes[kids[k]].kind == NK::UChar)) {
                Inst in;
                in.op = opStr;
                in.x = static_cast<int>(prog_.strings.size());
                for (size_t j = k; j < r; ++j) {
                    const Node& nd = p_.nodes[kids[j]];
                    if (nd.kind == NK::UChar) utf8::Append(prog_.strings, static_cast<char32_t>(nd.a));
                    else prog_.strings.push_back(static_cast<char>(nd.a));
                }
                // The length is counted in bytes, because a UChar appends several.
                in.y = static_cast<int>(prog_.strings.size()) - in.x;
                Push(in);
                k = r;
                continue;
            }
            Emit(kids[k]);
            ++k;
        }
    }

    // For A|B|C the layout is: split(A, next), A, jmp end, split(B, next), B, jmp end, C. Each
    // split prefers the earlier alternative, and the last one needs no split.
    void EmitAlt(const std::vector<int>& kids) {
        std::vector<int> jumps;
        for (size_t k = 0; k < kids.size(); ++k) {
            if (k + 1 < kids.size()) {
                Inst s;
                s.op = opSplit;
                int at = Push(s);
                prog_.code[at].x = at + 1;
                Emit(kids[k]);
                Inst j;
                j.op = opJmp;
                jumps.push_back(Push(j));
                // The fallback target is set after the jmp, so a failure inside A resumes at the
                // next alternative's split.
                prog_.code[at].y = Here();
            } else {
                Emit(kids[k]);
            }
        }
        for (int j : jumps) prog_.code[j].x = Here();
    }

    // Split preferring `first` when greedy, `second` otherwise.
    void SetSplit(int at, bool greedy, int body, int out) {
        // x is the target the matcher tries first, y the fallback.
        prog_.code[at].x = greedy ? body : out;
        prog_.code[at].y = greedy ? out : body;
    }

    // Layout: head: split, body, jmp head. Greedy prefers head + 1, the body; lazy prefers the
    // exit first.
    void EmitStar(int body, bool greedy) {
        Inst s;
        s.op = opSplit;
        int head = Push(s);
        Emit(body);
        Inst j;
        j.op = opJmp;
        j.x = head;
        Push(j);
        SetSplit(head, greedy, head + 1, Here());
    }

    void EmitRepeat(int n) {
        const Node nd = p_.nodes[n];
        int body = nd.kids[0];
        int mn = nd.a, mx = nd.b;
        bool greedy = nd.flag;
        Inst single;
        // A single-character body becomes one repeat instruction holding min and max, with a
        // negative max meaning unbounded.
        if (SingleInst(body, single)) {
            Inst in;
            // Atoms of UTF-8 text that can be longer than a byte repeat by characters.
            in.op = single.op >= opUSet ? opRepU : opRep;
            in.atom = single.op;
            in.c1 = single.c1;
            in.c2 = single.c2;
            in.x = single.x;
            in.min = mn;
            in.max = mx;
            in.greedy = greedy;
            Push(in);
            return;
        }
        // A repetition of a group or an alternation: a loop of the matcher.
        ++depth_;
        if (depth_ > kMaxLoopDepth) {
            Inst f;
            f.op = opDepthFail;
            Push(f);
        }
        // An operand that can match empty runs on a counter with the empty-iteration
        // guard when its loop is open-ended, or when a back reference inside it
        // makes the copies differ, which the failure memory cannot prune:
        // (|\1){1,25} would otherwise try 2^25 ways of matching nothing.
        bool guarded = nd.emptyBody && (mx < 0 || HasBackref(body));
        bool written = false;
        // Example: (ab){2,3} with a concat body has SizeOf 2*2+1+1 = 6, Copies 3, and ExpandedSize
        // 3*(6+1)+2 = 23, so it is written out.
        if (!guarded && Expands(n) && prog_.code.size() + ExpandedSize(n) <= kMaxProgram) {
            EmitExpanded(body, mn, mx, greedy);
            written = true;
        }
        if (!written) EmitCounted(body, mn, mx, greedy, nd.emptyBody);
        --depth_;
    }

    bool HasBackref(int n) const {
        const Node& nd = p_.nodes[n];
        if (nd.kind == NK::Backref) return true;
        for (int k : nd.kids)
            if (HasBackref(k)) return true;
        return false;
    }

    // Instructions the node emits at most, without emitting it.
    long long SizeOf(int n) {
        // The memo is sized lazily, with -1 marking a node not yet sized.
        if (sizes_.size() < p_.nodes.size()) sizes_.resize(p_.nodes.size(), -1);
        long long& memo = sizes_[static_cast<size_t>(n)];
        if (memo >= 0) return memo;
        const Node& nd = p_.nodes[n];
        long long size = 1;
        switch (nd.kind) {
            case NK::Empty: size = 0; break;
            case NK::Group: size = 2 + SizeOf(nd.kids[0]); break;
            case NK::Concat:
            case NK::Alt:
                // Two extra per child cover the split and jmp that an alternation adds; for a
                // concat this makes the size an upper bound.
                size = 2 * static_cast<long long>(nd.kids.size());
                for (int k : nd.kids) size += SizeOf(k);
                break;
            case NK::Repeat: {
                Inst single;
                // A single-character repeat is one instruction, so size stays 1.
                if (SingleInst(nd.kids[0], single)) break;
                // The 1 covers a possible opDepthFail; the counted form adds opCntInit, opCntLoop
                // and opJmp around the body.
                size = 1 + (Expands(n) ? ExpandedSize(n) : 3 + SizeOf(nd.kids[0]));
                break;
            }
            default: break;
        }
        // Sizes are capped at 2^40. ExpandedSize is only reached after Expands has limited copies
        // to 4000, so its product cannot overflow.
        memo = std::min(size, 1LL << 40);
        return memo;
    }
    // The number of body copies written out: max for a bounded repeat, else min with at least one.
    // {2,5} gives 5, {3,} gives 3, {0,} gives 1.
    long long Copies(const Node& nd) const { return nd.b < 0 ? std::max(nd.a, 1) : nd.b; }
    size_t ExpandedSize(int n) {
        const Node& nd = p_.nodes[n];
        long long copies = Copies(nd);
        // One split per copy, plus two spare.
        return static_cast<size_t>(copies * (SizeOf(nd.kids[0]) + 1) + 2);
    }
    // A repetition of a group is written out copy by copy while that stays small.
    bool Expands(int n) {
        const Node& nd = p_.nodes[n];
        long long copies = Copies(nd);
        if (copies > static_cast<long long>(kMaxExpansion)) return false;
        return ExpandedSize(n) <= kMaxExpansion * 4;
    }

    // With no maximum and min 0 it is a star. With min n it is n-1 plain copies, then a last copy
    // followed by a split back to that copy's head, so x{3,} becomes x x head: x split(head, end).
    void EmitExpanded(int body, int mn, int mx, bool greedy) {
        if (mx < 0) {
            if (mn == 0) {
                EmitStar(body, greedy);
                return;
            }
            for (int k = 0; k < mn - 1; ++k) Emit(body);
            int head = Here();
            Emit(body);
            Inst s;
            s.op = opSplit;
            int at = Push(s);
            SetSplit(at, greedy, head, Here());
            return;
        }
        // Bounded: the required copies, then each optional copy behind a split whose other arm
        // goes to the end, so x{1,3} becomes x split x split x. Skipping one optional copy skips
        // all the later ones.
        for (int k = 0; k < mn; ++k) Emit(body);
        std::vector<int> splits;
        for (int k = mn; k < mx; ++k) {
            Inst s;
            s.op = opSplit;
            splits.push_back(Push(s));
            Emit(body);
        }
        int end = Here();
        for (int at : splits) SetSplit(at, greedy, at + 1, end);
    }

    void EmitCounted(int body, int mn, int mx, bool greedy, bool guard) {
        // Each counted loop takes the next counter id, so prog_.counters ends as their number.
        int id = prog_.counters++;
        Inst init;
        init.op = opCntInit;
        init.x = id;
        Push(init);
        Inst loop;
        loop.op = opCntLoop;
        loop.x = id;
        loop.min = mn;
        loop.max = mx;
        loop.greedy = greedy;
        // c1 marks the loop as guarded against iterations that match nothing.
        loop.c1 = guard ? 1 : 0;
        int head = Push(loop);
        Emit(body);
        Inst j;
        j.op = opJmp;
        j.x = head;
        Push(j);
        // The loop instruction's y is its exit, just past the jmp back.
        prog_.code[head].y = Here();
    }

    const SyntaxTree& p_;
    TRegEngine::Program& prog_;
    int depth_ = 0;
    std::vector<long long> sizes_;
};

// ---------------------------------------------------------------- analysis

// Adds the bytes a match of node n can begin with; returns whether n can match empty.
bool FirstBytes(const SyntaxTree& p, const TRegEngine::Program& prog, int n, CharTable& t) {
    const Node& nd = p.nodes[n];
    switch (nd.kind) {
        case NK::Char: {
            const Fold& f = Folds();
            unsigned char c = static_cast<unsigned char>(nd.a);
            t[c] = true;
            // An ignore-case character may also begin with its lower or upper form.
            if (nd.flag) t[f.lower[c]] = t[f.upper[c]] = true;
            return false;
        }
        case NK::Set:
            for (int k = 0; k < 256; ++k) t[k] = t[k] || prog.sets[nd.a][k];
            return false;
        // A character from U+0080 on begins with the lead byte of its UTF-8 encoding.
        case NK::UChar: t[utf8::Encode(static_cast<char32_t>(nd.a))[0] & 0xFF] = true; return false;
        case NK::USet: {
            const USet& u = prog.usets[static_cast<size_t>(nd.a)];
            for (int k = 0; k < 0x80; ++k) t[k] = t[k] || u.ascii[k];
            // With High::None no character from U+0080 on is a member, so the ASCII table is the
            // whole answer.
            if (u.high == High::None) return false;
            // A short list of characters begins with their first bytes; anything
            // else may begin with any byte from 0x80 on.
            size_t members = 0;
            for (const auto& r : u.ranges) members += r.second - r.first + 1;
            // Counting range sizes decides whether listing lead bytes is worth it: a negated,
            // folded or class-based set may hold any high character.
            if (!u.negate && !u.fold && u.classes == 0 && members <= 16) {
                for (const auto& r : u.ranges)
                    for (char32_t c = r.first; c <= r.second; ++c) t[utf8::Encode(c)[0] & 0xFF] = true;
            } else {
                for (int k = 0x80; k < 256; ++k) t[k] = true;
            }
            return false;
        }
        case NK::Any:
            for (int k = 0; k < 256; ++k) t[k] = true;
            return false;
        // A back reference can begin with any byte and can match empty when its group did.
        case NK::Backref:
            for (int k = 0; k < 256; ++k) t[k] = true;
            return true;
        case NK::Group: return FirstBytes(p, prog, nd.kids[0], t);
        case NK::Concat:
            for (int k : nd.kids)
                if (!FirstBytes(p, prog, k, t)) return false;
            return true;
        case NK::Alt: {
            bool empty = false;
            // Every alternative is visited so that all of their first bytes are added.
            for (int k : nd.kids) empty = FirstBytes(p, prog, k, t) || empty;
            return empty;
        }
        case NK::Repeat: {
            bool empty = FirstBytes(p, prog, nd.kids[0], t);
            return empty || nd.a == 0;
        }
        // Anchors, word boundaries and Empty consume nothing: no bytes, and the node matches
        // empty.
        default: return true;
    }
}

// The case-sensitive characters that every match passes through in sequence.
void MandatoryRuns(const SyntaxTree& p, int n, std::string& run, std::string& best) {
    const Node& nd = p.nodes[n];
    // run holds the current unbroken literal and best the longest one closed so far. For
    // ab(c|d)efg, "ab" is closed at the alternation and "efg" later replaces it.
    auto flush = [&] {
        if (run.size() > best.size()) best = run;
        run.clear();
    };
    switch (nd.kind) {
        case NK::Char:
            if (nd.flag) {
                flush();
            } else {
                run.push_back(static_cast<char>(nd.a));
            }
            return;
        case NK::UChar: utf8::Append(run, static_cast<char32_t>(nd.a)); return;
        case NK::Group: MandatoryRuns(p, nd.kids[0], run, best); return;
        case NK::Concat:
            for (int k : nd.kids) MandatoryRuns(p, k, run, best);
            return;
        case NK::Bol: case NK::Eol: case NK::Bot: case NK::Eot: case NK::WordB: case NK::NWordB:
            return;  // zero width: the run goes on
        // Alternations, repeats, sets, any-character and back references have no fixed text, so
        // they end the run.
        default: flush(); return;
    }
}

// The fewest bytes any match of node n spans (saturating).
long long MinLength(const SyntaxTree& p, int n) {
    constexpr long long kCap = 1LL << 40;
    const Node& nd = p.nodes[n];
    switch (nd.kind) {
        // Single-character atoms count one byte, a lower bound even when a UTF-8 character is
        // longer.
        case NK::Char: case NK::Set: case NK::Any: case NK::USet: return 1;
        case NK::UChar: return static_cast<long long>(utf8::Encode(static_cast<char32_t>(nd.a)).size());
        case NK::Group: return MinLength(p, nd.kids[0]);
        case NK::Concat: {
            long long sum = 0;
            for (int k : nd.kids) sum = std::min(kCap, sum + MinLength(p, k));
            return sum;
        }
        case NK::Alt: {
            long long best = kCap;
            for (int k : nd.kids) best = std::min(best, MinLength(p, k));
            return best;
        }
        // Example: a{3} spans at least 3 bytes and a{0,} spans 0.
        case NK::Repeat: return std::min(kCap, static_cast<long long>(nd.a) * MinLength(p, nd.kids[0]));
        // Anchors, Empty and back references may span nothing.
        default: return 0;
    }
}

// Only a non-multiline line start or a start of text at the very left of the pattern counts; an
// alternation never does.
bool BeginsAnchored(const SyntaxTree& p, int n) {
    const Node& nd = p.nodes[n];
    switch (nd.kind) {
        case NK::Bol: return !nd.flag;
        case NK::Bot: return true;
        case NK::Group: return BeginsAnchored(p, nd.kids[0]);
        case NK::Concat: return !nd.kids.empty() && BeginsAnchored(p, nd.kids[0]);
        default: return false;
    }
}

// Numbers the join points of the program, the states worth remembering when they
// fail: instructions reached by more than one edge, and the continuations of
// single-character repeats. A state is only remembered when no back reference
// and no counted loop can follow it, since only then does its outcome depend on
// the position alone.
void FindJoins(TRegEngine::Program& prog) {
    const size_t n = prog.code.size();
    // One extra slot keeps an edge to i + 1 from the last instruction in range.
    std::vector<int> in(n + 1, 0);
    std::vector<bool> repNext(n + 1, false);
    std::vector<std::vector<int>> preds(n + 1);
    auto edge = [&](size_t from, size_t to) {
        ++in[to];
        preds[to].push_back(static_cast<int>(from));
    };
    // The entry instruction counts as reached from outside.
    in[0] = 1;
    for (size_t i = 0; i < n; ++i) {
        const Inst& c = prog.code[i];
        switch (c.op) {
            case opMatch: case opDepthFail: break;
            case opJmp: edge(i, static_cast<size_t>(c.x)); break;
            case opSplit: edge(i, static_cast<size_t>(c.x)); edge(i, static_cast<size_t>(c.y)); break;
            // A counted loop goes on into its body at i + 1 or leaves at y.
            case opCntLoop: edge(i, i + 1); edge(i, static_cast<size_t>(c.y)); break;
            case opRep: case opRepU:
                edge(i, i + 1);
                // The instruction after a repeat that may give back is reached at many positions
                // as the run shrinks, so it is remembered even with one incoming edge.
                repNext[i + 1] = !c.possessive;
                break;
            default: edge(i, i + 1); break;
        }
    }
    // Every instruction from which a back reference or a counter can be reached.
    std::vector<int> work;
    for (size_t i = 0; i < n; ++i) {
        Op op = prog.code[i].op;
        // These states depend on more than the position, so they are seeds for the backward walk
        // below.
        if (op == opBackref || op == opCntInit || op == opCntLoop) {
            prog.code[i].pure = false;
            work.push_back(static_cast<int>(i));
        }
    }
    // Going backwards along predecessor edges marks every instruction that can reach a seed. Each
    // is pushed only when it turns from pure to impure, so the walk ends.
    while (!work.empty()) {
        int i = work.back();
        work.pop_back();
        for (int pr : preds[static_cast<size_t>(i)]) {
            if (prog.code[static_cast<size_t>(pr)].pure) {
                prog.code[static_cast<size_t>(pr)].pure = false;
                work.push_back(pr);
            }
        }
    }
    int joins = 0;
    prog.allPure = true;
    for (size_t i = 0; i < n; ++i) {
        if (!prog.code[i].pure) prog.allPure = false;
        // Join numbers run from 0 in code order; every other instruction keeps join -1.
        if ((in[i] >= 2 || repNext[i]) && prog.code[i].pure) prog.code[i].join = joins++;
    }
    prog.joins = joins;
}

}  // namespace

void TRegEngine::Compile() {
    if (!hasExpression_) Raise(reNotAssignedExpression);
    // Any earlier program is dropped before the checks below.
    program_.reset();
    if (expression_.empty()) Raise(reNullArgument, 0);
    // A line-break pair must be absent or two different bytes.
    if (!(lineBreakPair_.empty() || (lineBreakPair_.size() == 2 && lineBreakPair_[0] != lineBreakPair_[1])))
        Raise(reBadLinePair, 0);
    auto prog = std::make_unique<Program>();
    prog->utf8 = model_ == SearchCharModel::Utf8;
    try {
        SyntaxTree tree = ParseExpression(expression_, modifiers_, *prog, blankSet_, wordSet_);
        int root = tree.root;
        Emitter emitter(tree, *prog);
        emitter.EmitAll(root);
        // FindJoins reads the possessive flags, so MarkPossessive must run before it.
        MarkPossessive(*prog);
        FindJoins(*prog);
        PrepareVerdict(*prog);
        CharTable first{};
        // The first-byte filter is used only when no match can be empty and not all 256 bytes can
        // begin one.
        if (!FirstBytes(tree, *prog, root, first)) {
            int count = 0, last = -1;
            for (int k = 0; k < 256; ++k)
                if (first[k]) {
                    ++count;
                    last = k;
                }
            if (count < 256) {
                prog->useFirst = true;
                prog->first = first;
                prog->firstSingle = count == 1 ? last : -1;
                int spans = 0;
                // Spans are maximal runs of consecutive byte values, for example '0'-'9' and
                // 'A'-'F' give two. Counting stops after five, and more than four leave firstSpans
                // at 0.
                for (int k = 0; k < 256 && spans <= 4; ++k) {
                    // A byte outside the table, or inside a span already counted, starts no span.
                    if (!first[k] || (k > 0 && first[k - 1])) continue;
                    int e = k;
                    while (e + 1 < 256 && first[e + 1]) ++e;
                    if (spans < 4) prog->firstSpan[static_cast<size_t>(spans)] = {static_cast<uint8_t>(k), static_cast<uint8_t>(e)};
                    ++spans;
                }
                prog->firstSpans = spans <= 4 ? spans : 0;
                PreparePair(*prog);
                if (prog->pairOn) prog->firstSingle = -1;  // the pair test is the sharper one
            }
        }
        std::string run, best;
        MandatoryRuns(tree, root, run, best);
        // The run still open at the end of the tree is compared as well.
        if (run.size() > best.size()) best = run;
        // A single byte that is also the only first byte tells nothing more.
        if (!(best.size() == 1 && prog->firstSingle == static_cast<unsigned char>(best[0]))) prog->required = best;
        prog->anchored = BeginsAnchored(tree, root);
        prog->minLength = MinLength(tree, root);
    } catch (const CompileError& ce) {
        // A CompileError from the steps above carries a byte offset into the expression.
        int offset = ce.offset;
        if (prog->utf8) {
            // The position counts characters of the expression, not bytes.
            const auto* e = reinterpret_cast<const unsigned char*>(expression_.data());
            offset = 0;
            // This counts the characters that start before the byte offset. Example: for "пa("
            // with the error at byte 3, i steps 0, 2, 3 and offset ends as 2.
            for (size_t i = 0; i < static_cast<size_t>(ce.offset) && i < expression_.size(); ++offset)
                i += static_cast<size_t>(utf8::CharLength(e, expression_.size(), i));
        }
        Raise(ce.code, offset);
    }
    // The stops are rebuilt for every set, including the ones CharInst added while emitting, so
    // they line up index for index with sets.
    prog->setStops.clear();
    for (const CharTable& t : prog->sets) prog->setStops.push_back(StopsOf(t, 256));
    for (USet& u : prog->usets)
        if (u.high == High::All) u.stops = StopsOf(u.ascii, 0x80);
    prog->lineBreak = lineBreakSet_;
    prog->word = wordSet_;
    // Without a pair, pairHead and pairTail stay -1 and never equal a byte.
    if (lineBreakPair_.size() == 2) {
        prog->pairHead = static_cast<unsigned char>(lineBreakPair_[0]);
        prog->pairTail = static_cast<unsigned char>(lineBreakPair_[1]);
    }
    program_ = std::move(prog);
    lastError_ = 0;
}

}  // namespace pelm
