/*
 * Parses a pattern string by recursive descent into a tree of nodes and adds the byte sets and
 * UTF-8 sets it builds to the program's side tables. ParseExpression runs one Parser, whose
 * ParseReg splits alternatives, ParseBranch collects pieces, ParsePiece attaches quantifiers and
 * ParseAtom reads single items, calling ParseReg(true) again for each group. The current modifiers
 * live in mods_: they change at "(?...)" and are restored when a group closes. Every error is
 * thrown as a CompileError carrying the byte position reached, and groupNode lets CanBeEmpty
 * follow back references to the groups they name.
 */
#include "core/search/TRegEngineParse.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace pelm::regengine {

namespace {

// A brace count may have at most this many digits; ReadNumber fails with reBracesTooBig on the
// ninth.
constexpr int kMaxRepeatDigits = 8;

// Returns -1 for any byte that is not a hex digit, which callers report as reBadHexDigit; for
// example 'C' and 'c' both give 12.
int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ---------------------------------------------------------------- parser

class Parser {
public:
    // Keeps references to the expression, the program and both tables, so all of them must outlive
    // the parser; utf8_ is read from the program once, here.
    Parser(const std::string& e, int mods, TRegEngine::Program& p, const CharTable& blank,
           const CharTable& word)
        : e_(e), mods_(mods), prog_(p), blank_(blank), word_(word), utf8_(p.utf8) {}

    // Parses at top level, so a stray ")" or trailing junk fails, then stores the number of groups
    // opened in the program; returns the index of the root node.
    int ParseAll() {
        int root = ParseReg(false);
        prog_.groupCount = groups_;
        return root;
    }
    // Each node is added only after its children, so a child's index is always lower than its
    // parent's.
    std::vector<Node> nodes;
    // Stays -1 until the group's closing ")" has been parsed, so a reference from inside its own
    // group, or to a later group, finds no node.
    std::vector<int> groupNode = std::vector<int>(TRegEngine::kMaxGroup + 1, -1);
    // The groups whose back references CanBeEmpty is following.
    mutable std::vector<bool> inCheck = std::vector<bool>(TRegEngine::kMaxGroup + 1, false);

    // Whether the node can match without taking a character; ParsePiece uses it to refuse * and +
    // on such operands and to set emptyBody.
    bool CanBeEmpty(int n) const {
        const Node& nd = nodes[n];
        switch (nd.kind) {
            case NK::Char: case NK::Set: case NK::Any: case NK::UChar: case NK::USet: return false;
            case NK::Group: return CanBeEmpty(nd.kids[0]);
            case NK::Concat:
                for (int k : nd.kids)
                    if (!CanBeEmpty(k)) return false;
                return true;
            case NK::Alt:
                for (int k : nd.kids)
                    if (CanBeEmpty(k)) return true;
                return false;
            // For example a{0,3} and (a?){2} can both be empty, while a{2} cannot.
            case NK::Repeat: return nd.a == 0 || CanBeEmpty(nd.kids[0]);
            case NK::Backref: {
                // A group number above kMaxGroup, or one whose group has not closed yet, counts as
                // possibly empty.
                int g = nd.a <= TRegEngine::kMaxGroup ? groupNode[nd.a] : -1;
                if (g < 0) return true;
                // A group that refers to itself, directly or through others, as in
                // (a|\1)+: its earlier captures are empty only when it can match
                // empty without that reference, so the reference counts as not
                // empty here (and the check ends).
                if (inCheck[nd.a]) return false;
                // The mark is cleared again afterwards, so a later reference to the same group in
                // another branch is followed anew.
                inCheck[nd.a] = true;
                bool empty = CanBeEmpty(g);
                inCheck[nd.a] = false;
                return empty;
            }
            // Anchors, word boundaries and every other kind not listed take no character, so they
            // count as empty.
            default: return true;
        }
    }

private:
    // The position reported is pos_ as it stands, which is often just past the offending byte.
    [[noreturn]] void Fail(int code) { throw CompileError{code, static_cast<int>(pos_)}; }

    size_t Size() const { return e_.size(); }
    unsigned char At(size_t p) const { return static_cast<unsigned char>(e_[p]); }

