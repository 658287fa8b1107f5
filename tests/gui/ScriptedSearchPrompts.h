#pragma once
// The search dialogs and the replace prompt answered by the test: dialog
// scripts fill the dialog and say whether it closes with OK, the replace
// prompts take their answers from a queue, and every prompt, its place and
// every beep are recorded.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRect>
#include <QStringList>
#include <deque>
#include <functional>
#include <string>

#include "gui/dialogs/TConfirmReplaceDialog.h"
#include "gui/dialogs/TSearchPrompts.h"
#include "gui/dialogs/TTextReplaceDialog.h"

namespace pelm::test {

class ScriptedSearchPrompts : public TSearchPrompts {
public:
    std::deque<std::function<bool(TTextSearchDialog&)>> dialogs;
    std::deque<TCodeReplaceAction> answers;
    QStringList confirmTexts;
    QList<QRect> confirmPlaces;  // frame geometry at each prompt
    int beeps = 0;

    bool ExecuteSearchDialog(TTextSearchDialog& dialog) override {
        if (dialogs.empty()) {
            ADD_FAILURE() << "unexpected search dialog";
            return false;
        }
        auto script = std::move(dialogs.front());
        dialogs.pop_front();
        bool ok = script(dialog);
        if (ok) dialog.accept();
        else dialog.reject();
        return ok;
    }
    TCodeReplaceAction ExecuteConfirmDialog(TConfirmReplaceDialog& dialog) override {
        confirmTexts << dialog.lblConfirmation->text();
        confirmPlaces << dialog.frameGeometry();
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected replace prompt";
            return raCancel;
        }
        TCodeReplaceAction a = answers.front();
        answers.pop_front();
        return a;
    }
    void Beep() override { ++beeps; }
};

// A dialog script: the texts typed in, the boxes as given, then OK.
inline std::function<bool(TTextSearchDialog&)> Fill(std::string search, std::string replace = {},
                                                    bool regex = false, bool backwards = false) {
    return [=](TTextSearchDialog& d) {
        d.SetSearchText(search);
        d.SetSearchRegularExpression(regex);
        d.SetSearchBackwards(backwards);
        if (auto* r = dynamic_cast<TTextReplaceDialog*>(&d)) r->SetReplaceText(replace);
        return true;
    };
}

}  // namespace pelm::test
