// Filling replacement templates from a match, and replacing every match of a text.
#include "core/search/TRegEngine.h"

#include <algorithm>
#include <string>

namespace pelm {

// Copies each group's start and length into pairs in spans and leaves the expansion to
// FillTemplateFrom, which reads a start as one-based and treats a start below 1 as a group that
// did not take part.
std::string TRegEngine::FillTemplate(std::string_view t) const {
    if (!hasInput_) Raise(reNoInputString);
    int spans[2 * (kMaxGroup + 1)];
    for (int g = 0; g <= kMaxGroup; ++g) {
        spans[2 * g] = GroupStart(g);
        spans[2 * g + 1] = GroupLength(g);
    }
    return FillTemplateFrom(t, in_, spans, kMaxGroup + 1);
}

std::string TRegEngine::FillTemplateFrom(std::string_view t, std::string_view text, const int* spans, int count) {
    std::string out;
    out.reserve(t.size());
    size_t i = 0;
    auto group = [&](int n) {
        // Group numbers out of range and groups with no start append nothing, so "$7" with only
        // three groups simply vanishes from the output.
        if (n < 0 || n >= count || spans[2 * n] < 1) return;
        out.append(text.substr(static_cast<size_t>(spans[2 * n] - 1), static_cast<size_t>(spans[2 * n + 1])));
    };
    while (i < t.size()) {
        char c = t[i];
        // A backslash as the very last character fails this test and is copied as is.
        if (c == '\\' && i + 1 < t.size()) {
            // \0 to \9 are groups as $0 to $9 are, \n a line break and \t a tab;
            // before anything else a backslash makes the next character stand for
            // itself (\\ a backslash, \$ a dollar sign).
            const char d = t[i + 1];
            if (d >= '0' && d <= '9') group(d - '0');
            else if (d == 'n') out.push_back('\n');
            else if (d == 't') out.push_back('\t');
            else out.push_back(d);
            i += 2;
            continue;
        }
        if (c == '$' && i + 1 < t.size()) {
            char d = t[i + 1];
            if (d == '&') {
                group(0);
                i += 2;
                continue;
            }
            // All following digits form one number, so "$12" means group 12, not group 1 then "2".
            // Once n passes kMaxGroup it stops growing, which keeps a long digit run from
            // overflowing and turns it into an empty expansion.
            if (d >= '0' && d <= '9') {
                size_t j = i + 1;
                long long n = 0;
                while (j < t.size() && t[j] >= '0' && t[j] <= '9') {
                    if (n <= kMaxGroup) n = n * 10 + (t[j] - '0');
                    ++j;
                }
                group(n <= kMaxGroup ? static_cast<int>(n) : -1);
                i = j;
                continue;
            }
            if (d == '{') {
                size_t close = t.find('}', i + 2);
                // Empty braces, an unclosed brace or a non-numeric name such as "${x}" fall
                // through, so the dollar sign is copied literally.
                if (close != std::string_view::npos && close > i + 2) {
                    std::string_view inner = t.substr(i + 2, close - i - 2);
                    if (inner == "&") {
                        group(0);
                        i = close + 1;
                        continue;
                    }
                    if (std::all_of(inner.begin(), inner.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
                        long long n = 0;
                        for (char ch : inner)
                            if (n <= kMaxGroup) n = n * 10 + (ch - '0');
                        group(n <= kMaxGroup ? static_cast<int>(n) : -1);
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

// With no match the text comes back unchanged; otherwise each match is replaced by the filled
// template, and the text between matches is copied from last to the match start.
std::string TRegEngine::ReplaceMatches(std::string_view text, std::string_view tmpl) {
    if (!RunOn(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t last = 0;
    do {
        size_t start = static_cast<size_t>(groups_[0]);
        out.append(in_.substr(last, start - last));
        out += FillTemplate(tmpl);
        last = static_cast<size_t>(groups_[1]);
    } while (RunNext());
    // The text after the final match.
    out.append(in_.substr(last));
    return out;
}

}  // namespace pelm