    // With x, blanks and # comments outside brackets are not part of the expression.
    void SkipExtended() {
        if (!(mods_ & modX)) return;
        while (pos_ < Size()) {
            unsigned char c = At(pos_);
            // A # comment stops at the line break, which the next pass of the loop then skips as a
            // blank.
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (c == '#') {
                while (pos_ < Size() && At(pos_) != '\n' && At(pos_) != '\r') ++pos_;
            } else {
                break;
            }
        }
    }
    // Skipping first means that, with x on, a byte read after AtEnd() returns false is never a
    // blank or part of a comment.
    bool AtEnd() {
        SkipExtended();
        return pos_ >= Size();
    }

    // Returns the new node's index, which is how parents and the tree root refer to it.
    int Add(Node n) {
        nodes.push_back(std::move(n));
        return static_cast<int>(nodes.size()) - 1;
    }
    int AddChar(unsigned char c) {
        // In UTF-8 text a letter such as k or s matches the Kelvin sign or the
        // long s too when case is ignored.
        if (utf8_ && (mods_ & modI) && c < 0x80) {
            // If the last of the letter's case variants lies at or above U+0080, the letter
            // becomes a set of exactly those variants rather than a Char node flagged for ignoring
            // case.
            std::vector<char32_t> variants = utf8::CaseVariants(c);
            if (variants.back() >= 0x80) return AddVariants(variants);
        }
        Node n;
        n.kind = NK::Char;
        n.a = c;
        n.flag = (mods_ & modI) != 0;
        return Add(std::move(n));
    }
    // Appends a copy of the table to the program's sets; the node's a is that table's index, and
    // equal tables are kept as separate entries.
    int AddSet(const CharTable& t) {
        prog_.sets.push_back(t);
        Node n;
        n.kind = NK::Set;
        n.a = static_cast<int>(prog_.sets.size()) - 1;
        return Add(std::move(n));
    }
    // A character of UTF-8 text from U+0080 on (or an invalid byte).
    int AddUChar(char32_t cp) {
        // Without i the character matches only itself.
        std::vector<char32_t> variants{cp};
        if (mods_ & modI) variants = utf8::CaseVariants(cp);
        // An invalid byte is compared as a character, so that it never matches a
        // byte inside a valid sequence.
        if (variants.size() > 1 || utf8::IsInvalid(cp)) return AddVariants(variants);
        Node n;
        n.kind = NK::UChar;
        n.a = static_cast<int>(cp);
        return Add(std::move(n));
    }
    // ASCII code points take the byte path, with its own case handling; anything higher takes the
    // UTF-8 path.
    int AddCode(char32_t cp) { return cp < 0x80 ? AddChar(static_cast<unsigned char>(cp)) : AddUChar(cp); }
    // Finish is called without folding or negation, so the set holds exactly the listed variants.
    int AddVariants(const std::vector<char32_t>& variants) {
        USetBuilder b;
        for (char32_t v : variants) b.Add(v, v);
        return AddUSet(b.Finish(false, false, blank_, word_));
    }
    // A UTF-8 set that holds no character from U+0080 on is a byte set.
    int AddUSet(USet&& u) {
        // Only the ASCII table is copied into the byte set; the UTF-8 set itself is not kept.
        if (u.high == High::None) return AddSet(u.ascii);
        prog_.usets.push_back(std::move(u));
        Node n;
        n.kind = NK::USet;
        n.a = static_cast<int>(prog_.usets.size()) - 1;
        return Add(std::move(n));
    }
    // The UTF-8 character that begins at p; the parse goes on after it.
    char32_t DecodeFrom(size_t p) {
        // Decodes from byte p and moves pos_ past all c.len bytes, which is why callers that
        // already consumed the lead byte pass pos_ - 1.
        const utf8::Char c = utf8::Decode(e_, p);
        pos_ = p + static_cast<size_t>(c.len);
        return c.cp;
    }

    // The flag carries the m modifier for anchors and the s modifier for the dot.
    int AddSimple(NK k, bool flag = false) {
        Node n;
        n.kind = k;
        n.flag = flag;
        return Add(std::move(n));
    }

