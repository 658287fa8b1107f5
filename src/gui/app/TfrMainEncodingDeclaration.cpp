// The encoding the text declares, kept in step with the encoding the file is
// written in: a page saved in UTF-8 that still says charset=windows-1251 is
// shown garbled by every browser. When the save encoding changes the program
// offers to rewrite the declarations; before a save it names the ones that
// disagree.
#include <QStringList>

#include "core/editor/EditTransaction.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/platform/Errors.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/TfrMain.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

using namespace encoding;

namespace {

// "строка 4, <meta http-equiv>: windows-1251", one line per declaration.
QString SitesText(const std::vector<DeclarationSite>& sites) {
    QStringList lines;
    for (const DeclarationSite& s : sites)
        lines << QStringLiteral("  строка %1, %2: %3")
                     .arg(s.line)
                     .arg(QString::fromLatin1(DeclarationKindName(s.kind)), FromCp1251(s.label));
    return lines.join(QLatin1Char('\n'));
}

// Where a position of the line goes when the text from column to column +
// oldLength becomes newLength characters long.
TBufferCoord Shifted(TBufferCoord p, const DeclarationSite& site, int oldLength, int newLength) {
    if (p.Line != site.line || p.Column <= site.column) return p;
    if (p.Column >= site.column + oldLength) p.Column += newLength - oldLength;
    else p.Column = std::min(p.Column, site.column + newLength);
    return p;
}

}  // namespace

std::vector<DeclarationSite> TEncodingController::disagreeingDeclarations() const {
    const TCodeEditStringList& lines = main_.snEditor->Lines();
    return DisagreeingSites(FindDeclarationSites(lines.Count(), [&](int i) { return lines.Line(i); }),
                            codec_.Encoding());
}

void TEncodingController::offerDeclarationUpdate(bool onSave) {
    const std::vector<DeclarationSite> sites = disagreeingDeclarations();
    if (sites.empty()) return;
    const QString label = QString::fromLatin1(DeclarationLabel(codec_.Encoding()));
    const QString listed = SitesText(sites);
    const std::string disagreement = DisplayName(codec_.Encoding()) + '\n' + ToCp1251(listed);
    if (onSave) {
        if (disagreement == keptDeclarations_) return;
        const QString text = QStringLiteral("Кодировка, объявленная в тексте, не совпадает с кодировкой, в которой "
                                            "файл будет сохранён (") +
                             QString::fromStdString(DisplayName(codec_.Encoding())) + QStringLiteral("):\n") + listed +
                             QStringLiteral("\nИсправить объявление на «") + label +
                             QStringLiteral("»?\n(«Нет» — сохранить как есть.)");
        switch (main_.prompts_->askYesNoCancel(&main_, QStringLiteral("Вопрос"), text)) {
            case PromptAnswer::Yes: break;
            case PromptAnswer::No: keptDeclarations_ = disagreement; return;
            case PromptAnswer::Cancel: throw EAbort();
        }
    } else {
        const QString text = QStringLiteral("Файл будет сохраняться в кодировке ") + QString::fromStdString(DisplayName(codec_.Encoding())) +
                             QStringLiteral(", а текст объявляет другую:\n") + listed +
                             QStringLiteral("\nИсправить объявление на «") + label + QStringLiteral("»?");
        const int answer = main_.prompts_->askChoice(&main_, QStringLiteral("Вопрос"), text,
                                                     {QStringLiteral("Да"), QStringLiteral("Нет")});
        if (answer != 0) return;
    }
    updateDeclarations(sites);
}

void TEncodingController::updateDeclarations(const std::vector<DeclarationSite>& sites) {
    TCustomCodeEdit& editor = main_.snEditor->Model();
    TBufferCoord anchor = editor.AnchorPos(), active = editor.ActivePos();
    {
        // One undo step for all of them; from the last one back, so that the
        // places of the others stay where they were found.
        EditTransaction edit(editor, TEditScope::Host);
        for (auto it = sites.rbegin(); it != sites.rend(); ++it) {
            const std::string label = DeclarationLabel(codec_.Encoding(), it->label);
            const int oldLength = static_cast<int>(it->label.size()), newLength = static_cast<int>(label.size());
            editor.SetSelection(TBufferCoord{it->column, it->line}, TBufferCoord{it->column + oldLength, it->line});
            editor.SetSelectedText(label);
            anchor = Shifted(anchor, *it, oldLength, newLength);
            active = Shifted(active, *it, oldLength, newLength);
        }
        editor.SetSelection(anchor, active);
    }
    keptDeclarations_.clear();
}

}  // namespace pelm
