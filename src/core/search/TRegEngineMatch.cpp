// The matcher: a backtracking run of the compiled program over the input, with
// its failure memory and budgets, and the search that tries it at each start.
#include "core/search/TRegEngine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "core/search/TRegEngineImpl.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelm {

using namespace regengine;

namespace {

// Failure memory larger than this (bits) is not allocated; the step budget applies.
constexpr size_t kMaxMemoBits = size_t(256) << 20;
// The backtracking stack may not outgrow this many frames (20 bytes each).
constexpr size_t kMaxFrames = size_t(1) << 22;
// The steps one input may take, over all searches on it (RunOn and the RunNext
// calls after it): about a third of a second of the slowest kind of step. A step
// is one instruction, one byte a repeat looks at, a run of bytes a back
// reference compares, or one cell of the verdict table, so the figure does not
// depend on the machine.
constexpr long long kBudget = 50000000;
// Whatever the steps cost, a search stops once it has taken this much CPU time
// on one input, so that it never holds the window for more than half a second.
// Builds with sanitizers run several times slower and get more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr long long kTimeLimitMs = 4000;
#else
constexpr long long kTimeLimitMs = 400;
#endif
// Steps between two looks at the clock.
constexpr long long kClockSteps = 1 << 16;

long long ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}
// Capture slots: start and end of groups 0..14, then the start of each open group.
constexpr int kOpenSlot = 2 * (TRegEngine::kMaxGroup + 1);
constexpr int kCapSlots = kOpenSlot + TRegEngine::kMaxGroup + 1;

// The length of the common prefix of a and b, at most n; eight bytes at a time.
int SameBytes(const unsigned char* a, const unsigned char* b, int n) {
    int k = 0;
    while (k + 8 <= n) {
        uint64_t x, y;
        std::memcpy(&x, a + k, 8);
        std::memcpy(&y, b + k, 8);
        if (x != y) break;
        k += 8;
    }
    while (k < n && a[k] == b[k]) ++k;
    return k;
}

}  // namespace

int regengine::RunToStop(const unsigned char* p, int lim, const Stops& stops) {
    int n = 0;
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi8(static_cast<char>(stops.bytes[0]));
    const __m128i b = _mm_set1_epi8(static_cast<char>(stops.bytes[stops.count > 1 ? 1 : 0]));
    const __m128i c = _mm_set1_epi8(static_cast<char>(stops.bytes[stops.count > 2 ? 2 : 0]));
    for (; n + 16 <= lim; n += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a), _mm_cmpeq_epi8(x, b)), _mm_cmpeq_epi8(x, c));
        if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(hit))) return n + __builtin_ctz(m);
    }
#endif
    for (; n < lim; ++n)
        for (int k = 0; k < stops.count; ++k)
            if (p[n] == stops.bytes[k]) return n;
    return n;
}

regengine::Stops regengine::StopsOf(const CharTable& members, int upTo) {
    Stops s;
    for (int k = 0; k < upTo; ++k) {
        if (members[static_cast<size_t>(k)]) continue;
        if (s.count == 3) return Stops{};
        s.bytes[s.count++] = static_cast<unsigned char>(k);
    }
    return s;
}

int regengine::FirstByteFrom(const TRegEngine::Program& p, const unsigned char* s, int at, int len) {
    if (p.pairOn) return PairFrom(p, s, at, len);
#if defined(__SSE2__)
    if (p.firstSpans > 0) {
        // A byte is in the range lo..hi when (byte - lo) wraps to at most hi - lo.
        __m128i lo[4], span[4];
        const int n = p.firstSpans;
        for (int k = 0; k < n; ++k) {
            lo[k] = _mm_set1_epi8(static_cast<char>(p.firstSpan[static_cast<size_t>(k)].first));
            span[k] = _mm_set1_epi8(static_cast<char>(p.firstSpan[static_cast<size_t>(k)].second -
                                                      p.firstSpan[static_cast<size_t>(k)].first));
        }
        const __m128i zero = _mm_setzero_si128();
        for (; at + 16 <= len; at += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
            __m128i hit = zero;
            for (int k = 0; k < n; ++k)
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_subs_epu8(_mm_sub_epi8(x, lo[k]), span[k]), zero));
            if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(hit))) return at + __builtin_ctz(m);
        }
    }