    // With inGroup the alternatives must end at ")", which is consumed; at top level they must
    // reach the end of the expression.
    int ParseReg(bool inGroup) {
        std::vector<int> branches;
        branches.push_back(ParseBranch());
        while (!AtEnd() && At(pos_) == '|') {
            ++pos_;
            branches.push_back(ParseBranch());
        }
        if (inGroup) {
            if (AtEnd()) Fail(TRegEngine::reUnmatchedOpen);
            // A NUL byte stops ParseBranch, so inside a group it is reported as junk rather than
            // as an unclosed group.
            if (At(pos_) == 0) Fail(TRegEngine::reJunkOnEnd);
            if (At(pos_) != ')') Fail(TRegEngine::reInternalUrp);
            ++pos_;
        } else if (!AtEnd()) {
            // A ")" left over at top level has no "(" to match; a NUL byte or anything else is
            // junk.
            Fail(At(pos_) == ')' ? TRegEngine::reUnmatchedClose : TRegEngine::reJunkOnEnd);
        }
        // A single branch is returned as it is, with no Alt node around it.
        if (branches.size() == 1) return branches[0];
        Node n;
        n.kind = NK::Alt;
        n.kids = std::move(branches);
        return Add(std::move(n));
    }

    // Pieces that return -1 (comments and modifier lists) are left out; a branch with no pieces,
    // as after the "|" in "a|", becomes an empty Concat.
    int ParseBranch() {
        Node n;
        n.kind = NK::Concat;
        // A NUL byte ends the expression as it ends an input; text after it is junk.
        while (!AtEnd() && At(pos_) != '|' && At(pos_) != ')' && At(pos_) != 0) {
            int piece = ParsePiece();
            if (piece >= 0) n.kids.push_back(piece);
        }
        if (n.kids.size() == 1) return n.kids[0];
        return Add(std::move(n));
    }

    // "{" counts only when a complete brace form follows, so in "a{" or "a{x}" the brace stays a
    // literal character.
    bool IsQuantifierStart() {
        if (AtEnd()) return false;
        unsigned char c = At(pos_);
        if (c == '*' || c == '+' || c == '?') return true;
        if (c == '{') {
            size_t end;
            return BraceQuantifierEnd(pos_, end);
        }
        return false;
    }

    // "{" digits "}" or "{" digits "," digits* "}" is a quantifier; anything else
    // leaves "{" an ordinary character.
    bool BraceQuantifierEnd(size_t p, size_t& end) const {
        // Traced: "{3}" ends after "}", "{2,}" and "{2,5}" are accepted, while "{,5}" fails
        // because no digit comes before the comma.
        if (p >= Size() || At(p) != '{') return false;
        size_t q = p + 1;
        size_t d = q;
        while (q < Size() && At(q) >= '0' && At(q) <= '9') ++q;
        // Running out of text after the digits, as in "{12", also leaves "{" literal.
        if (q == d || q >= Size()) return false;
        if (At(q) == '}') {
            end = q + 1;
            return true;
        }
        if (At(q) != ',') return false;
        ++q;
        while (q < Size() && At(q) >= '0' && At(q) <= '9') ++q;
        if (q < Size() && At(q) == '}') {
            end = q + 1;
            return true;
        }
        return false;
    }

    // Reads decimal digits at pos_ and fails as soon as the count exceeds kMaxRepeatDigits or the
    // value reaches the int limit.
    int ReadNumber() {
        size_t start = pos_;
        long long v = 0;
        while (pos_ < Size() && At(pos_) >= '0' && At(pos_) <= '9') {
            v = v * 10 + (At(pos_) - '0');
            ++pos_;
            if (pos_ - start > static_cast<size_t>(kMaxRepeatDigits) || v >= 2147483647LL)
                Fail(TRegEngine::reBracesTooBig);
        }
        return static_cast<int>(v);
    }

