/*
 * Expands a compact abbreviation into indented markup text. Parser reads the string into a tree of
 * Node (elements and parenthesized groups, each with a repeat count) and keeps only the first
 * error with its position. Emitter walks the tree, repeating nodes, filling '$' numbers and adding
 * default attributes through the option callbacks, and builds the output line by line while
 * recording stops where text is still to be typed. ExpandAbbreviation runs the two in order and
 * returns either the text and stops or an error; AbbreviationStart and IsBareName judge
 * abbreviations within editor text.
 */
#include "core/markup/Abbreviation.h"

#include <optional>

#include "core/markup/MarkupText.h"

namespace pelm {

namespace {

// A group has no name and keeps its items in children; text is set whenever braces were given,
// even "{}", and count stays 1 unless a '*' followed.
struct Node {
    bool group = false;
    std::string name;
    std::string id;
    std::vector<std::string> classes;
    std::vector<std::pair<std::string, std::optional<std::string>>> attrs;
    std::optional<std::string> text;
    int count = 1;
    std::vector<Node> children;
};

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// A name, id or class goes on over these.
bool IsWordChar(unsigned char c) { return IsLetter(c) || IsDigit(c) || c == '-' || c == '_' || c == ':' || c == '$' || c >= 0x80; }

// Items are joined by '>' (child), '+' (sibling) and '^' (up one level per caret), and a group's
// sequence ends at ')'; an item is a parenthesized sequence or an element, optionally followed by
// '*' and a count.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    bool Parse(std::vector<Node>& roots) {
        if (s_.empty()) return fail(TAbbreviationError::Empty);
        return sequence(roots, false);
    }
    TAbbreviationError Error() const { return error_; }
    size_t ErrorPos() const { return errorPos_; }

private:
    // Only the first failure is kept, with the position where it was found, because callers unwind
    // through several failing returns.
    bool fail(TAbbreviationError e) {
        if (error_ == TAbbreviationError::None) {
            error_ = e;
            errorPos_ = i_;
        }
        return false;
    }
    bool atEnd() const { return i_ >= s_.size(); }
    unsigned char ch() const { return atEnd() ? 0 : static_cast<unsigned char>(s_[i_]); }

    // Each pointer on stack is an ancestor of container, so pushing into container never moves the
    // vectors they point to. Carets beyond the top level are ignored: "a>b^^^c" puts c at the
    // root. A '>' after a group descends into the group's last element, so "(a+b)>c" makes c a
    // child of b.
    bool sequence(std::vector<Node>& out, bool inGroup) {
        std::vector<std::vector<Node>*> stack;  // the containers above the current one
        std::vector<Node>* container = &out;
        for (;;) {
            Node n;
            if (!item(n)) return false;
            container->push_back(std::move(n));
            Node* last = &container->back();
            if (atEnd()) return inGroup ? fail(TAbbreviationError::Unclosed) : true;
            switch (ch()) {
                case '>':
                    ++i_;
                    // Inside a group: into its last element.
                    while (last->group && !last->children.empty()) last = &last->children.back();
                    stack.push_back(container);
                    container = &last->children;
                    break;
                case '+': ++i_; break;
                case '^':
                    while (ch() == '^') {
                        ++i_;
                        if (!stack.empty()) {
                            container = stack.back();
                            stack.pop_back();
                        }
                    }
                    break;
                case ')':
                    if (!inGroup) return fail(TAbbreviationError::UnmatchedParen);
                    ++i_;
                    return true;
                default: return fail(TAbbreviationError::Unexpected);
            }
        }
    }

    bool item(Node& n) {
        if (ch() == '(') {
            ++i_;
            n.group = true;
            if (!sequence(n.children, true)) return false;
        } else if (!element(n)) {
            return false;
        }
        if (ch() == '*') {
            ++i_;
            return count(n.count);
        }
        return true;
    }

    bool word(std::string& out) {
        const size_t from = i_;
        while (!atEnd() && IsWordChar(ch())) ++i_;
        out.assign(s_.substr(from, i_ - from));
        return !out.empty() || fail(TAbbreviationError::MissingName);
    }

