// The main window's search: what the dialogs remember, the find and replace
// dialogs, the run through the editor's search-replace loop and the replace
// prompt placed beside each match.
#include "gui/app/TSearchController.h"

#include <QComboBox>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>

#include "gui/app/GuiText.h"
#include "gui/dialogs/TConfirmReplaceDialog.h"
#include "gui/dialogs/TReplaceProgress.h"
#include "gui/dialogs/TSearchPrompts.h"
#include "gui/dialogs/TTextReplaceDialog.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

namespace {

// Destroys the replace prompt when a search run ends, however it ends.
struct ConfirmDialogCleanup {
    ~ConfirmDialogCleanup() { delete ConfirmReplaceDialog.data(); }
};

}  // namespace

TSearchPrompts& TSearchController::searchPrompts() {
    static TQtSearchPrompts qtPrompts;
    return searchPrompts_ ? *searchPrompts_ : qtPrompts;
}

void TSearchController::ShowSearchDialog(bool replace) {
    TSearchPrompts& prompts = searchPrompts();
    std::unique_ptr<TTextSearchDialog> dialog;
    TTextReplaceDialog* replaceDialog = nullptr;
    if (replace) {
        auto d = std::make_unique<TTextReplaceDialog>(window_);
        replaceDialog = d.get();
        dialog = std::move(d);
    } else {
        dialog = std::make_unique<TTextSearchDialog>(window_);
    }
    QObject::connect(dialog.get(), &TTextSearchDialog::helpRequested, [this] {
        if (OnHelp) OnHelp();
    });

    TSearchState& s = searchState_;
    dialog->SetSearchBackwards(s.LastBackwards);
    dialog->SetSearchCaseSensitive(s.LastMatchCase);
    dialog->SetSearchFromCursor(s.LastFromCaret);
    dialog->SetSearchInSelection(s.LastSelectionOnly);
    dialog->SetSearchText(s.LastSearchText);
    dialog->SetSearchTextHistory(s.SearchHistory);
    if (replaceDialog) {
        replaceDialog->SetReplaceText(s.LastReplaceText);
        replaceDialog->SetReplaceTextHistory(s.ReplaceHistory);
    }
    dialog->SetSearchWholeWords(s.LastWholeWords);
    // The regular-expression box is left unchecked: it always opens so.

    if (!prompts.ExecuteSearchDialog(*dialog)) return;

    s.LastBackwards = dialog->SearchBackwards();
    s.LastMatchCase = dialog->SearchCaseSensitive();
    s.LastFromCaret = dialog->SearchFromCursor();
    s.LastSelectionOnly = dialog->SearchInSelection();
    s.LastWholeWords = dialog->SearchWholeWords();
    s.LastRegex = dialog->SearchRegularExpression();
    s.LastSearchText = dialog->SearchText();
    searchText_ = dialog->cbSearchText->currentText();
    s.SearchHistory = dialog->SearchTextHistory();
    if (replaceDialog) {
        s.LastReplaceText = replaceDialog->ReplaceText();
        replaceText_ = replaceDialog->cbReplaceText->currentText();
        s.ReplaceHistory = replaceDialog->ReplaceTextHistory();
    }
    continueFromCaret_ = s.LastFromCaret;
    if (!s.LastSearchText.empty()) {
        RunSearch(replace, s.LastBackwards);
        // Later find-next searches go on from the caret.
        continueFromCaret_ = true;
    }
}

