// Repeats that never need to give anything back. A greedy single-character
// repeat is tried with fewer repetitions only after the rest failed with more;
// when fewer could never help, the repeat is possessive: it takes its whole run
// and leaves nothing to backtrack into, so a simple expression such as
// <[a-z]+[^>]*> runs straight through with no backtracking stack and no failure
// memory. Fewer repetitions never help when
//   - what follows must begin with a character the repeat cannot take (a "<"
//     after [^<]*): after giving some back it would begin at one the repeat took;
//   - or what follows is an unbounded possessive repeat that takes every
//     character this one takes ([a-z]+ before [^>]*): it would take back what
//     was given and end where it ends now.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/search/TRegEngineImpl.h"

namespace pelm::regengine {

namespace {

// Whether the single-character atom of a repeat can match the character that
// begins at s (the program's literal bytes).
bool AtomTakes(const TRegEngine::Program& p, const Inst& rep, const unsigned char* s, size_t n) {
    const unsigned char b = s[0];
    switch (rep.atom) {
        case opChar: return b == rep.c1;
        case opChar2: return b == rep.c1 || b == rep.c2;
        case opSet: return p.sets[static_cast<size_t>(rep.x)][b];
        case opUSet: {
            const USet& u = p.usets[static_cast<size_t>(rep.x)];
            return b < 0x80 ? u.ascii[b] : u.HasHigh(utf8::Decode(s, n).cp);
        }
        default: return true;  // any character (perhaps but a line break)
    }
}

// Whether every character the atom of a takes, the atom of b takes too.
bool AtomWithin(const TRegEngine::Program& p, const Inst& a, const Inst& b) {
    if (b.atom == opAny || b.atom == opAnyU) return b.atom == opAnyU || !p.utf8;
    auto byteTable = [&](const Inst& in, CharTable& t) {
        t.fill(false);
        switch (in.atom) {
            case opChar: t[in.c1] = true; return true;
            case opChar2: t[in.c1] = t[in.c2] = true; return true;
            case opSet: t = p.sets[static_cast<size_t>(in.x)]; return true;
            default: return false;
        }
    };
    CharTable ta, tb;
    if (!byteTable(a, ta)) return false;
    if (byteTable(b, tb)) {
        for (int k = 0; k < 256; ++k)
            if (ta[k] && !tb[k]) return false;
        return true;
    }
    if (b.atom != opUSet) return false;
    // A byte atom of UTF-8 text holds ASCII characters only.
    const USet& u = p.usets[static_cast<size_t>(b.x)];
    for (int k = 0; k < 0x80; ++k)
        if (ta[k] && !u.ascii[k]) return false;
    for (int k = 0x80; k < 256; ++k)
        if (ta[k]) return false;
    return true;
}

// Whether the instruction must begin by taking a character the repeat cannot take.
bool BeginsOutside(const TRegEngine::Program& p, const Inst& rep, const Inst& next) {
    unsigned char one[1];
    switch (next.op) {
        case opChar:
            one[0] = next.c1;
            return !AtomTakes(p, rep, one, 1);
        case opChar2: {
            unsigned char two[2] = {next.c1, next.c2};
            return !AtomTakes(p, rep, two, 1) && !AtomTakes(p, rep, two + 1, 1);
        }
        case opStr: {
            const auto* s = reinterpret_cast<const unsigned char*>(p.strings.data()) + next.x;
            return !AtomTakes(p, rep, s, static_cast<size_t>(next.y));
        }
        case opSet: {
            if (rep.atom == opUSet || p.utf8) return false;
            const CharTable& t = p.sets[static_cast<size_t>(next.x)];
            for (int k = 0; k < 256; ++k) {
                one[0] = static_cast<unsigned char>(k);
                if (t[k] && AtomTakes(p, rep, one, 1)) return false;
            }
            return true;
        }
        default: return false;
    }
}

}  // namespace

static void MarkRepeats(TRegEngine::Program& prog);

void PreparePair(TRegEngine::Program& prog) {
    prog.pairOn = false;
    size_t k = 0;
    while (k < prog.code.size() && prog.code[k].op == opSave) ++k;
    if (!prog.utf8 || k >= prog.code.size()) return;
    // The first instruction every match passes must take one of a few
    // two-byte characters.
    const Inst& in = prog.code[k];
    std::vector<std::string> forms;
    if (in.op == opUSet || (in.op == opRepU && in.min >= 1 && in.atom == opUSet)) {
        const USet& u = prog.usets[static_cast<size_t>(in.x)];
        if (u.negate || u.fold || u.classes || u.high != High::Test) return;
        for (int c = 0; c < 0x80; ++c)
            if (u.ascii[static_cast<size_t>(c)]) return;
        size_t count = 0;
        for (const auto& r : u.ranges) {
            count += r.second - r.first + 1;
            if (count > 16) return;
        }
        for (const auto& r : u.ranges)
            for (char32_t c = r.first; c <= r.second; ++c) forms.push_back(utf8::Encode(c));
    } else if (in.op == opStr && in.y >= 2) {
        forms.push_back(prog.strings.substr(static_cast<size_t>(in.x), 2));
    } else {
        return;
    }
    std::vector<unsigned char> lead, next;
    auto add = [](std::vector<unsigned char>& v, unsigned char b) {
        if (std::find(v.begin(), v.end(), b) == v.end()) v.push_back(b);
    };
    for (const std::string& f : forms) {
        if (f.size() < 2) return;
        add(lead, static_cast<unsigned char>(f[0]));
        add(next, static_cast<unsigned char>(f[1]));
    }
    if (lead.size() > 2 || next.size() > 2) return;
    prog.pairLead = {lead[0], lead.back()};
    prog.pairNext = {next[0], next.back()};
    prog.pairOn = true;
}

int PairFrom(const TRegEngine::Program& p, const unsigned char* s, int at, int len) {
    auto hit = [&](int i) {
        return (s[i] == p.pairLead[0] || s[i] == p.pairLead[1]) && (s[i + 1] == p.pairNext[0] || s[i + 1] == p.pairNext[1]);
    };
#if defined(__SSE2__)
    const __m128i l0 = _mm_set1_epi8(static_cast<char>(p.pairLead[0])), l1 = _mm_set1_epi8(static_cast<char>(p.pairLead[1]));
    const __m128i n0 = _mm_set1_epi8(static_cast<char>(p.pairNext[0])), n1 = _mm_set1_epi8(static_cast<char>(p.pairNext[1]));
    for (; at + 17 <= len; at += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + 1));
        const __m128i m = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, l0), _mm_cmpeq_epi8(a, l1)),
                                        _mm_or_si128(_mm_cmpeq_epi8(b, n0), _mm_cmpeq_epi8(b, n1)));
        if (const auto bits = static_cast<unsigned>(_mm_movemask_epi8(m))) return at + __builtin_ctz(bits);
    }
