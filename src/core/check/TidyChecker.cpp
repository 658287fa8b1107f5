/*
 * Runs libtidy over a document held as lines in some text model, either to list its problems or to
 * pretty-print it. TidyInput joins the lines into one UTF-8 string, blanking NULs and, for PHP,
 * the script parts so that positions stay put. TidyRun owns one tidy document, sets the options
 * shared by both uses and turns tidy's messages into TTidyProblem entries through its message
 * callback. CheckHtml parses, repairs and runs diagnostics, then maps tidy's character columns
 * back to byte columns of the original lines; FormatHtml parses, repairs and saves into a buffer.
 */
#include "core/check/TidyChecker.h"

#include <algorithm>
#include <climits>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

namespace pelm {

namespace {

// Tab width for tidy's column count; CheckHtml passes the same width to ByteColumnOfCharColumn so
// both sides expand tabs alike.
constexpr int kTabSize = 8;

// Blanks every character of the "<? … ?>" parts of a UTF-8 text with one
// space, line breaks kept, so that tidy's lines and character columns stay
// those of the document.
std::string BlankPhp(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inPhp = false;
    for (size_t i = 0; i < text.size();) {
        if (!inPhp && text.compare(i, 2, "<?") == 0) inPhp = true;
        if (!inPhp) {
            out += text[i++];
            continue;
        }
        // The closing "?>" is matched before any decoding, so it always gives exactly two blanks.
        // Example: "a<?=x?>b" becomes "a", four blanks for "<?=x", two for "?>", then "b": eight
        // characters in and eight out.
        if (text.compare(i, 2, "?>") == 0) {
            out += "  ";
            i += 2;
            inPhp = false;
            continue;
        }
        // One blank per character, not per byte, so a multi-byte character inside PHP shortens the
        // byte length but keeps the character columns tidy counts.
        const TTextChar c = CharAt(text, i, TTextModel::Utf8);
        out += text[i] == '\n' ? '\n' : ' ';
        i += static_cast<size_t>(c.bytes);
    }
    return out;
}

// One tidy document with the options every run uses.
class TidyRun {
public:
    // Registers this object as the document's app data so the static callback can find it, which
    // is why copying is deleted. An unknown doctype name releases the document and throws.
    explicit TidyRun(const TTidyOptions& options) : doc_(tidyCreate()), showWarnings_(options.showWarnings) {
        if (!doc_) throw ETidyError("Не удалось запустить tidy");
        tidySetAppData(doc_, this);
        tidySetMessageCallback(doc_, &TidyRun::onMessage);
        tidySetCharEncoding(doc_, "utf8");
        tidyOptSetInt(doc_, TidyTabSize, kTabSize);
        tidyOptSetBool(doc_, TidyShowWarnings, options.showWarnings ? yes : no);
        // The error count tidy shows is set far above TTidyReport::MaxProblems, so the cap that
        // takes effect is the one in take.
        tidyOptSetInt(doc_, TidyShowErrors, 1000000);
        tidyOptSetInt(doc_, TidyAccessibilityCheckLevel, static_cast<ulong>(options.accessibility));
        tidyOptSetBool(doc_, TidyQuiet, yes);
        tidyOptSetBool(doc_, TidyMark, no);
        tidyOptSetInt(doc_, TidyWrapLen, 0);
        if (!options.doctype.empty() && !tidyOptSetValue(doc_, TidyDoctype, options.doctype.c_str())) {
            // The destructor does not run for a constructor that throws.
            tidyRelease(doc_);
            throw ETidyError("Неизвестный тип документа для tidy: " + options.doctype);
        }
        tidyBufInit(&errors_);
        tidySetErrorBuffer(doc_, &errors_);
    }
    ~TidyRun() {
        tidyBufFree(&errors_);
        tidyRelease(doc_);
    }
    TidyRun(const TidyRun&) = delete;
    TidyRun& operator=(const TidyRun&) = delete;

    TidyDoc Doc() const { return doc_; }

    // Parses the text; throws on a document tidy cannot read.
    int Parse(const std::string& text) {
        // A fatal or bad-document report reaches only the callback's flag, so both rc and fatal_
        // are checked; the last such message text is added to the exception.
        const int rc = tidyParseString(doc_, text.c_str());
        if (rc < 0 || fatal_)
            throw ETidyError("Tidy не смог разобрать документ" + (fatalText_.empty() ? std::string() : ": " + fatalText_));
        return rc;
    }

    std::vector<TTidyProblem> problems;
    bool truncated = false;

private:
    // Finds the TidyRun through the document's app data. Returning no tells tidy not to output the
    // message itself; the problem list holds it instead.
    static Bool TIDY_CALL onMessage(TidyMessage message) {
        auto* self = static_cast<TidyRun*>(tidyGetAppData(tidyGetMessageDoc(message)));
        self->take(message);
        return no;
    }