    // Reads one atom and at most one quantifier; for example "a{2,}?" gives min 2, no maximum and
    // a lazy repeat.
    int ParsePiece() {
        // A quantifier with nothing before it, as in "*a" or "a|*"; pos_ is moved past it before
        // the error is thrown.
        if (IsQuantifierStart()) {
            ++pos_;
            Fail(TRegEngine::reQuantifierFollowsNothing);
        }
        int atom = ParseAtom();
        // A comment or modifier list adds no node, so a quantifier right after "(?i)" is then met
        // by the next call as following nothing.
        if (atom < 0) return -1;
        if (!IsQuantifierStart()) return atom;
        if (nodes[atom].kind == NK::UChar) {
            // A repeated character is matched as a set of one, a character at a time.
            USetBuilder b;
            b.Add(static_cast<char32_t>(nodes[atom].a), static_cast<char32_t>(nodes[atom].a));
            prog_.usets.push_back(b.Finish(false, false, blank_, word_));
            // The node is converted in place, so the index held in atom stays valid.
            nodes[atom].kind = NK::USet;
            nodes[atom].a = static_cast<int>(prog_.usets.size()) - 1;
        }

        // A maximum of -1 means no upper bound.
        int mn = 0, mx = -1;
        unsigned char q = At(pos_);
        bool starOrPlus = false;
        if (q == '*') {
            ++pos_;
            starOrPlus = true;
        } else if (q == '+') {
            ++pos_;
            mn = 1;
            starOrPlus = true;
        } else if (q == '?') {
            ++pos_;
            mx = 1;
        } else {
            // IsQuantifierStart has already checked the brace form, so the bytes read here up to
            // "}" are known to exist.
            ++pos_;  // "{"
            mn = ReadNumber();
            if (At(pos_) == '}') {
                ++pos_;
                // "{n}" means exactly n repetitions.
                mx = mn;
            } else {
                ++pos_;  // ","
                if (At(pos_) == '}') {
                    mx = -1;
                } else {
                    mx = ReadNumber();
                    // For example "{5,2}" fails here.
                    if (mx < mn) Fail(TRegEngine::reBracesMinGreaterMax);
                }
                ++pos_;  // "}"
            }
        }
        // Repeats are greedy only when g is on; a trailing "?" then makes them lazy, and when g is
        // off the "?" changes nothing.
        bool greedy = (mods_ & modG) != 0;
        // With x on, blanks or a comment may sit between a quantifier and its "?".
        SkipExtended();
        if (pos_ < Size() && At(pos_) == '?') {
            ++pos_;
            greedy = false;
        }
        // * and + on an operand that can match empty are refused; braces are taken,
        // and the code generator guards their loop against empty iterations.
        if (starOrPlus && CanBeEmpty(atom)) Fail(TRegEngine::reOperandCouldBeEmpty);
        if (IsQuantifierStart()) {
            ++pos_;
            Fail(TRegEngine::reNestedQuantifier);
        }
        Node n;
        n.kind = NK::Repeat;
        n.a = mn;
        n.b = mx;
        n.flag = greedy;
        // Recorded for the code generator so it can guard brace loops against iterations that take
        // nothing.
        n.emptyBody = CanBeEmpty(atom);
        n.kids.push_back(atom);
        return Add(std::move(n));
    }

    // Consumes the first byte without a bounds check; ParseBranch calls ParsePiece only when
    // AtEnd() is false.
    int ParseAtom() {
        unsigned char c = At(pos_++);
        switch (c) {
            case '^': return AddSimple(NK::Bol, (mods_ & modM) != 0);
            case '$': return AddSimple(NK::Eol, (mods_ & modM) != 0);
            case '.': return AddSimple(NK::Any, (mods_ & modS) != 0);
            case '[': return utf8_ ? ParseClassU() : ParseClass();
            case '\\': return ParseEscape();
            case '(': {
                // "(?#...)" is a comment running to the first ")"; any other "(?" begins a
                // modifier list, and neither adds a node.
                if (pos_ < Size() && At(pos_) == '?') {
                    ++pos_;
                    if (pos_ < Size() && At(pos_) == '#') {
                        while (pos_ < Size() && At(pos_) != ')') ++pos_;
                        if (pos_ >= Size()) Fail(TRegEngine::reUnclosedComment);
                        ++pos_;
                        return -1;
                    }
                    ParseModifiers();
                    return -1;
                }
                // Groups are numbered 1 to kMaxGroup in the order their "(" appears, so an outer
                // group gets a lower number than the groups inside it.
                if (groups_ >= TRegEngine::kMaxGroup) Fail(TRegEngine::reTooManyGroups);
                int index = ++groups_;
                // Restoring the saved modifiers makes an inner "(?i)" end where its group ends.
                int saved = mods_;
                int inner = ParseReg(true);
                mods_ = saved;
                Node n;
                n.kind = NK::Group;
                n.a = index;
                n.kids.push_back(inner);
                int id = Add(std::move(n));
                // Set only now, after the body, so back references inside the group still see no
                // node.
                groupNode[index] = id;
                return id;
            }
            case ')':
            case '|':
                Fail(TRegEngine::reAtomDisaster);
            default:
                // In UTF-8 mode a byte from 0x80 on starts a multibyte character, decoded from
                // that byte; otherwise the byte itself is the character.
                return utf8_ && c >= 0x80 ? AddUChar(DecodeFrom(pos_ - 1)) : AddChar(c);
        }
    }