#endif
    while (at < len && !p.first[s[at]]) ++at;
    return at;
}

long long& regengine::StepBudget() {
    static long long steps = kBudget;
    return steps;
}

long long& regengine::TimeLimitMs() {
    static long long ms = kTimeLimitMs;
    return ms;
}

// The clock starts at the first look, after the first kClockSteps steps, so that
// the many searches that end sooner never read it (a system call).
void TRegEngine::Matcher::StartClock() {
    cpuStart = -1;
    clockAt = std::max(0LL, budget - kClockSteps);
}

bool TRegEngine::Matcher::ClockExpired() {
    const long long limit = TimeLimitMs();
    const long long now = ThreadCpuUs();
    if (cpuStart < 0) cpuStart = now;
    if (limit > 0 && now - cpuStart > limit * 1000) return true;
    clockAt = std::max(0LL, budget - kClockSteps);
    return false;
}


void TRegEngine::Matcher::NewInput(const Program& p, const unsigned char* text, int n) {
    prog = &p;
    s = text;
    len = n;
    memoReady = false;
    requiredAt = -2;
    budget = StepBudget();
    StartClock();
    verdictFrom = -1;
    verdict.clear();
    nextOk.clear();
    stackLimit = kMaxFrames;
    caps.assign(kCapSlots, -1);
    counters.assign(static_cast<size_t>(p.counters), 0);
    iterStart.assign(static_cast<size_t>(p.counters), -1);
    // Repeat states are stamped with the input's generation instead of being
    // cleared for every line.
    if (reps.size() != p.code.size() || ++generation == 0) {
        reps.assign(p.code.size(), RepState{});
        generation = 1;
    }
    size_t bits = static_cast<size_t>(p.joins) * (static_cast<size_t>(n) + 1);
    memoOn = p.joins > 0 && bits <= kMaxMemoBits;
    verdictOn = VerdictFits();
    if (verdictOn) stackLimit = VerdictDepth();
}

void TRegEngine::Matcher::PrepareMemo() {
    if (memoReady) return;
    memoReady = true;
    if (!memoOn) return;
    rowWords = (static_cast<size_t>(len) + 1 + 63) / 64;
    memo.assign(rowWords * static_cast<size_t>(prog->joins), 0);
}

// Continuation positions lo..hi of a repeat are known to fail.
void TRegEngine::Matcher::NoteFailed(RepState& rs, int lo, int hi) {
    if (hi >= rs.failLo - 1 && lo <= rs.failHi + 1) {
        rs.failLo = std::min(lo, rs.failLo);
        rs.failHi = std::max(hi, rs.failHi);
    } else {
        rs.failLo = lo;
        rs.failHi = hi;
    }
}

void TRegEngine::Matcher::Push(int32_t kind, int32_t pc, int32_t pos, int32_t a, int32_t b) {
    stack.push_back(Frame{kind, pc, pos, a, b});
}