    // The name is read only when the item starts with a letter, so ".x" or "#y" leave it empty for
    // the Emitter to imply. A repeated '#' overwrites the id, and braces do not nest: "p{a{b}c}"
    // takes "a{b" as text and leaves "c}" to fail as Unexpected.
    bool element(Node& n) {
        const size_t from = i_;
        if (IsLetter(ch())) word(n.name);
        for (;;) {
            const unsigned char c = ch();
            if (c == '#') {
                ++i_;
                if (!word(n.id)) return false;
            } else if (c == '.') {
                ++i_;
                std::string cls;
                if (!word(cls)) return false;
                n.classes.push_back(std::move(cls));
            } else if (c == '[') {
                ++i_;
                if (!attributes(n)) return false;
            } else if (c == '{') {
                const size_t close = s_.find('}', i_ + 1);
                if (close == std::string_view::npos) return fail(TAbbreviationError::Unclosed);
                n.text = std::string(s_.substr(i_ + 1, close - i_ - 1));
                i_ = close + 1;
            } else {
                break;
            }
        }
        // Nothing consumed: MissingName when an operator or the end follows, as in "a+" or "a>>b",
        // otherwise Unexpected, as in "1a".
        if (i_ > from) return true;
        const bool operatorHere = atEnd() || c_in(ch(), ">+^*)");
        return fail(operatorHere ? TAbbreviationError::MissingName : TAbbreviationError::Unexpected);
    }
    static bool c_in(unsigned char c, const char* set) {
        for (; *set; ++set)
            if (c == static_cast<unsigned char>(*set)) return true;
        return false;
    }

    // Example: "[href=x title='a b' disabled]" gives href "x", title "a b" and disabled with no
    // value, while "a=" gives an empty value; a quoted value runs to the next same quote.
    bool attributes(Node& n) {
        for (;;) {
            while (IsBlank(ch())) ++i_;
            if (atEnd()) return fail(TAbbreviationError::Unclosed);
            if (ch() == ']') {
                ++i_;
                return true;
            }
            const size_t from = i_;
            while (!atEnd() && !IsBlank(ch()) && !c_in(ch(), "=]\"'")) ++i_;
            if (i_ == from) return fail(TAbbreviationError::Unexpected);
            std::string name(s_.substr(from, i_ - from));
            std::optional<std::string> value;
            if (ch() == '=') {
                ++i_;
                const unsigned char q = ch();
                if (q == '"' || q == '\'') {
                    const size_t close = s_.find(static_cast<char>(q), i_ + 1);
                    if (close == std::string_view::npos) return fail(TAbbreviationError::Unclosed);
                    value = std::string(s_.substr(i_ + 1, close - i_ - 1));
                    i_ = close + 1;
                } else {
                    const size_t v = i_;
                    while (!atEnd() && !IsBlank(ch()) && ch() != ']') ++i_;
                    value = std::string(s_.substr(v, i_ - v));
                }
            }
            n.attrs.emplace_back(std::move(name), std::move(value));
        }
    }

    // Digits stop adding once the value passes kAbbreviationMaxCount, so it stays below ten times
    // that limit plus ten and later digits are only skipped. No digits, zero or a too large count
    // fail as BadCount at the first digit's position, e.g. "li*0" at 3.
    bool count(int& out) {
        const size_t from = i_;
        long long v = 0;
        while (IsDigit(ch()) && v <= kAbbreviationMaxCount) v = v * 10 + (s_[i_++] - '0');
        while (IsDigit(ch())) ++i_;
        if (i_ == from || v < 1 || v > kAbbreviationMaxCount) {
            i_ = from;
            return fail(TAbbreviationError::BadCount);
        }
        out = static_cast<int>(v);
        return true;
    }

    std::string_view s_;
    size_t i_ = 0;
    TAbbreviationError error_ = TAbbreviationError::None;
    size_t errorPos_ = 0;
};

