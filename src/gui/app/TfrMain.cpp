#include "gui/app/TfrMain.h"

#include <algorithm>
#include <utility>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLocale>
#include <QMimeData>
#include <QStatusBar>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>

#include "core/config/AppOptions.h"
#include "core/config/TIniFile.h"
#include "core/document/TemplateMarkers.h"
#include "core/editor/TCodeEditStringList.h"
#include "core/highlight/LanguageRegistry.h"
#include "gui/app/AppTitle.h"
#include "gui/app/TCaretController.h"
#include "gui/app/TMainMenus.h"
#include "gui/app/TOptionsController.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/QtPrompts.h"
#include "gui/app/THtmlCheckController.h"
#include "gui/app/TRecoveryController.h"
#include "gui/app/TSpellController.h"
#include "gui/app/ShellOpen.h"
#include "gui/app/StatusIcons.h"
#include "gui/app/TDiskChangeController.h"
#include "gui/app/TPreviewController.h"
#include "gui/app/TPrintController.h"
#include "gui/app/TSearchController.h"
#include "gui/app/TMarkupController.h"
#include "gui/app/TTagController.h"
#include "gui/app/TfrMainEncoding.h"
#include "gui/app/MainStatusBar.h"
#include "gui/app/WindowSettings.h"
#include "gui/app/WndRestore.h"
#include "gui/editor/KeyMapping.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/panels/TTagPanel.h"
#include "gui/preview/TLivePreview.h"
#include "gui/ui/Icons.h"
#include "gui/ui/Themes.h"
#include "gui/ui/TStatusMessage.h"
#include "gui/ui/TStatusPanel.h"
#include "gui/ui/TStatusTail.h"