// Pops frames until one resumes matching; false when none is left.
bool TRegEngine::Matcher::Backtrack(int& pc, int& pos) {
    const Inst* code = prog->code.data();
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        switch (f.kind) {
            case frResume:
                pc = f.pc;
                pos = f.pos;
                return true;
            case frSave: caps[static_cast<size_t>(f.a)] = f.b; break;
            case frMark:
                memo[static_cast<size_t>(f.a) * rowWords + (static_cast<size_t>(f.pos) >> 6)] |=
                    uint64_t(1) << (f.pos & 63);
                break;
            case frRepGreedy:
            case frRepLazy: {
                // f.a: the count to try now; f.b: the length of the run.
                const Inst& in = code[f.pc];
                const Inst& next = code[f.pc + 1];
                RepState& rs = Rep(f.pc);
                const bool greedy = f.kind == frRepGreedy;
                const int step = greedy ? -1 : 1;
                int k = f.a;
                for (;;) {
                    if (k < in.min || k > f.b) break;
                    int at = f.pos + k;
                    if (memoOn && in.pure && at >= rs.failLo && at <= rs.failHi) {
                        k = (greedy ? rs.failLo - 1 : rs.failHi + 1) - f.pos;
                        continue;
                    }
                    if (next.op == opChar && (at >= len || s[at] != next.c1)) {
                        k += step;
                        --budget;
                        continue;
                    }
                    break;
                }
                if (k < in.min || k > f.b) {
                    // Every continuation of this run failed; remember the span.
                    if (memoOn && in.pure) NoteFailed(rs, f.pos + in.min, f.pos + f.b);
                    break;
                }
                Push(f.kind, f.pc, f.pos, k + step, f.b);
                pc = f.pc + 1;
                pos = f.pos + k;
                return true;
            }
            case frRepUGreedy: {
                // A repeat of UTF-8 characters gives back one character at a time:
                // f.pos is where its continuation is tried, after f.a characters.
                const Inst& in = code[f.pc];
                const Inst& next = code[f.pc + 1];
                int at = f.pos, count = f.a;
                // What follows must begin with this byte, if it is a literal.
                const int want = next.op == opChar ? next.c1
                                 : next.op == opStr ? static_cast<unsigned char>(prog->strings[static_cast<size_t>(next.x)])
                                                    : -1;
                while (count > in.min && want >= 0 && (at >= len || s[at] != want)) {
                    at = static_cast<int>(utf8::PrevCharStart(s, static_cast<size_t>(at)));
                    --count;
                    --budget;
                }
                if (count < in.min) break;
                if (count > in.min) Push(frRepUGreedy, f.pc, static_cast<int32_t>(utf8::PrevCharStart(s, static_cast<size_t>(at))), count - 1);
                pc = f.pc + 1;
                pos = at;
                return true;
            }
            case frRepULazy: {
                // ... and a lazy one takes one more character each time.
                const Inst& in = code[f.pc];
                int l = 0;
                if ((in.max < 0 || f.a < in.max) && f.pos < len && AtomU(in, f.pos, l)) {
                    --budget;
                    Push(frRepULazy, f.pc, f.pos + l, f.a + 1);
                }
                pc = f.pc + 1;
                pos = f.pos;
                return true;
            }
            case frCount: counters[static_cast<size_t>(f.a)] = f.b; break;
            case frCountResume:
                counters[static_cast<size_t>(f.a)] = f.b;
                pc = f.pc;
                pos = f.pos;
                return true;
            case frIter: iterStart[static_cast<size_t>(f.a)] = f.b; break;
            case frCountIter: {
                // A lazy loop takes one more iteration: counter and iteration start
                // change until this iteration is given back.
                const size_t id = static_cast<size_t>(f.a);
                Push(frCount, 0, 0, f.a, counters[id]);
                Push(frIter, 0, 0, f.a, iterStart[id]);
                counters[id] = f.b;
                iterStart[id] = f.pos;
                pc = f.pc;
                pos = f.pos;
                return true;
            }
            default: break;
        }
    }
    return false;
}

void TRegEngine::Matcher::TooComplex(const TRegEngine& e) {
    stack.clear();
    e.Raise(TRegEngine::reTooComplex);
}

