/*
 * Connects the tag panel to its model and to the main window. Each command from the panel or a
 * menu goes through run, so an exception ends up in the error box and does not escape a slot.
 * Choosing a tag goes through choose, which repaints the panel from the model even when the choice
 * fails, then moves the focus, the Help item and status panel 3. The value commands write into the
 * grid's current row through WriteValue. The colour and file dialogs come from tagPrompts(), so a
 * test can set its own.
 */
#include "gui/app/TTagController.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "core/authoring/ColorValue.h"
#include "core/authoring/RelativePath.h"
#include "core/authoring/StyleColor.h"
#include "core/config/TIniFile.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/ShellOpen.h"
#include "gui/app/TfrMain.h"
#include "gui/dialogs/TfrCharInsert.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/panels/TTagPanel.h"
#include "gui/panels/TTagPrompts.h"
#include "gui/ui/TStatusPanel.h"

namespace pelm {

TTagController::TTagController(TfrMain& main, Prompts& prompts)
    : QObject(&main), main_(main), prompts_(prompts) {
    // The panel draws from model_. Picking a tag in its combo comes back as cmbTagNameChange, and
    // its two buttons come back as the insert and help handlers.
    panel_ = new TTagPanel(model_);
    connect(panel_, &TTagPanel::tagChosen, this, &TTagController::cmbTagNameChange);
    connect(panel_->btnTagInsert, &QPushButton::clicked, this, &TTagController::btnTagInsertClick);
    connect(panel_->btnTagHelp, &QToolButton::clicked, this, &TTagController::btnTagHelpClick);
}

TTagController::~TTagController() = default;

bool TTagController::run(const std::function<void()>& command) {
    return RunCommand(&main_, prompts_, command);
}

// The real dialogs are built only when no test has set its own. Once built they are kept for the
// controller's lifetime.
TTagPrompts& TTagController::tagPrompts() {
    if (!tagPrompts_) {
        ownTagPrompts_ = std::make_unique<TQtTagPrompts>();
        tagPrompts_ = ownTagPrompts_.get();
    }
    return *tagPrompts_;
}

void TTagController::LoadTagList(const QString& programDir) {
    // programDir is joined without a separator, so it must end in a slash: "C:/pelm/" gives
    // "C:/pelm/Library/Tags/tags.pel".
    model_.SetTagsFolder(FileNameBytes(programDir + QStringLiteral("Library/Tags/")));
    model_.LoadList(FileNameBytes(programDir + QStringLiteral("Library/Tags/tags.pel")));
    panel_->ShowEntries();
}

void TTagController::ApplyCase(bool upper) {
    model_.ApplyCase(upper);
    const int chosen = model_.Chosen();
    // The loop stops at the shorter of the combo and the entry list, so only the items both share
    // are renamed.
    for (int i = 0; i < panel_->cmbTagName->count() && i < static_cast<int>(model_.Entries().size()); ++i)
        panel_->cmbTagName->setItemText(i, FromCp1251(model_.Entries()[static_cast<size_t>(i)]));
    panel_->cmbTagName->setCurrentIndex(chosen);
}

void TTagController::choose(const std::function<void()>& choice) {
    try {
        // The choice runs first, and ShowChoice runs on both paths so the panel always shows what
        // the model holds.
        choice();
    } catch (...) {
        // The rows, the description and the closing text are already the new
        // tag's; the rest of the steps are skipped.
        panel_->ShowChoice();
        // Rethrown so that run, around the caller, shows the error.
        throw;
    }
    panel_->ShowChoice();
    // A negative Chosen means no tag is chosen, so the focus, the Help item and the status text
    // are left as they were.
    if (model_.Chosen() < 0) return;
    panel_->FocusGrid();
    if (pnkHelpTag) {
        pnkHelpTag->setEnabled(model_.HelpItemShown());
        pnkHelpTag->setVisible(model_.HelpItemShown());
    }
    main_.barStatus[3]->setText(FromCp1251(model_.StatusText()));
}

void TTagController::cmbTagNameChange(int index) {
    run([&] { choose([&] { model_.Choose(index); }); });
}

void TTagController::TagSel(const std::string& name, bool insertNow) {
    run([&] {
        main_.pnlTagInsert->show();
        // If the choice throws, the exception leaves the lambda, so InsTag is never reached.
        choose([&] { model_.Select(name); });
        if (insertNow) InsTag();
    });
}

std::string TTagController::InsTag() {
    const std::optional<std::string> inserted = model_.InsTag(main_.snEditor->Model());
    // With no tag chosen nothing was inserted, so the document keeps its modified flag and the
    // panel stays open.
    if (!inserted) return {};
    main_.ModFlag(true);
    main_.snEditor->setFocus();
    // The panel hides only when the settings file exists and Toolbars/TagInsertHide reads 1. A
    // missing key reads 0 and keeps the panel open.
    if (main_.SettingsFile() && main_.SettingsFile()->IniReadNumber("Toolbars", "TagInsertHide", 0) == 1)
        main_.pnlTagInsert->hide();
    return *inserted;
}

void TTagController::btnTagInsertClick() {
    run([&] { InsTag(); });
}

void TTagController::btnTagHelpClick() {
    // HTML Help's "file.chm::/topic" form opens the current tag's page inside Tags.chm.
    ShellOpen(&main_, QStringLiteral("hh.exe"),
              main_.ProgramDir() + QStringLiteral("Help/Tags.chm::/") + FromCp1251(model_.HelpTopic()));
}

void TTagController::pnkServiceShowInsertTagPanelClick() {
    if (main_.pnlTagInsert->isHidden()) main_.pnlTagInsert->show();
    panel_->cmbTagName->setFocus();
    // The panel is shown if hidden, and the combo's list is dropped open so a tag can be picked at
    // once.
    panel_->cmbTagName->showPopup();
}

void TTagController::pnkTagCommentClick() {
    run([&] { InsertComment(main_.snEditor->Model()); });
}

void TTagController::pnkCharInsertClick() {
    run([&] {
        TfrCharInsert dialog(main_.SettingsFile(), &main_.snEditor->Model(), &main_);
        dialog.exec();
    });
}

void TTagController::WriteValue(const std::string& value) {
    model_.WriteCurrentValue(value);
    panel_->ShowRows();
}

void TTagController::pnkPropColorSelectClick() {
    run([&] {
        // A style row holds CSS declarations: the mixer works on its color
        // declaration and keeps the others.
        const std::vector<TTagRow>& rows = model_.Rows();
        const bool style = !rows.empty() && IsStyleRow(rows[static_cast<size_t>(model_.CurrentRow())].Name);
        const std::string value = model_.CurrentValue();
        // A bad digit raises here, before the dialog opens.
        if (const std::optional<uint32_t> start =
                MixerStartColor(style ? StyleColorValue(value).value_or(std::string()) : value))
            dlgColor = QColor(*start & 0xFF, (*start >> 8) & 0xFF, (*start >> 16) & 0xFF);
        const std::optional<QColor> chosen = tagPrompts().pickColor(&main_, dlgColor);
        // Cancelling the mixer leaves the value untouched.
        if (!chosen) return;
        dlgColor = chosen->toRgb();
        // Packed back in the same order: red 255, green 128, blue 0 gives 0x0080FF for HtmlColor.
        const std::string color = HtmlColor(static_cast<uint32_t>(dlgColor.red()) |
                                            static_cast<uint32_t>(dlgColor.green()) << 8 |
                                            static_cast<uint32_t>(dlgColor.blue()) << 16);
        // In a style row only the colour declaration is replaced; a plain row gets the colour text
        // alone.
        WriteValue(style ? SetStyleColor(value, color) : color);
    });
}

void TTagController::pnkPropBrowseClick() {
    run([&] {
        // An unsaved document has no folder, so the dialog opens without a start folder and the
        // path is made against an empty document name.
        const bool hasFile = main_.DocFileName() != NewDocumentName;
        BrowseRequest request;
        request.title = QStringLiteral("Выберите файл для вставки в тег");
        if (hasFile) {
            const qsizetype slash = main_.DocFileName().lastIndexOf(QLatin1Char('/'));
            // The folder keeps its trailing slash: "C:/site/a.html" gives "C:/site/".
            if (slash >= 0) request.folder = main_.DocFileName().left(slash + 1);
        }
        request.filters = {
            {QStringLiteral("Все файлы"), QStringLiteral("*")},
            {QStringLiteral("Веб-страницы"), QStringLiteral("*.html; *.htm; *.dhtml")},
            {QStringLiteral("Картинки"), QStringLiteral("*.gif; *.jpeg; *.jpg; *.png")},
            {QStringLiteral("Скрипты"), QStringLiteral("*.js")},
            {QStringLiteral("Файлы"), QStringLiteral("*.msi; *.rar; *.zip; *.exe; *.7z; *.tar; *.gz")},
        };
        const QString chosen = tagPrompts().browseFile(&main_, request);
        // An empty name means the dialog was cancelled.
        if (chosen.isEmpty()) return;
        const std::string doc = hasFile ? FileNameBytes(main_.DocFileName()) : std::string();
        const std::string file = FileNameBytes(chosen);
        // The path goes into the document as text: file names are bytes of
        // the file system, the document's text Windows-1251.
        const std::string relative = RelativeFileName(doc, file, OnSameMount(doc, file));
        WriteValue(ToCp1251(FileNameFromBytes(relative)));
    });
}

}  // namespace pelm