    // (?imsgrx-imsgrx): the letters before "-" switch on, those after it off.
    void ParseModifiers() {
        // Works on a copy of the modifiers, which takes effect only once ")" is reached; "c |
        // 0x20" makes the letters case-insensitive, so "(?I-s)" switches i on and s off.
        bool on = true;
        int mods = mods_;
        for (;;) {
            if (pos_ >= Size()) Fail(TRegEngine::reUnmatchedOpen);
            unsigned char c = At(pos_++);
            if (c == ')') break;
            if (c == '-') {
                on = false;
                continue;
            }
            int bit = 0;
            switch (c | 0x20) {
                case 'i': bit = modI; break;
                case 'r': bit = modR; break;
                case 's': bit = modS; break;
                case 'g': bit = modG; break;
                case 'm': bit = modM; break;
                case 'x': bit = modX; break;
                default: Fail(TRegEngine::reUnknownModifier);
            }
            mods = on ? (mods | bit) : (mods & ~bit);
        }
        mods_ = mods;
    }

    // Byte text allows values only up to 0xFF.
    unsigned char ParseHex() { return static_cast<unsigned char>(ParseHexValue(0xFF)); }

    // \x's two digits, or any digits in braces up to max (U+10FFFF in UTF-8,
    // where a surrogate is no character either).
    char32_t ParseHexValue(int max) {
        // Two bare digits, as in "\x41", or any number in braces, as in "\x{263A}"; the value is
        // checked after each digit, so it cannot overflow, and "\x{110000}" fails at its sixth
        // digit.
        if (pos_ >= Size()) Fail(TRegEngine::reNoHexCode);
        int v = 0;
        if (At(pos_) == '{') {
            ++pos_;
            int digits = 0;
            for (;;) {
                if (pos_ >= Size()) Fail(TRegEngine::reNoHexCode);
                unsigned char c = At(pos_);
                if (c == '}') {
                    ++pos_;
                    break;
                }
                int h = HexValue(c);
                ++pos_;
                if (h < 0) Fail(TRegEngine::reBadHexDigit);
                v = v * 16 + h;
                // Surrogates are refused only when the limit is above 0xFF, that is, for UTF-8
                // calls.
                if (v > max || (v >= 0xD800 && v <= 0xDFFF && max > 0xFF)) Fail(TRegEngine::reHexCodeTooBig);
                ++digits;
            }
            // Empty braces, "\x{}", carry no code.
            if (digits == 0) Fail(TRegEngine::reNoHexCode);
        } else {
            for (int k = 0; k < 2; ++k) {
                if (pos_ >= Size()) Fail(TRegEngine::reNoHexCode);
                int h = HexValue(At(pos_));
                ++pos_;
                if (h < 0) Fail(TRegEngine::reBadHexDigit);
                v = v * 16 + h;
            }
        }
        return static_cast<char32_t>(v);
    }

    // Returns the control code for the letter, or -1, in which case the escaped byte stands for
    // itself, as "\." stands for ".".
    static int SimpleEscape(unsigned char c) {
        switch (c) {
            case 't': return 9;
            case 'n': return 10;
            case 'r': return 13;
            case 'f': return 12;
            case 'a': return 7;
            case 'e': return 27;
            default: return -1;
        }
    }

    // The set of \d \w \s (or their complements) for the escape letter, or false.
    bool ClassEscape(unsigned char c, CharTable& t) const {
        switch (c) {
            case 'd': case 'D':
                // \d takes only the ASCII digits 0 to 9.
                for (int k = 0; k < 256; ++k) t[k] = k >= '0' && k <= '9';
                break;
            case 'w': case 'W': t = word_; break;
            case 's': case 'S': t = blank_; break;
            default: return false;
        }
        // An uppercase letter complements the whole 256-entry table.
        if (c == 'D' || c == 'W' || c == 'S')
            for (auto& b : t) b = !b;
        return true;
    }