int TRegEngine::Matcher::Run(const TRegEngine& e, int start, int& end) {
    const Program& p = *prog;
    const Inst* code = p.code.data();
    stack.clear();
    for (int k = 2; k < 2 * (p.groupCount + 1); ++k) caps[static_cast<size_t>(k)] = -1;
    for (int g = 1; g <= p.groupCount; ++g) caps[static_cast<size_t>(kOpenSlot + g)] = -1;
    const size_t limit = stackLimit;
    int pc = 0, pos = start;
    for (;;) {
        const Inst& in = code[pc];
        if (--budget < clockAt || stack.size() > limit) [[unlikely]] {
            if (budget >= 0 && stack.size() <= limit) {
                if (ClockExpired()) TooComplex(e);
            } else {
                if (budget >= 0 && verdictOn) {
                    stack.clear();
                    return kTooDeep;
                }
                TooComplex(e);
            }
        }
        if (in.join >= 0 && memoOn) {
            size_t w = static_cast<size_t>(in.join) * rowWords + (static_cast<size_t>(pos) >> 6);
            uint64_t bit = uint64_t(1) << (pos & 63);
            if (memo[w] & bit) {
                if (!Backtrack(pc, pos)) return kNoMatch;
                continue;
            }
            Push(frMark, pc, pos, in.join);
        }
        bool ok = true;
        switch (in.op) {
            case opChar:
                ok = pos < len && s[pos] == in.c1;
                ++pos;
                ++pc;
                break;
            case opChar2:
                ok = pos < len && (s[pos] == in.c1 || s[pos] == in.c2);
                ++pos;
                ++pc;
                break;
            case opSet:
                ok = pos < len && p.sets[static_cast<size_t>(in.x)][s[pos]];
                ++pos;
                ++pc;
                break;
            case opAny:
                ok = pos < len;
                ++pos;
                ++pc;
                break;
            case opAnyNL:
                ok = pos < len && AnyNL(pos);
                ++pos;
                ++pc;
                break;
            case opStr:
                ok = pos + in.y <= len && std::memcmp(s + pos, p.strings.data() + in.x, static_cast<size_t>(in.y)) == 0;
                budget -= in.y >> 4;  // long literals cost their length too
                pos += in.y;
                ++pc;
                break;
            case opBol: ok = pos == 0; ++pc; break;
            case opBolM: ok = LineStart(pos); ++pc; break;
            case opEol: ok = pos == len; ++pc; break;
            case opEolM: ok = LineEnd(pos); ++pc; break;
            case opWordB: ok = WordBefore(pos) != WordAt(pos); ++pc; break;
            case opNWordB: ok = WordBefore(pos) == WordAt(pos); ++pc; break;
            case opUSet: case opAnyU: case opAnyNLU: {
                int l = 1;
                ok = pos < len && AtomU(in, pos, l);
                pos += l;
                ++pc;
                break;
            }
            case opRepU: {
                int count = 0, at = pos, l = 0;
                if (const int end = StoppedRunEnd(in, pos); end >= 0) {
                    ok = end > pos || in.min == 0;
                    pos = end;
                    ++pc;
                    break;
                }
                if (in.greedy) {
                    while ((in.max < 0 || count < in.max) && at < len && AtomU(in, at, l)) {
                        at += l;
                        ++count;
                    }
                    budget -= count;
                    if (count < in.min) {
                        ok = false;
                        break;
                    }
                    if (in.possessive) {
                        pos = at;
                        ++pc;
                        break;
                    }
                    Push(frRepUGreedy, pc, at, count);
                } else {
                    while (count < in.min && at < len && AtomU(in, at, l)) {
                        at += l;
                        ++count;
                    }
                    budget -= count;
                    if (count < in.min) {
                        ok = false;
                        break;
                    }
                    Push(frRepULazy, pc, at, count);
                }
                ok = false;  // the frame just pushed resumes with the first count to try
                break;
            }
            case opSave: {
                // A group's start waits in its open slot until the group closes, so
                // that a back reference inside the group, as in (a|b\1)+, still
                // sees the group's last complete capture.
                const int g = in.x >> 1;
                const size_t open = static_cast<size_t>(kOpenSlot + g);
                if (in.x & 1) {
                    const size_t st = static_cast<size_t>(in.x - 1), en = static_cast<size_t>(in.x);
                    Push(frSave, 0, 0, in.x - 1, caps[st]);
                    Push(frSave, 0, 0, in.x, caps[en]);
                    caps[st] = caps[open];
                    caps[en] = pos;
                } else {
                    Push(frSave, 0, 0, kOpenSlot + g, caps[open]);
                    caps[open] = pos;
                }
                ++pc;
                break;
            }
            case opSplit:
                Push(frResume, in.y, pos);
                pc = in.x;
                break;
            case opJmp: pc = in.x; break;
            case opRep: {
                int room = len - pos;
                int lim = in.max >= 0 && in.max < room ? in.max : room;
                int n = RunLength(pc, in, pos, lim);
                if (n < in.min) {
                    ok = false;
                    break;
                }
                if (in.possessive) {
                    pos += n;
                    ++pc;
                    break;
                }
                // The frame just pushed resumes with the first count to try.
                Push(in.greedy ? frRepGreedy : frRepLazy, pc, pos, in.greedy ? n : in.min, n);
                ok = false;
                break;
            }
            case opBackref: {
                int g = in.x;
                int bs = caps[static_cast<size_t>(2 * g)], be = caps[static_cast<size_t>(2 * g + 1)];
                if (g > p.groupCount || bs < 0 || be < 0) {
                    ok = false;
                    break;
                }
                int n = be - bs;
                if (n < 0 || pos + n > len) {
                    ok = false;
                    break;
                }
                // The comparison is real work: it costs the bytes it looks at, in
                // steps of about the time a step of the matcher takes: one for
                // every 64 bytes compared whole, for every 8 compared ignoring case.
                int k = 0;
                if (in.greedy && p.utf8) {
                    // Character by character through their case folds: the two
                    // spellings may differ in length (K and the Kelvin sign).
                    int a = bs, b = pos;
                    bool same = true;
                    while (a < be) {
                        if (b >= len) {
                            same = false;
                            break;
                        }
                        const utf8::Char x = utf8::Decode(s + a, static_cast<size_t>(be - a));
                        const utf8::Char y = utf8::Decode(s + b, static_cast<size_t>(len - b));
                        if (x.cp != y.cp && utf8::Fold(x.cp) != utf8::Fold(y.cp)) {
                            same = false;
                            break;
                        }
                        a += x.len;
                        b += y.len;
                    }
                    budget -= (b - pos) >> 3;
                    ok = same;
                    pos = b;
                    ++pc;
                    break;
                }
                if (in.greedy) {
                    const Fold& f = Folds();
                    for (; k < n; ++k) {
                        unsigned char a = s[bs + k], b = s[pos + k];
                        if (!(a == b || f.lower[a] == f.lower[b] || f.upper[a] == f.upper[b])) break;
                    }
                    budget -= k >> 3;
                } else {
                    k = n == 0 || std::memcmp(s + bs, s + pos, static_cast<size_t>(n)) == 0 ? n : SameBytes(s + bs, s + pos, n);
                    budget -= k >> 6;
                }
                ok = k == n;
                pos += n;
                ++pc;
                break;
            }
            case opCntInit: {
                const size_t id = static_cast<size_t>(in.x);
                Push(frCount, 0, 0, in.x, counters[id]);
                Push(frIter, 0, 0, in.x, iterStart[id]);
                counters[id] = 0;
                iterStart[id] = -1;
                ++pc;
                break;
            }
            case opCntLoop: {
                const size_t id = static_cast<size_t>(in.x);
                int c = counters[id];
                if (in.c1 && c > 0 && pos == iterStart[id]) {
                    // The iteration just ended matched nothing. An optional one is
                    // refused, so the loop cannot spin in place; a required one
                    // stands for all the required iterations left, which would
                    // match nothing in the same way.
                    if (c > in.min) {
                        ok = false;
                        break;
                    }
                    Push(frCount, 0, 0, in.x, c);
                    c = in.min;
                    counters[id] = c;
                }
                if (c < in.min) {
                    Push(frCount, 0, 0, in.x, c);
                    Push(frIter, 0, 0, in.x, iterStart[id]);
                    counters[id] = c + 1;
                    iterStart[id] = pos;
                    ++pc;
                } else if (in.max >= 0 && c >= in.max) {
                    pc = in.y;
                } else if (in.greedy) {
                    Push(frCountResume, in.y, pos, in.x, c);
                    Push(frIter, 0, 0, in.x, iterStart[id]);
                    counters[id] = c + 1;
                    iterStart[id] = pos;
                    ++pc;
                } else {
                    Push(frCountIter, pc + 1, pos, in.x, c + 1);
                    pc = in.y;
                }
                break;
            }
            case opDepthFail:
                stack.clear();
                e.Raise(TRegEngine::reLoopStackExceeded);
            case opMatch:
                end = pos;
                stack.clear();
                return kMatch;
            default:
                e.Raise(TRegEngine::reCorruptedProgram);
        }
        if (!ok && !Backtrack(pc, pos)) return kNoMatch;
    }
}