// "$" runs become the number, padded to the run's length.
std::string Numbered(std::string_view s, int number) {
    // Each run of '$' becomes the number padded with zeros to the run's length: with 3, "item$$"
    // becomes "item03", and 123 in "x$" gives "x123".
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] != '$') {
            out += s[i++];
            continue;
        }
        size_t run = 0;
        while (i < s.size() && s[i] == '$') ++i, ++run;
        std::string digits = std::to_string(number);
        if (digits.size() < run) digits.insert(0, run - digits.size(), '0');
        out += digits;
    }
    return out;
}

// Picks the name for an element written without one from its parent's emitted name: ".x" under
// "ul" becomes "li", and at the root, where parent is empty, "div".
std::string ImpliedName(std::string_view parent) {
    static const char* const inlineParents[] = {"a", "abbr", "b", "bdi", "bdo", "cite", "code", "em", "i", "kbd", "label",
                                                "mark", "q", "s", "samp", "small", "span", "strong", "sub", "sup", "time",
                                                "u", "var"};
    if (SameName(parent, "ul") || SameName(parent, "ol") || SameName(parent, "menu")) return "li";
    for (const char* t : {"table", "tbody", "thead", "tfoot"})
        if (SameName(parent, t)) return "tr";
    if (SameName(parent, "tr")) return "td";
    if (SameName(parent, "select") || SameName(parent, "optgroup") || SameName(parent, "datalist")) return "option";
    for (const char* t : inlineParents)
        if (SameName(parent, t)) return "span";
    return "div";
}

// The first element goes on the initial line with no indent; every later line starts with
// LineIndent plus IndentUnit once per depth, and Finish joins the lines with '\n'.
class Emitter {
public:
    Emitter(const TAbbreviationOptions& o, TAbbreviationResult& r) : o_(o), r_(r) { lines_.emplace_back(); }

    // A repeated node numbers its copies from 1 to count; a node with count 1 passes on the number
    // it got, so the children of one copy of "li*3" see that copy's number.
    bool List(const std::vector<Node>& nodes, int depth, const std::string& parent, int number) {
        for (const Node& n : nodes)
            for (int k = 1; k <= n.count; ++k) {
                const int num = n.count > 1 ? k : number;
                if (n.group) {
                    if (!List(n.children, depth, parent, num)) return false;
                } else if (!element(n, depth, parent, num)) {
                    return false;
                }
            }
        return true;
    }

    void Finish() {
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (i) r_.Text += '\n';
            r_.Text += lines_[i];
        }
    }

