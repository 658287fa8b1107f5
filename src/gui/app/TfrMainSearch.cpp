// The main window's search commands, forwarded to its search controller.
#include "gui/app/Commands.h"
#include "gui/app/TCaretController.h"
#include "gui/app/TSearchController.h"
#include "gui/app/TfrMain.h"

namespace pelm {

// Each command goes through run, as the menu items' other handlers do; Find and Replace open the
// same controller dialog, differing only in the replace flag.
void TfrMain::pnkSearchFindClick() {
    run([&] { ShowSearchDialog(false); });
}

void TfrMain::pnkSearchReplaceClick() {
    run([&] { ShowSearchDialog(true); });
}

// F3 and Shift+F3 repeat the search without replacing; the second argument picks the direction,
// true meaning backwards.
void TfrMain::pnkSearchFindNextClick() {
    run([&] { RunSearch(false, false); });
}

void TfrMain::pnkSearchFindBackClick() {
    run([&] { RunSearch(false, true); });
}

void TfrMain::pnkSearchGoToLineClick() {
    run([&] { caret_->pnkSearchGoToLineClick(); });
}

// These forwarders hand every call straight to search_, which keeps the search state, so the
// window holds none of its own.
void TfrMain::ShowSearchDialog(bool replace) { search_->ShowSearchDialog(replace); }

void TfrMain::RunSearch(bool replace, bool backwards) { search_->RunSearch(replace, backwards); }

void TfrMain::snEditorReplaceText(const std::string& ASearch, const std::string& AReplace, int Line, int Column,
                                  TCodeReplaceAction& Action) {
    search_->snEditorReplaceText(ASearch, AReplace, Line, Column, Action);
}

void TfrMain::SetSearchPrompts(TSearchPrompts* prompts) { search_->SetSearchPrompts(prompts); }

const TSearchState& TfrMain::SearchState() const { return search_->SearchState(); }

bool TfrMain::ContinueFromCaret() const { return search_->ContinueFromCaret(); }

}  // namespace pelm