void TRegEngine::EnsureCompiled() {
    if (!program_) Compile();
}

bool TRegEngine::RunOn(std::string_view text) {
    input_.assign(text.data(), text.size());
    return RunOnView(input_);
}

bool TRegEngine::RunOnView(std::string_view text, bool mayHoldNul) {
    EnsureCompiled();
    size_t n = text.size();
    // An empty line's view may have no data pointer at all: memchr must not see it.
    if (const void* nul = n && mayHoldNul ? std::memchr(text.data(), 0, n) : nullptr)
        n = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
    in_ = text.substr(0, n);
    hasInput_ = true;
    matcher_->NewInput(*program_, reinterpret_cast<const unsigned char*>(in_.data()), static_cast<int>(in_.size()));
    return SearchFrom(0);
}

size_t TRegEngine::NextCandidate(std::string_view text, size_t from) {
    EnsureCompiled();
    const Program& p = *program_;
    if (from >= text.size()) return from;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    // Neither test may look at line breaks: the answer tells lines apart.
    if (!p.required.empty() && p.required.find_first_of("\r\n") == std::string::npos) {
        const void* hit = memmem(s + from, text.size() - from, p.required.data(), p.required.size());
        return hit ? static_cast<size_t>(static_cast<const unsigned char*>(hit) - s) : std::string_view::npos;
    }
    if (p.useFirst && !p.first['\r'] && !p.first['\n']) {
        const int n = static_cast<int>(std::min(text.size(), size_t{INT32_MAX}));
        const int at = FirstByteFrom(p, s, static_cast<int>(from), n);
        return at < n ? static_cast<size_t>(at) : std::string_view::npos;
    }
    return from;
}