#endif
    for (; at + 1 < len; ++at)
        if (hit(at)) return at;
    return len;
}

void MarkPossessive(TRegEngine::Program& prog) {
    MarkRepeats(prog);
    prog.linear = true;
    for (const Inst& in : prog.code) {
        switch (in.op) {
            case opRep: case opRepU:
                if (!in.possessive) prog.linear = false;
                break;
            case opSplit: case opJmp: case opBackref: case opCntInit: case opCntLoop: case opDepthFail:
                prog.linear = false;
                break;
            default: break;
        }
    }
}

static void MarkRepeats(TRegEngine::Program& prog) {
    // From the end, so that a repeat sees whether the one after it is possessive.
    for (size_t i = prog.code.size(); i-- > 0;) {
        Inst& in = prog.code[i];
        if ((in.op != opRep && in.op != opRepU) || !in.greedy || i + 1 >= prog.code.size()) continue;
        const Inst& next = prog.code[i + 1];
        if (BeginsOutside(prog, in, next) ||
            ((next.op == opRep || next.op == opRepU) && next.possessive && next.max < 0 && AtomWithin(prog, in, next)))
            in.possessive = true;
    }
}

}  // namespace pelm::regengine

namespace pelm {

using namespace regengine;

int TRegEngine::Matcher::RunLinear(const TRegEngine& e, int start, int& end) {
    const Program& p = *prog;
    const Inst* code = p.code.data();
    constexpr int kOpenSlot = 2 * (TRegEngine::kMaxGroup + 1);
    for (int k = 2; k < 2 * (p.groupCount + 1); ++k) caps[static_cast<size_t>(k)] = -1;
    // The whole attempt is charged at once: it takes at most one step per instruction.
    budget -= static_cast<long long>(p.code.size());
    if (budget < clockAt && (budget < 0 || ClockExpired())) TooComplex(e);
    int pos = start;
    for (int pc = 0;; ++pc) {
        const Inst& in = code[pc];
        bool ok = true;
        switch (in.op) {
            case opChar: ok = pos < len && s[pos] == in.c1; ++pos; break;
            case opChar2: ok = pos < len && (s[pos] == in.c1 || s[pos] == in.c2); ++pos; break;
            case opSet: ok = pos < len && p.sets[static_cast<size_t>(in.x)][s[pos]]; ++pos; break;
            case opAny: ok = pos < len; ++pos; break;
            case opAnyNL: ok = pos < len && AnyNL(pos); ++pos; break;
            case opStr:
                ok = pos + in.y <= len && std::memcmp(s + pos, p.strings.data() + in.x, static_cast<size_t>(in.y)) == 0;
                pos += in.y;
                break;
            case opBol: ok = pos == 0; break;
            case opBolM: ok = LineStart(pos); break;
            case opEol: ok = pos == len; break;
            case opEolM: ok = LineEnd(pos); break;
            case opWordB: ok = WordBefore(pos) != WordAt(pos); break;
            case opNWordB: ok = WordBefore(pos) == WordAt(pos); break;
            case opUSet: case opAnyU: case opAnyNLU: {
                int l = 1;
                ok = pos < len && AtomU(in, pos, l);
                pos += l;
                break;
            }
            case opSave: {
                const size_t open = static_cast<size_t>(kOpenSlot + (in.x >> 1));
                if (in.x & 1) {
                    caps[static_cast<size_t>(in.x - 1)] = caps[open];
                    caps[static_cast<size_t>(in.x)] = pos;
                } else {
                    caps[open] = pos;
                }
                break;
            }
            case opRep: {
                const int room = len - pos;
                const int n = RunLength(pc, in, pos, in.max >= 0 && in.max < room ? in.max : room);
                ok = n >= in.min;
                pos += n;
                break;
            }
            case opRepU: {
                if (const int stop = StoppedRunEnd(in, pos); stop >= 0) {
                    ok = stop > pos || in.min == 0;
                    pos = stop;
                    break;
                }
                int count = 0, l = 0;
                while ((in.max < 0 || count < in.max) && pos < len && AtomU(in, pos, l)) {
                    pos += l;
                    ++count;
                }
                budget -= count;
                ok = count >= in.min;
                break;
            }
            case opMatch: end = pos; return kMatch;
            default: e.Raise(TRegEngine::reCorruptedProgram);
        }
        if (!ok) return kNoMatch;
    }
}

}  // namespace pelm
