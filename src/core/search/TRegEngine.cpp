// Construction, settings, match results and the error messages of TRegEngine.
#include "core/search/TRegEngine.h"

#include <memory>
#include <string>

#include "core/search/TRegEngineImpl.h"

namespace pelm {

using namespace regengine;

namespace {

// Indexed by modifier number, so slot 0 is a placeholder 0 and slots 1..6 give the bits of i, r,
// s, g, m and x; callers check the range 1..6 before indexing.
constexpr int kModBits[7] = {0, modI, modR, modS, modG, modM, modX};

}  // namespace

// Modifiers r, s and g start on and i, m and x off; the matcher lives as long as the engine, while
// program_ stays empty until a search or Compile builds it.
TRegEngine::TRegEngine() : modifiers_(modR | modS | modG), matcher_(std::make_unique<Matcher>()) {
    // The default \s set is space, tab, LF, CR and form feed.
    for (unsigned char c : {32, 9, 10, 13, 12}) blankSet_[c] = true;
    // The default \w set is ASCII only: Windows-1251 letters above 127 are not word characters
    // until SetWordSet adds them.
    for (int c = 0; c < 256; ++c)
        wordSet_[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    // CR and LF each end a line, and the pair CR LF counts as one separator.
    lineBreakSet_['\r'] = lineBreakSet_['\n'] = true;
    lineBreakPair_ = "\r\n";
    // Every group bound starts at -1, so no group reads as set before a search.
    groups_.fill(-1);
}

TRegEngine::~TRegEngine() = default;

// Codes 103 and 104 share one text, reTooComplex has its own user-facing message, and any code not
// listed gives "Unknown error".
std::string TRegEngine::ErrorMessage(int code) {
    switch (code) {
        case 0: return "No errors";
        case 100: return "TRegEngine(comp): Null Argument";
        case 102: return "TRegEngine(comp): ParseReg Too Many ()";
        case 103: case 104: return "TRegEngine(comp): ParseReg Unmatched ()";
        case 105: return "TRegEngine(comp): ParseReg Junk On End";
        case 106: return "TRegEngine(comp): *+ Operand Could Be Empty";
        case 107: return "TRegEngine(comp): Nested *?+";
        case 108: return "TRegEngine(comp): Bad Hex Digit";
        case 109: return "TRegEngine(comp): Invalid [] Range";
        case 110: return "TRegEngine(comp): Parse Atom Trailing \\";
        case 111: return "TRegEngine(comp): No Hex Code After \\x";
        case 112: return "TRegEngine(comp): Hex Code After \\x Is Too Big";
        case 113: return "TRegEngine(comp): Unmatched []";
        case 114: return "TRegEngine(comp): Internal Urp";
        case 115: return "TRegEngine(comp): ?+*{ Follows Nothing";
        case 116: return "TRegEngine(comp): Trailing \\";
        case 119: return "TRegEngine(comp): RarseAtom Internal Disaster";
        case 122: return "TRegEngine(comp): BRACES Argument Too Big";
        case 124: return "TRegEngine(comp): BRACE Min Param Greater then Max";
        case 125: return "TRegEngine(comp): Unclosed (?#Comment)";
        case 127: return "TRegEngine(comp): Urecognized Modifier";
        case 128: return "TRegEngine(comp): LinePairedSeparator must countain two different chars or no chars at all";
        case 1000: return "TRegEngine(exec): RegRepeat Called Inappropriately";
        case 1001: return "TRegEngine(exec): MatchPrim Memory Corruption";
        case 1002: return "TRegEngine(exec): MatchPrim Corrupted Pointers";
        case 1003: return "TRegEngine(exec): Not Assigned Expression Property";
        case 1004: return "TRegEngine(exec): Corrupted Program";
        case 1005: return "TRegEngine(exec): No Input String Specified";
        case 1006: return "TRegEngine(exec): Offset Must Be Greater Then 0";
        case 1007: return "TRegEngine(exec): ExecNext Without Exec[Pos]";
        case 1014: return "TRegEngine(exec): Loop Stack Exceeded";
        case 1015: return "TRegEngine(exec): Loop Without LoopEntry !";
        case reTooComplex:
            return "Поиск остановлен: регулярное выражение слишком сложно для этой строки";
        default: return "Unknown error";
    }
}

// lastError_ is mutable so const members can raise too; only compile errors (below 1000) report
// their offset, e.g. Raise(105, 7) throws "... Junk On End (pos 7)" with offset 7, while execution
// errors carry offset 0.
void TRegEngine::Raise(int code, int offset) const {
    lastError_ = code;
    std::string msg = ErrorMessage(code);
    if (code < 1000) {
        msg += " (pos " + std::to_string(offset) + ")";
        throw ERegEngine(msg, code, offset);
    }
    throw ERegEngine(msg, code, 0);
}

void TRegEngine::SetExpressionText(std::string_view s) {
    // The same text keeps the compiled program; any other text, or the same text with no program,
    // drops it so the next search recompiles.
    if (hasExpression_ && program_ && s == expression_) return;
    expression_.assign(s.data(), s.size());
    hasExpression_ = true;
    program_.reset();
}

void TRegEngine::SetCharModel(SearchCharModel model) {
    if (model == model_) return;
    model_ = model;
    program_.reset();
}

void TRegEngine::SetModifier(int index, bool on) {
    // The range check comes first because kModBits has only seven slots.
    if (index < 1 || index > 6) Raise(reBadModifierIndex);
    int bit = kModBits[index];
    int mods = on ? (modifiers_ | bit) : (modifiers_ & ~bit);
    // Only a real change of the bits drops the program: switching on a modifier that is already on
    // keeps it.
    if (mods != modifiers_) {
        modifiers_ = mods;
        program_.reset();
    }
}

bool TRegEngine::GetModifier(int index) const {
    if (index < 1 || index > 6) Raise(reBadModifierIndex);
    return (modifiers_ & kModBits[index]) != 0;
}

namespace {
// The set is replaced, not extended: bytes missing from chars become false, and an empty chars
// gives an empty set.
void FillTable(CharTable& t, std::string_view chars) {
    t.fill(false);
    for (char c : chars) t[static_cast<unsigned char>(c)] = true;
}
}  // namespace

void TRegEngine::SetBlankSet(std::string_view chars) {
    FillTable(blankSet_, chars);
    program_.reset();
}
void TRegEngine::SetWordSet(std::string_view chars) {
    FillTable(wordSet_, chars);
    program_.reset();
}
void TRegEngine::SetLineBreakSet(std::string_view chars) {
    FillTable(lineBreakSet_, chars);
    program_.reset();
}
void TRegEngine::SetLineBreakPair(std::string_view pair) {
    // Stored as given; its form is judged when the program is next compiled.
    lineBreakPair_.assign(pair.data(), pair.size());
    program_.reset();
}

// Zero while no program is compiled, including after any setting change.
int TRegEngine::GroupCount() const { return program_ ? program_->groupCount : 0; }

// groups_ holds 0-based offsets, the answer is 1-based: a stored start of 4 gives 5, an unset
// start gives -1.
int TRegEngine::GroupStart(int n) const {
    if (n < 0 || n > kMaxGroup || !hasInput_) return -1;
    int s = groups_[static_cast<size_t>(2 * n)];
    return s < 0 ? -1 : s + 1;
}

int TRegEngine::GroupLength(int n) const {
    if (n < 0 || n > kMaxGroup || !hasInput_) return -1;
    int s = groups_[static_cast<size_t>(2 * n)], e = groups_[static_cast<size_t>(2 * n + 1)];
    // Length is end minus start: start 4, end 9 gives 5.
    return s < 0 ? -1 : e - s;
}

// The 1-based start is turned back into an offset into in_, which for RunOnView must still point
// at the caller's text; an unset group gives an empty string, as an empty match does.
std::string TRegEngine::Group(int n) const {
    int s = GroupStart(n);
    if (s < 0) return {};
    return std::string(in_.substr(static_cast<size_t>(s - 1), static_cast<size_t>(GroupLength(n))));
}

}  // namespace pelm