bool TRegEngine::RunFrom(int offset) {
    if (offset < 1) Raise(reOffsetMustBePositive);
    if (!hasInput_) Raise(reNoInputString);
    if (!program_) {
        EnsureCompiled();
        matcher_->NewInput(*program_, reinterpret_cast<const unsigned char*>(in_.data()),
                           static_cast<int>(in_.size()));
    }
    matcher_->budget = StepBudget();
    matcher_->StartClock();
    // A search may start before the last one: where the required literal was last
    // looked for no longer tells whether it occurs.
    matcher_->requiredAt = -2;
    return SearchFrom(offset - 1);
}

bool TRegEngine::RunNext() {
    if (!lastSucceeded_) Raise(reNextWithoutRun);
    int from = groups_[1];
    if (groups_[1] == groups_[0]) {
        // After an empty match, one character further.
        const auto* s = reinterpret_cast<const unsigned char*>(in_.data());
        const int len = static_cast<int>(in_.size());
        from += program_ && program_->utf8 && from < len ? utf8::CharLength(s, in_.size(), static_cast<size_t>(from)) : 1;
    }
    if (!program_) {
        EnsureCompiled();
        matcher_->NewInput(*program_, reinterpret_cast<const unsigned char*>(in_.data()),
                           static_cast<int>(in_.size()));
    }
    return SearchFrom(from);
}