private:
    std::string& line() { return lines_.back(); }
    void newLine(int depth) {
        if (!started_) {
            started_ = true;
            return;
        }
        std::string indent = o_.LineIndent;
        for (int d = 0; d < depth; ++d) indent += o_.IndentUnit;
        lines_.push_back(std::move(indent));
    }
    // Records the index of the current line and the byte column at its end.
    void stop() { r_.Stops.emplace_back(static_cast<int>(lines_.size()) - 1, static_cast<int>(line().size())); }
    // A value-less attribute is written bare only when IsBoolean accepts its name; otherwise it
    // gets an empty value with a stop between the quotes.
    void attribute(const std::string& name, const std::optional<std::string>& value) {
        line() += ' ';
        line() += name;
        if (!value && o_.IsBoolean && o_.IsBoolean(name)) return;
        line() += "=\"";
        const std::string v = value ? *value : std::string();
        if (v.empty()) stop();
        line() += v;
        line() += '"';
    }

    // Counting comes before writing, so TooLarge stops at the first element past
    // kAbbreviationMaxElements. Defaults are added only for attributes not already written,
    // compared with SameName, and a void element ends after its open tag, dropping any text and
    // children. With empty LineIndent and a two-space IndentUnit, "ul>li*2" gives "<ul>", "
    // <li></li>" twice and "</ul>", with stops at (1, 6) and (2, 6).
    bool element(const Node& n, int depth, const std::string& parent, int number) {
        if (++r_.Elements > kAbbreviationMaxElements) {
            r_.Error = TAbbreviationError::TooLarge;
            return false;
        }
        std::string name = n.name.empty() ? InCase(ImpliedName(parent), o_.UpperCaseImplied) : Numbered(n.name, number);
        newLine(depth);
        line() += '<';
        line() += name;
        std::vector<std::string> given;
        if (!n.id.empty()) {
            attribute("id", Numbered(n.id, number));
            given.push_back("id");
        }
        if (!n.classes.empty()) {
            std::string cls;
            for (const std::string& c : n.classes) {
                if (!cls.empty()) cls += ' ';
                cls += Numbered(c, number);
            }
            attribute("class", cls);
            given.push_back("class");
        }
        for (const auto& [attr, value] : n.attrs) {
            attribute(attr, value ? std::optional<std::string>(Numbered(*value, number)) : std::nullopt);
            given.push_back(attr);
        }
        if (o_.Defaults)
            for (const auto& [attr, value] : o_.Defaults(name)) {
                bool have = false;
                for (const std::string& g : given) have = have || SameName(g, attr);
                if (!have) attribute(attr, value);
            }
        line() += '>';
        if (o_.IsVoid && o_.IsVoid(name)) return true;
        if (n.text) line() += Numbered(*n.text, number);
        if (!n.children.empty()) {
            if (!List(n.children, depth + 1, name, number)) return false;
            newLine(depth);
        } else if (!n.text) {
            stop();
        }
        line() += "</";
        line() += name;
        line() += '>';
        return true;
    }

    const TAbbreviationOptions& o_;
    TAbbreviationResult& r_;
    std::vector<std::string> lines_;
    bool started_ = false;
};

}  // namespace

TAbbreviationResult ExpandAbbreviation(std::string_view abbreviation, const TAbbreviationOptions& options) {
    TAbbreviationResult r;
    std::vector<Node> roots;
    Parser parser(abbreviation);
    if (!parser.Parse(roots)) {
        r.Error = parser.Error();
        r.ErrorPos = parser.ErrorPos();
        return r;
    }
    Emitter emitter(options, r);
    // A failed expansion clears the partial text and stops but keeps Error and the Elements count.
    if (!emitter.List(roots, 0, std::string(), 1)) {
        r.Text.clear();
        r.Stops.clear();
        return r;
    }
    emitter.Finish();
    return r;
}

// Walks back from the end of text towards from over the characters an abbreviation may hold;
// everything between a '}' and its '{' or a ']' and its '[' is taken whole, blanks included. "x
// ul>li{a b}" gives 2, and an unmatched closing brace or bracket gives text.size().
size_t AbbreviationStart(std::string_view text, size_t from) {
    auto allowed = [](unsigned char c) {
        return IsWordChar(c) || c == '#' || c == '.' || c == '>' || c == '+' || c == '^' || c == '*' || c == '(' ||
               c == ')' || c == '!' || c == '@';
    };
    size_t i = text.size();
    int braces = 0, brackets = 0;
    while (i > from) {
        const unsigned char c = static_cast<unsigned char>(text[i - 1]);
        if (braces) {
            braces += c == '}' ? 1 : c == '{' ? -1 : 0;
        } else if (brackets) {
            brackets += c == ']' ? 1 : c == '[' ? -1 : 0;
        } else if (c == '}') {
            ++braces;
        } else if (c == ']') {
            ++brackets;
        } else if (!allowed(c)) {
            break;
        }
        --i;
    }
    return braces || brackets ? text.size() : i;
}

// True for a letter followed only by letters, digits, '-' and ':', such as "h1"; "div.a" and the
// empty string are false.
bool IsBareName(std::string_view abbreviation) {
    if (abbreviation.empty() || !IsLetter(static_cast<unsigned char>(abbreviation[0]))) return false;
    for (unsigned char c : abbreviation)
        if (!IsLetter(c) && !IsDigit(c) && c != '-' && c != ':') return false;
    return true;
}

}  // namespace pelm