    // Fatal and bad-document levels only set the flag Parse checks. Errors and access reports are
    // kept, warnings only when showWarnings_ is on, and every other level is dropped.
    void take(TidyMessage m) {
        const TidyReportLevel level = tidyGetMessageLevel(m);
        if (level == TidyBadDocument || level == TidyFatal) {
            fatal_ = true;
            if (const char* text = tidyGetMessageDefault(m)) fatalText_ = text;
            return;
        }
        TTidyLevel ours;
        if (level == TidyError) ours = TTidyLevel::Error;
        else if (level == TidyWarning && showWarnings_) ours = TTidyLevel::Warning;
        else if (level == TidyAccess) ours = TTidyLevel::Access;
        else return;  // information, configuration and summary texts
        const int line = tidyGetMessageLine(m);
        // A message with no line (0 or less) cannot be placed in the text and is dropped.
        if (line <= 0) return;
        // From MaxProblems entries on, a further problem only sets truncated, so the list keeps
        // the first ones found.
        if (problems.size() >= TTidyReport::MaxProblems) {
            truncated = true;
            return;
        }
        TTidyProblem p{ours, line, tidyGetMessageColumn(m), tidyGetMessageKey(m) ? tidyGetMessageKey(m) : "", {}};
        // Arguments become strings in tidy's order; an unknown type still adds an empty entry, so
        // later arguments keep their places for the %s marks of RussianTidyMessage.
        std::vector<std::string> args;
        TidyIterator it = tidyGetMessageArguments(m);
        while (it) {
            TidyMessageArgument a = tidyGetNextMessageArgument(m, &it);
            switch (tidyGetArgType(m, &a)) {
                case tidyFormatType_STRING: {
                    const char* s = tidyGetArgValueString(m, &a);
                    args.emplace_back(s ? s : "");
                    break;
                }
                case tidyFormatType_INT: args.push_back(std::to_string(tidyGetArgValueInt(m, &a))); break;
                case tidyFormatType_UINT: args.push_back(std::to_string(tidyGetArgValueUInt(m, &a))); break;
                case tidyFormatType_DOUBLE: args.push_back(std::to_string(tidyGetArgValueDouble(m, &a))); break;
                default: args.emplace_back(); break;
            }
        }
        // An empty result (no Russian text, or one needing more arguments than given) falls back
        // to tidy's English text, then to the bare key.
        p.message = RussianTidyMessage(p.code, args);
        if (p.message.empty()) {
            const char* english = tidyGetMessageDefault(m);
            p.message = english ? english : p.code;
        }
        problems.push_back(std::move(p));
    }

    TidyDoc doc_;
    bool showWarnings_;
    TidyBuffer errors_{};
    bool fatal_ = false;
    std::string fatalText_;
};

}  // namespace

std::string TidyInput(const std::vector<std::string>& lines, TTextModel model, bool php) {
    std::string text;
    size_t size = 0;
    for (const std::string& l : lines) size += l.size() + 1;
    text.reserve(size);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += TextToUtf8(lines[i], model);
    }
    // A NUL would end tidy's string early: it becomes a blank.
    for (char& c : text)
        if (c == '\0') c = ' ';
    // PHP blanking runs after the conversion because BlankPhp decodes the text as UTF-8.
    return php ? BlankPhp(text) : text;
}

TTidyReport CheckHtml(const std::vector<std::string>& lines, TTextModel model, bool php, const TTidyOptions& options) {
    TidyRun run(options);
    run.Parse(TidyInput(lines, model, php));
    // The repair pass finds the problems of the tree (unclosed elements,
    // missing title); the diagnostics add the document-wide ones.
    tidyCleanAndRepair(run.Doc());
    tidyRunDiagnostics(run.Doc());
    TTidyReport report;
    report.truncated = run.truncated;
    report.problems = std::move(run.problems);
    for (TTidyProblem& p : report.problems) {
        if (p.line > static_cast<int>(lines.size())) {
            // Past the end (a problem found at the end of the file).
            p.line = std::max(1, static_cast<int>(lines.size()));
            p.column = static_cast<int>(lines.empty() ? 0 : lines.back().size()) + 1;
            continue;
        }
        // Tidy's column counts characters with tabs expanded; it becomes a byte column of the
        // original line, and a column below 1 is taken as 1.
        p.column = ByteColumnOfCharColumn(lines[static_cast<size_t>(p.line - 1)], std::max(p.column, 1), model,
                                          kTabSize);
    }
    return report;
}

// A key tidy does not know yields UINT_MAX here and gives an empty string.
std::string TidyEnglishFormat(const std::string& key) {
    const uint code = tidyErrorCodeFromKey(key.c_str());
    if (code == UINT_MAX) return {};
    const char* text = tidyDefaultString(code);
    return text ? text : "";
}

std::string FormatHtml(const std::vector<std::string>& lines, TTextModel model, const TTidyOptions& options) {
    TidyRun run(options);
    // Same options as CheckHtml plus automatic indenting and LF line ends; this path never blanks
    // PHP parts.
    tidyOptSetValue(run.Doc(), TidyIndentContent, "auto");
    tidyOptSetValue(run.Doc(), TidyNewline, "LF");
    run.Parse(TidyInput(lines, model, false));
    if (tidyCleanAndRepair(run.Doc()) < 0) throw ETidyError("Tidy не смог исправить документ");
    TidyBuffer out;
    tidyBufInit(&out);
    const int rc = tidySaveBuffer(run.Doc(), &out);
    std::string text;
    // The output is copied before its buffer is freed; an empty result counts as failure just like
    // a negative rc.
    if (out.bp) text.assign(reinterpret_cast<const char*>(out.bp), out.size);
    tidyBufFree(&out);
    if (rc < 0 || text.empty())
        throw ETidyError("Tidy не записал документ: в нём есть ошибки, которые tidy не исправляет");
    return text;
}

}  // namespace pelm