bool TRegEngine::SearchFrom(int from) {
    const Program& p = *program_;
    Matcher& m = *matcher_;
    const int len = static_cast<int>(in_.size());
    const unsigned char* s = reinterpret_cast<const unsigned char*>(in_.data());
    lastSucceeded_ = false;
    groups_.fill(-1);
    if (from > len) return false;
    // In UTF-8 text a match begins only at a character's start.
    const bool utf8 = p.utf8;
    while (utf8 && !utf8::IsCharStart(s, static_cast<size_t>(len), static_cast<size_t>(from))) ++from;

    if (!p.required.empty()) {
        if (m.requiredAt == -1) return false;
        if (m.requiredAt < from) {
            // An empty input may have no data pointer at all: memmem must not see it.
            const size_t rest = static_cast<size_t>(len - from);
            const void* hit =
                rest < p.required.size() ? nullptr : memmem(s + from, rest, p.required.data(), p.required.size());
            m.requiredAt = hit ? static_cast<int>(static_cast<const unsigned char*>(hit) - s) : -1;
            if (m.requiredAt < 0) return false;
        }
    }

    // The search draws on the input's step budget (set by RunOn and RunFrom).
    int end = 0;
    auto attempt = [&](int at) {
        if (m.verdictFrom < 0 || at < m.verdictFrom) {
            int r;
            if (p.linear) {
                r = m.RunLinear(*this, at, end);
            } else {
                m.PrepareMemo();
                r = m.Run(*this, at, end);
            }
            if (r == Matcher::kNoMatch) return false;
            if (r == Matcher::kTooDeep) m.BuildVerdict(*this, at);
        }
        if (m.verdictFrom >= 0 && at >= m.verdictFrom) {
            if (!m.Succeeds(0, at)) return false;
            m.Walk(*this, at, end);
        }
        groups_[0] = at;
        groups_[1] = end;
        for (int g = 1; g <= p.groupCount; ++g) {
            int gs = m.caps[static_cast<size_t>(2 * g)], ge = m.caps[static_cast<size_t>(2 * g + 1)];
            if (gs >= 0 && ge >= 0) {
                groups_[static_cast<size_t>(2 * g)] = gs;
                groups_[static_cast<size_t>(2 * g + 1)] = ge;
            }
        }
        lastSucceeded_ = true;
        return true;
    };

    // Matches cannot start where fewer bytes than the shortest match remain.
    const long long lastStart = static_cast<long long>(len) - p.minLength;
    if (lastStart < from) return false;
    if (p.anchored) return attempt(from);
    for (int at = from; at <= lastStart;) {
        if (p.useFirst) {
            if (p.firstSingle >= 0) {
                const void* hit = at < len ? std::memchr(s + at, p.firstSingle, static_cast<size_t>(len - at)) : nullptr;
                if (!hit) return false;
                at = static_cast<int>(static_cast<const unsigned char*>(hit) - s);
            } else {
                at = FirstByteFrom(p, s, at, len);
                if (at >= len) return false;
            }
            if (at > lastStart) return false;
        }
        if (utf8 && utf8::IsContinuation(s[at]) && !utf8::IsCharStart(s, static_cast<size_t>(len), static_cast<size_t>(at))) {
            ++at;
            continue;
        }
        if (attempt(at)) return true;
        at += utf8 && at < len ? utf8::CharLength(s, static_cast<size_t>(len), static_cast<size_t>(at)) : 1;
    }
    return false;
}

}  // namespace pelm