void TSearchController::RunSearch(bool replace, bool backwards) {
    ConfirmDialogCleanup cleanup;
    TSearchPrompts& prompts = searchPrompts();
    const TSearchState& s = searchState_;
    TSearchOptions options = 0;
    if (replace) options |= soReplace | soReplaceAll | soPrompt;
    if (backwards) options |= soBackwards;
    if (s.LastMatchCase) options |= soMatchCase;
    if (!continueFromCaret_) options |= soEntireScope;
    if (s.LastSelectionOnly) options |= soSelectedOnly;
    if (s.LastWholeWords) options |= soWholeWord;

    TCustomCodeEdit& editor = editor_.Model();
    // The engines read the document's characters; the texts go in its model.
    const bool utf8 = !editor.CharModel().SingleByte();
    const SearchCharModel model = utf8 ? SearchCharModel::Utf8 : SearchCharModel::Cp1251;
    CodeEditSearch.SetCharModel(model);
    CodeEditRegexSearch.SetCharModel(model);
    if (s.LastRegex) editor.SetSearchEngine(&CodeEditRegexSearch);
    else editor.SetSearchEngine(&CodeEditSearch);
    const QString searchText = searchText_.isEmpty() ? FromCp1251(s.LastSearchText) : searchText_;
    const QString replaceText = replaceText_.isEmpty() ? FromCp1251(s.LastReplaceText) : replaceText_;
    const std::string pattern = utf8 ? searchText.toStdString() : s.LastSearchText;
    const std::string replacement = utf8 ? replaceText.toStdString() : s.LastReplaceText;
    editor.OnReplaceText = [this](const std::string& search, const std::string& replacement, int line, int column,
                                  TCodeReplaceAction& action) {
        snEditorReplaceText(search, replacement, line, column, action);
    };

    // A long replace-all shows its progress and can be called off; the
    // progress window lives as long as this run.
    TReplaceProgress progress(window_);
    editor.OnReplaceProgress = [&progress](int done, int total) { return progress.Report(done, total); };
    struct ProgressDetach {
        TCustomCodeEdit& e;
        ~ProgressDetach() { e.OnReplaceProgress = nullptr; }
    } detach{editor};

    tally_ = ReplaceTally{};
    const int found = editor.FindAndReplace(pattern, replacement, options);
    auto tell = [this](const QString& text) {
        if (OnStatusMessage) OnStatusMessage(text);
    };
    if (editor.ReplaceCancelled()) {
        // Called off: the document is as it was, and nothing is to be said.
    } else if (found == 0) {
        prompts.Beep();
        // Nothing found: the selection collapses at its end in the direction of the search.
        TBufferCoord at = backwards ? editor.SelBeginPos() : editor.SelEndPos();
        editor.SetCaretPos(at);
        if (!s.LastSearchText.empty())
            tell(QStringLiteral("Не найдено: «%1»").arg(utf8 ? searchText : FromCp1251(s.LastSearchText)));
    } else if (replace) {
        // Every match found was prompted for until "Все"; that answer replaced
        // its match and every one found after it.
        const int replaced = tally_.replaced + (tally_.promptsBeforeAll >= 0 ? found - tally_.promptsBeforeAll : 0);
        tell(QStringLiteral("Заменено: %1").arg(replaced));
    }
}

void TSearchController::snEditorReplaceText(const std::string& ASearch, const std::string& AReplace, int Line, int Column,
                                  TCodeReplaceAction& Action) {
    ++tally_.prompts;
    if (ASearch == AReplace) {
        Action = raSkip;
        return;
    }
    TSearchPrompts& prompts = searchPrompts();
    TCustomCodeEdit& editor = editor_.Model();
    const auto [x, y] = editor.CellToPixels(editor.TextToRowPos(TBufferCoord{Column, Line}));
    const QPoint match = editor_.viewport()->mapToGlobal(QPoint(x, y));
    const QRect area(window_->mapToGlobal(QPoint(0, 0)), window_->size());

    if (!ConfirmReplaceDialog) ConfirmReplaceDialog = new TConfirmReplaceDialog();
    const QRect outer = window_->frameGeometry(), inner = window_->geometry();
    ConfirmReplaceDialog->SetDecorationHint(QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                                     outer.right() - inner.right(), outer.bottom() - inner.bottom()));
    ConfirmReplaceDialog->PlaceNear(area, match.x(), match.y(), match.y() + editor.RowPixelHeight(),
                                    FromDocument(ASearch, editor));
    Action = prompts.ExecuteConfirmDialog(*ConfirmReplaceDialog);
    if (Action == raReplace) ++tally_.replaced;
    else if (Action == raReplaceAll) tally_.promptsBeforeAll = tally_.prompts - 1;
}

}  // namespace pelm