namespace pelm {

namespace {

std::string ExtensionOf(const QString& fileName) {
    return LowerCaseExtension(ToCp1251(fileName));
}

using Highlighters = std::vector<std::unique_ptr<TCustomHighlighter>>;

// Every language's highlighter in the main window's colours, by kind.
Highlighters MakeWindowHighlighters() {
    Highlighters list;
    for (const TLanguageEntry& e : Languages()) {
        std::unique_ptr<TLanguageHighlighter> hl = MakeHighlighter(e.kind);
        if (hl) hl->ApplyMainWindowColours();
        list.push_back(std::move(hl));
    }
    return list;
}

TCustomHighlighter* Slot(const Highlighters& list, DocumentKind kind) {
    return list[static_cast<size_t>(kind)].get();
}

}  // namespace

TfrMain::TfrMain(Prompts* prompts, const QString& programDir, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent),
      highlighters_(MakeWindowHighlighters()),
      HTMLHighlighter1(static_cast<THTMLHighlighter&>(*Slot(highlighters_, DocumentKind::HTML))),
      CssHighlighter1(Slot(highlighters_, DocumentKind::CSS)),
      XMLHighlighter1(Slot(highlighters_, DocumentKind::XML)),
      JSHighlighter1(Slot(highlighters_, DocumentKind::JavaScript)),
      PHPHighlighter1(Slot(highlighters_, DocumentKind::PHP)),
      PerlHighlighter1(Slot(highlighters_, DocumentKind::Perl)),
      prompts_(prompts) {
    if (!prompts_) {
        ownPrompts_ = std::make_unique<QtPrompts>();
        prompts_ = ownPrompts_.get();
    }
    const TWindowSettingsPlace place = FindWindowSettings(programDir);
    const QString& dir = place.programDir;
    settingsFileName_ = place.fileName;
    settingsProblem_ = place.problem;
    temporarySettings_ = place.temporaryFolder;
    // The theme is set before the controls exist, so that they are made in it;
    // setting it once they are all there restyles every one of them. The start-up's
    // ApplyOptions then finds it already set (a missing or unreadable settings
    // file leaves the theme to that step and its error handling).
    try {
        SetTheme(ReadAppOptions(TIniFile(FileNameBytes(settingsFileName_))).Theme);
    } catch (const std::exception&) {
    }
    createControls();
    FormCreate(dir, arguments);
}

TfrMain::~TfrMain() {
    // The checkers let go of the editor and the document before they go.
    htmlCheck_.reset();
    spell_.reset();
    // The highlighters go before the editor, which is destroyed with the window.
    snEditor->SetHighlighter(nullptr);
    if (!temporarySettings_.isEmpty()) QDir(temporarySettings_).removeRecursively();
}

void TfrMain::createControls() {
    setObjectName(QStringLiteral("frMain"));
    setWindowTitle(QStringLiteral("Pelm2"));
    setWindowIconText(ApplicationTitle());
    resize(736, 473);
    optionsController_ = std::make_unique<TOptionsController>(*this);

    // What "Сбросить" in the settings goes back to, and what pelm.ini's
    // colours are read over.
    builtInLooks_.resize(highlighters_.size());
    for (size_t k = 0; k < highlighters_.size(); ++k)
        if (const TCustomHighlighter* hl = highlighters_[k].get()) builtInLooks_[k] = AttributeLooks(*hl);

    snEditor = new TCodeEdit(this);
    snEditor->setObjectName(QStringLiteral("snEditor"));
    SetEditorFonts(QString::fromLatin1(kBuiltInFontName), kBuiltInFontSize);
    snEditor->SetActiveLineColor(clInfoBk);
    snEditor->SetScrollHintFormat(shfTopToBottom);
    snEditor->SetWantTabs(true);
    snEditor->Model().Keystrokes().Remove(VK_F1, 0);
    snEditor->Model().BookmarkEnableKeys = false;
    snEditor->Model().OnChange = [this] { snEditorChange(); };
    session_ = std::make_unique<TDocumentSession>(this, *snEditor, *prompts_, mruOpenRecent_,
                                                  [this](DocumentKind kind) { return HighlighterOf(kind); });
    search_ = std::make_unique<TSearchController>(this, *snEditor);
    print_ = std::make_unique<TPrintController>(this, *snEditor, *prompts_, [this] { return windowTitle(); },
                                                [this] { return DocFileName(); });
    snEditor->OnError = [this](const QString& message) { prompts_->showError(this, message); };
    setCentralWidget(snEditor);
    snAutoCorrect.ItemSepChar = '=';
    snAutoCorrect.Options = ascoCorrectOnMouseDown | ascoIgnoreCase | ascoMaintainCase;
    snAutoCorrect.SetEditor(&snEditor->Model());
    // The text has the keyboard when the window opens.
    snEditor->setFocus();

    CreateStatusPanels(*this);

    // The tag insertion panel in the right dock: it can be closed, not moved
    // or floated.
    pnlTagInsert = new QDockWidget(QStringLiteral("Вставка тега"), this);
    pnlTagInsert->setObjectName(QStringLiteral("pnlTagInsert"));
    pnlTagInsert->setFeatures(QDockWidget::DockWidgetClosable);
    pnlTagInsert->setAllowedAreas(Qt::RightDockWidgetArea);
    tags_ = new TTagController(*this, *prompts_);
    pnlTagInsert->setWidget(tags_->Panel());
    cmbTagName = tags_->Panel()->cmbTagName;
    addDockWidget(Qt::RightDockWidgetArea, pnlTagInsert);

    menus_ = std::make_unique<TMainMenus>(*this, mruOpenRecent_);
    menus_->Create();

    // What the window shows of the document.
    // The icon is set again only when the flag changes: every keystroke tells
    // the flag, and a new picture would lay the whole status bar out anew.
    session_->OnModifiedChanged.Subscribe([this, shown = std::optional<bool>()](bool modified) mutable {
        if (shown == modified) return;
        shown = modified;
        barStatus[0]->setPixmap(StatusIcon(modified, devicePixelRatioF()));
    });
    session_->OnTitleChanged.Subscribe([this] { ReloadTitle(); });
    session_->OnKindChanged.Subscribe([this](DocumentKind kind) {
        barStatus[2]->setText(QString::fromLatin1(KindStatusText(kind)));
        pnkServiceHlItems[static_cast<size_t>(kind)]->setChecked(true);
    });
    tags_->CreateMenus();
    markup_ = std::make_unique<TMarkupController>(*this, *snEditor);
    markup_->CreateMenus();
    encoding_ = std::make_unique<TEncodingController>(*this);
    session_->AddFileHooks(encoding_.get());
    snEditor->OnCharacterNotHeld = [this](char32_t c) { return encoding_->OfferUtf8(c); };
    // After the panels: the caret's place and the commands' messages, in the
    // room the panels leave.
    barTail = new TStatusTail(this);
    statusBar()->addWidget(barTail, 1);
    caret_ = std::make_unique<TCaretController>(*this);
    barMessage = new TStatusMessage(this);
    barTail->AddPanel(barMessage, barMessage->sizeHint().width());
    search_->OnStatusMessage = [this](const QString& text) { barMessage->ShowMessage(text); };
    search_->OnHelp = [this] { pnkHelpSearchClick(); };
    // A file changed or deleted by another program: asked about at activation
    // and before Save. Closing a deleted file's document starts a new one of
    // its kind, as File → New would, without the save question.
    diskChange_ = std::make_unique<TDiskChangeController>(*this, *prompts_, encoding_.get(), [this] {
        ModFlag(false);
        const DocumentKind kind = Kind().value_or(DocumentKind::HTML);
        OpenFrom(programDir_ + TemplatePath(kind), false, KindTemplate(kind).extension);
    });
    session_->AddFileHooks(diskChange_.get());
    preview_ = std::make_unique<TPreviewController>(*this, *prompts_);
    preview_->CreateMenus();
    livePreview_ = std::make_unique<TLivePreview>(*this, *prompts_);
    livePreview_->CreateMenus();
    recovery_ = std::make_unique<TRecoveryController>(*this, *prompts_);
    spell_ = std::make_unique<TSpellController>(*this, *snEditor, *prompts_);
    spell_->CreateMenus();
    htmlCheck_ = std::make_unique<THtmlCheckController>(*this, *snEditor, *prompts_);
    htmlCheck_->CreateMenus();
    // Every command's picture from the program's own icon set.
    ApplyCommandIcons(this);
}

// The start-up sequence. An error stops it where it happened: the error box
// shows it and the window opens in the state reached.
void TfrMain::FormCreate(const QString& dir, const QStringList& arguments) {
    try {
        if (!settingsProblem_.isEmpty()) prompts_->showError(this, settingsProblem_);
        setAcceptDrops(true);
        RestoreWindowLayout(this, settingsFileName_);
        settingsFile_ = std::make_unique<TIniFile>(FileNameBytes(settingsFileName_));
        session_->SetSettingsFile(settingsFile_.get());
        programDir_ = dir;
        LoadTagList();
        ApplyOptions();
        livePreview_->Restore();
        mruOpenRecent_.Load(*settingsFile_, "LastOpened");
        OpenFrom(programDir_ + TemplatePath(DocumentKind::HTML), false, KindTemplate(DocumentKind::HTML).extension);
        if (!arguments.isEmpty()) OpenFrom(arguments.first(), true, ExtensionOf(arguments.first()));
        ModFlag(false);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        prompts_->showError(this, MessageText(e.what()));
    }
}

void TfrMain::LoadTagList() {
    tags_->LoadTagList(programDir_);
}

QString TfrMain::TemplatePath(DocumentKind kind) const {
    return FileNameFromBytes(options_.TemplatePath[static_cast<int>(kind)]);
}

void TfrMain::OpenFrom(const QString& fileName, bool setName, const std::string& ext) {
    session_->OpenFrom(fileName, setName, ext);
}

void TfrMain::FindTemplates() { session_->FindTemplates(); }

void TfrMain::OfferRecovery() { recovery_->OfferRecovery(); }

void TfrMain::ModFlag(bool value) { session_->ModFlag(value); }

void TfrMain::ReloadTitle() {
    const QString& name = DocFileName();
    barStatus[1]->setText(name);
    setWindowTitle(QStringLiteral("Vorn Pelm - [") + name + QLatin1Char(']'));
    SetApplicationTitle(FileNamePart(name) + QStringLiteral(" - Vorn Pelm"));
}

TCustomHighlighter* TfrMain::HighlighterOf(DocumentKind kind) {
    const auto k = static_cast<size_t>(kind);
    return k < highlighters_.size() ? highlighters_[k].get() : nullptr;
}

void TfrMain::SelectKind(DocumentKind kind) { session_->SelectKind(kind); }

void TfrMain::CheckFileSave() { session_->CheckFileSave(); }

bool TfrMain::FileSave() { return session_->FileSave(); }

void TfrMain::dlgSet(int filterIndex, const QString& defaultExt) { session_->dlgSet(filterIndex, defaultExt); }

void TfrMain::dlgSaveClose() { session_->dlgSaveClose(); }

bool TfrMain::FileSaveAs() { return session_->FileSaveAs(); }

void TfrMain::run(const std::function<void()>& command) {
    RunCommand(this, *prompts_, command);
}

void TfrMain::pnkFileNewHTMLClick() {
    pnkFileNewClick(DocumentKind::HTML);
}

void TfrMain::pnkFileNewClick(DocumentKind kind) {
    run([&] { OpenFrom(programDir_ + TemplatePath(kind), false, KindTemplate(kind).extension); });
}

void TfrMain::pnkFileOpenClick() {
    run([&] { session_->Open(); });
}

void TfrMain::pnkFileSaveClick() {
    run([&] { FileSave(); });
}

void TfrMain::pnkFileSaveAsClick() {
    run([&] { FileSaveAs(); });
}

void TfrMain::mruOpenRecentClick(const QString& fileName) {
    mruOpenRecent_.MoveToTop(mruOpenRecent_.Find(FileNameBytes(fileName)));
    run([&] { OpenFrom(fileName, true, "!!!"); });
}

const QList<QAction*>& TfrMain::RecentFileItems() const { return menus_->RecentFileItems(); }

void TfrMain::ApplyOptions() { optionsController_->ApplyOptions(); }

void TfrMain::ApplyLook() { optionsController_->ApplyLook(); }

void TfrMain::SetEditorFonts(const QString& family, int pixelSize) {
    optionsController_->SetEditorFonts(family, pixelSize);
}

void TfrMain::pnkFileNewWindowClick() {
    ShellOpen(this, QCoreApplication::applicationFilePath());
}

void TfrMain::pnkFileExitClick() {
    close();
}

void TfrMain::btnDonateClick() {
    ShellOpen(this, programDir_ + QStringLiteral("Help/Donate.txt"));
}

void TfrMain::snEditorChange() {
    session_->TextChanged();
}

void TfrMain::HandleDroppedFiles(const QStringList& fileNames) {
    if (fileNames.isEmpty()) return;
    const QString name = fileNames.first();
    run([&] { OpenFrom(name, true, ExtensionOf(name)); });
}

void TfrMain::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
    QMainWindow::dragEnterEvent(event);
}

