#pragma once
// The HTML problem list and the pretty printer, through libtidy. The document's
// lines are given to tidy as UTF-8 whatever the document's model; the text is
// never changed. Tidy's positions (lines, and columns counted in characters
// with tabs at every eighth) are turned back into byte columns of the lines.
#include <cstdint>
#include <string>
#include <vector>

#include "core/check/CheckText.h"
#include "core/platform/Errors.h"

namespace pelm {

// Tidy could not read the document, or failed itself.
class ETidyError : public EError {
public:
    using EError::EError;
};

enum class TTidyLevel : uint8_t { Error, Warning, Access };

struct TTidyProblem {
    TTidyLevel level;
    int line;     // 1-based
    int column;   // 1-based byte column of the line
    std::string code;     // tidy's message key ("MISSING_ENDTAG_FOR")
    std::string message;  // UTF-8: ours in Russian, else tidy's English
};

// The tidy options users change most.
struct TTidyOptions {
    std::string doctype = "auto";  // auto, html5, omit, strict, loose
    int accessibility = 0;         // 0 (off) .. 3
    bool showWarnings = true;
};

struct TTidyReport {
    std::vector<TTidyProblem> problems;
    // More problems than MaxProblems were found; the first ones are listed.
    bool truncated = false;
    static constexpr size_t MaxProblems = 10000;
};

// Lists the problems of a page. php: the document is a PHP script, whose
// "<? … ?>" parts are blanked (line and column kept) before tidy reads it.
// Throws ETidyError when tidy cannot parse the document or fails.
TTidyReport CheckHtml(const std::vector<std::string>& lines, TTextModel model, bool php, const TTidyOptions& options);

// The page as tidy's pretty printer writes it (UTF-8, "\n" line ends).
// Throws ETidyError when tidy gives no output (errors it will not repair).
std::string FormatHtml(const std::vector<std::string>& lines, TTextModel model, const TTidyOptions& options);

// The text tidy reads: the lines as UTF-8 joined by "\n", with PHP parts blanked.
std::string TidyInput(const std::vector<std::string>& lines, TTextModel model, bool php);

// Our Russian text of a tidy message key with its arguments in tidy's order,
// or an empty string for a key we have no text of.
std::string RussianTidyMessage(const std::string& key, const std::vector<std::string>& args);
// Tidy's own English text of a message key, format marks included, or an
// empty string for a key tidy does not know.
std::string TidyEnglishFormat(const std::string& key);
// The keys that have a Russian text.
std::vector<std::string> RussianTidyKeys();

}  // namespace pelm