    int ParseEscape() {
        if (pos_ >= Size()) Fail(TRegEngine::reTrailingBackslash);
        unsigned char c = At(pos_++);
        // In UTF-8 mode class letters become UTF-8 sets, \x reaches up to U+10FFFF and an escaped
        // multibyte character is decoded whole; every other escape falls through to the byte
        // handling below.
        if (utf8_) {
            if (uint8_t bit = ClassBit(c)) {
                USetBuilder b;
                b.classes = bit;
                return AddUSet(b.Finish(false, false, blank_, word_));
            }
            if (c == 'x') return AddCode(ParseHexValue(0x10FFFF));
            if (c >= 0x80) return AddUChar(DecodeFrom(pos_ - 1));
        }
        CharTable t{};
        if (ClassEscape(c, t)) return AddSet(t);
        switch (c) {
            case 'b': return AddSimple(NK::WordB);
            case 'B': return AddSimple(NK::NWordB);
            case 'A': return AddSimple(NK::Bot);
            case 'Z': return AddSimple(NK::Eot);
            case 'x': return AddChar(ParseHex());
            default: break;
        }
        // Only one digit is read, so "\12" is a reference to group 1 followed by the character 2;
        // "\0" is not a reference and gives the character 0.
        if (c >= '1' && c <= '9') {
            Node n;
            n.kind = NK::Backref;
            n.a = c - '0';
            n.flag = (mods_ & modI) != 0;
            prog_.hasBackrefs = true;
            return Add(std::move(n));
        }
        int s = SimpleEscape(c);
        return AddChar(static_cast<unsigned char>(s >= 0 ? s : c));
    }

    // One member of a bracket set: a single character (returns true) or a class
    // escape added to t (returns false).
    bool ClassItem(unsigned char& ch, CharTable& t) {
        // The first byte is read unchecked; the class loop has confirmed that pos_ is inside the
        // expression.
        unsigned char c = At(pos_++);
        if (c != '\\') {
            ch = c;
            return true;
        }
        if (pos_ >= Size()) Fail(TRegEngine::reClassTrailingBackslash);
        c = At(pos_++);
        CharTable cls{};
        if (ClassEscape(c, cls)) {
            // A class escape is merged into the set being built.
            for (int k = 0; k < 256; ++k) t[k] = t[k] || cls[k];
            return false;
        }
        if (c == 'x') {
            ch = ParseHex();
            return true;
        }
        int s = SimpleEscape(c);
        ch = static_cast<unsigned char>(s >= 0 ? s : c);
        return true;
    }

    void AddRange(CharTable& t, int lo, int hi) {
        if (mods_ & modR) {
            // The Russian alphabet is not contiguous in the code page: ё and Ё lie apart.
            bool lower = lo == 0xE0 && hi == 0xFF;
            bool upper = lo == 0xC0 && hi == 0xDF;
            bool both = lo == 0xE0 && hi == 0xDF;
            if (lower || both) {
                for (int k = 0xE0; k <= 0xFF; ++k) t[k] = true;
                t[0xB8] = true;
            }
            if (upper || both) {
                for (int k = 0xC0; k <= 0xDF; ++k) t[k] = true;
                t[0xA8] = true;
            }
            if (lower || upper || both) return;
        }
        // Any other reversed range, as in "[z-a]", fails.
        if (hi < lo) Fail(TRegEngine::reInvalidRange);
        for (int k = lo; k <= hi; ++k) t[k] = true;
    }

    int ParseClass() {
        CharTable t{};
        bool negate = false;
        if (pos_ < Size() && At(pos_) == '^') {
            negate = true;
            ++pos_;
        }
        bool first = true;
        for (;;) {
            if (pos_ >= Size()) Fail(TRegEngine::reUnmatchedBracket);
            // A "]" right after "[" or "[^" is a member, as in "[]a]".
            if (At(pos_) == ']' && !first) {
                ++pos_;
                break;
            }
            first = false;
            unsigned char lo;
            if (!ClassItem(lo, t)) continue;
            // A "-" just before "]" is literal, as in "[a-]".
            if (pos_ + 1 < Size() && At(pos_) == '-' && At(pos_ + 1) != ']') {
                ++pos_;
                unsigned char hi;
                CharTable cls{};
                if (ClassItem(hi, cls)) {
                    AddRange(t, lo, hi);
                } else {
                    // A range ending in a class escape, as in "[a-\d]", takes a, "-" and the class
                    // members as separate members.
                    t[lo] = true;
                    t['-'] = true;
                    for (int k = 0; k < 256; ++k) t[k] = t[k] || cls[k];
                }
                continue;
            }
            t[lo] = true;
        }
        // Each member adds its lower and upper forms before negation, so "[^a]" with i excludes A
        // as well.
        if (mods_ & modI) {
            const Fold& f = Folds();
            CharTable folded = t;
            for (int k = 0; k < 256; ++k)
                if (t[k]) folded[f.lower[k]] = folded[f.upper[k]] = true;
            t = folded;
        }
        if (negate)
            for (auto& b : t) b = !b;
        return AddSet(t);
    }