void TfrMain::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    if (files.isEmpty()) {
        QMainWindow::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    // The drop finishes first; the open (and its save question) runs after it,
    // so that no modal box holds the dragging program.
    QMetaObject::invokeMethod(this, [this, files] { HandleDroppedFiles(files); }, Qt::QueuedConnection);
}

void TfrMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrMain::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (!event->spontaneous()) FormHide();
}

void TfrMain::keyPressEvent(QKeyEvent* event) {
    if (QAction* a = LayoutShortcutAction(*event, *this)) {
        a->trigger();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TfrMain::closeEvent(QCloseEvent* event) {
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

void TfrMain::FormShow() {
    if (!settingsFile_) return;
    run([&] { pnlTagInsert->setVisible(settingsFile_->IniReadNumber("Toolbars", "TagInsert", 1) != 0); });
}

void TfrMain::FormHide() {
    if (!settingsFile_) return;
    try {
        settingsFile_->IniWriteNumber("Toolbars", "TagInsert", pnlTagInsert->isVisibleTo(this) ? 1 : 0);
    } catch (const std::exception&) {
        // The window is going away; there is nobody left to tell.
    }
}

bool TfrMain::FormClose() {
    // A settings file that refuses the recent files is reported, but must not
    // keep the user from leaving.
    if (settingsFile_) run([&] { mruOpenRecent_.Save(*settingsFile_, "LastOpened"); });
    if (!RunCommand(this, *prompts_, [&] { CheckFileSave(); })) return false;
    SaveWindowLayout(this, settingsFileName_);
    if (settingsFile_) run([&] {
        if (settingsFile_->IniReadNumber("Toolbars", "TagInsertHide", 0) == 1) pnlTagInsert->hide();
    });
    return true;
}

}  // namespace pelm