    // The bracket set of UTF-8 text: the same syntax, over characters.
    int ParseClassU() {
        USetBuilder b;
        bool negate = false;
        if (pos_ < Size() && At(pos_) == '^') {
            negate = true;
            ++pos_;
        }
        bool first = true;
        for (;;) {
            if (pos_ >= Size()) Fail(TRegEngine::reUnmatchedBracket);
            if (At(pos_) == ']' && !first) {
                ++pos_;
                break;
            }
            first = false;
            char32_t lo;
            if (!ClassItemU(lo, b)) continue;
            if (pos_ + 1 < Size() && At(pos_) == '-' && At(pos_ + 1) != ']') {
                ++pos_;
                char32_t hi;
                USetBuilder cls;
                if (ClassItemU(hi, cls)) {
                    AddRangeU(b, lo, hi);
                } else {
                    b.Add(lo, lo);
                    b.Add('-', '-');
                    // As in the byte version, a range ending in a class keeps the start, "-" and
                    // the class.
                    b.classes |= cls.classes;
                }
                continue;
            }
            b.Add(lo, lo);
        }
        return AddUSet(b.Finish((mods_ & modI) != 0, negate, blank_, word_));
    }

    // Same rules as ClassItem, except that a byte from 0x80 on, escaped or not, is decoded as a
    // whole UTF-8 character.
    bool ClassItemU(char32_t& ch, USetBuilder& b) {
        unsigned char c = At(pos_++);
        if (c >= 0x80) {
            ch = DecodeFrom(pos_ - 1);
            return true;
        }
        if (c != '\\') {
            ch = c;
            return true;
        }
        if (pos_ >= Size()) Fail(TRegEngine::reClassTrailingBackslash);
        c = At(pos_++);
        if (uint8_t bit = ClassBit(c)) {
            b.classes |= bit;
            return false;
        }
        if (c == 'x') {
            ch = ParseHexValue(0x10FFFF);
            return true;
        }
        if (c >= 0x80) {
            ch = DecodeFrom(pos_ - 1);
            return true;
        }
        int s = SimpleEscape(c);
        ch = static_cast<char32_t>(s >= 0 ? s : c);
        return true;
    }

    void AddRangeU(USetBuilder& b, char32_t lo, char32_t hi) {
        if (mods_ & modR) {
            // The Russian alphabet: а-я and А-Я take ё and Ё in, а-Я means all 66.
            bool lower = lo == 0x430 && hi == 0x44F;
            bool upper = lo == 0x410 && hi == 0x42F;
            // Like the byte version, the reversed range from а to Я means both cases.
            bool both = lo == 0x430 && hi == 0x42F;
            if (lower || both) {
                b.Add(0x430, 0x44F);
                b.Add(0x451, 0x451);
            }
            if (upper || both) {
                b.Add(0x410, 0x42F);
                b.Add(0x401, 0x401);
            }
            if (lower || upper || both) return;
        }
        // Any other reversed range fails here too.
        if (hi < lo) Fail(TRegEngine::reInvalidRange);
        b.Add(lo, hi);
    }

    const std::string& e_;
    // Byte index of the next unread byte of e_.
    size_t pos_ = 0;
    int mods_;
    // Groups opened so far, which is also the number given to the latest group.
    int groups_ = 0;
    TRegEngine::Program& prog_;
    const CharTable& blank_;
    const CharTable& word_;
    const bool utf8_;
};

}  // namespace

// Fills the program's sets, UTF-8 sets, group count and back-reference flag as it parses; a
// CompileError leaves the parse unfinished and propagates to the caller.
SyntaxTree ParseExpression(const std::string& e, int mods, TRegEngine::Program& prog, const CharTable& blank,
                           const CharTable& word) {
    Parser parser(e, mods, prog, blank, word);
    SyntaxTree tree;
    tree.root = parser.ParseAll();
    tree.nodes = std::move(parser.nodes);
    return tree;
}

}  // namespace pelm::regengine
