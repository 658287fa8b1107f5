#include "gui/app/TDocumentSession.h"

#include "core/document/CaretMemory.h"

#include <QDate>
#include <QFileInfo>
#include <QMainWindow>
#include <QLocale>
#include <QTime>

#include "core/config/RecentFiles.h"
#include "core/config/TIniFile.h"
#include "core/highlight/LanguageRegistry.h"
#include "core/platform/SafeWrite.h"
#include "core/document/TemplateMarkers.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/TLoadProgressBar.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

const QString NewDocumentName = QStringLiteral("Новый");

namespace {

// The filter list of the open and the save dialog, in the order of its indexes:
// the languages', then text files and all files.
QList<FileFilter> DocumentFilters() {
    QList<FileFilter> filters;
    for (const TLanguageEntry& e : Languages())
        filters.append({QString::fromUtf8(e.filter.caption), QString::fromUtf8(e.filter.patterns)});
    filters.append({QStringLiteral("Текст (*.txt)"), QStringLiteral("*.txt")});
    filters.append({QStringLiteral("Все файлы (*.*)"), QStringLiteral("*")});
    return filters;
}

// No key for a name that could not be one line of the settings file.
std::optional<std::string> CursorKey(const QString& docFileName) {
    return CaretMemoryKey(FileNameBytes(docFileName));
}

std::string ExtensionOf(const QString& fileName) {
    return LowerCaseExtension(ToCp1251(fileName));
}

// The editor as the template scan sees it: each marker is selected and its
// selection replaced, the way a user's edit would go.
class TEditorTemplate : public TTemplateDocument {
public:
    explicit TEditorTemplate(TCustomCodeEdit& editor) : editor_(editor) {}
    std::string Text() const override { return editor_.Lines().Text(); }
    void Replace(int offset, int length, const std::string& with) override {
        editor_.SetSelOffset(offset);
        editor_.SelectChars(length);
        editor_.SetSelectedText(with);
    }

private:
    TCustomCodeEdit& editor_;
};

// Whether the text (lines joined by CR LF) is shorter than n characters,
// without joining it.
bool TextShorterThan(const TCodeEditStringList& lines, size_t n) {
    size_t length = 0;
    for (int i = 0; i < lines.Count() && length < n; ++i) length += lines.Line(i).size() + (i > 0 ? 2 : 0);
    return length < n;
}

}  // namespace

TDocumentSession::TDocumentSession(QWidget* window, TCodeEdit& editor, Prompts& prompts, TRecentFiles& recent,
                                   HighlighterOf highlighterOf)
    : window_(window), editor_(editor), prompts_(prompts), recent_(recent), highlighterOf_(std::move(highlighterOf)) {}

bool TDocumentSession::Modified() const { return editor_.Modified(); }

void TDocumentSession::OpenFrom(const QString& fileName, bool setName, const std::string& ext) {
    CheckFileSave();
    const bool readOnly = CheckFileToOpen(fileName);
    for (TDocumentFileHooks* hook : fileHooks_) hook->BeforeLoad(fileName, setName);
    // A file that cannot be read raises before the buffer changes, so the
    // document, its name and its flag stay as they were.
    // A large file shows its progress and can be cancelled; a cancelled load
    // leaves the document as it was.
    if (QMainWindow* main = qobject_cast<QMainWindow*>(window_);
        main && QFileInfo(fileName).size() >= TLoadProgressBar::ShownFromBytes) {
        TLoadProgressBar progress(main, QStringLiteral("Загрузка файла: %p%"));
        try {
            editor_.Lines().LoadTextFile(FileNameBytes(fileName), [&](double f) { return progress.Report(f); });
        } catch (const ELoadCancelled&) {
            throw EAbort();
        }
    } else {
        editor_.Lines().LoadTextFile(FileNameBytes(fileName));
    }
    // The hooks set the read-only state the encoding needs; a binary file the
    // user chose not to edit stays read-only whatever they found.
    if (fileHooks_.empty()) editor_.SetReadOnly(false);
    for (TDocumentFileHooks* hook : fileHooks_) hook->AfterLoad();
    if (readOnly) editor_.SetReadOnly(true);
    lineBreaksConfirmed_ = false;
    if (setName) {
        docFileName_ = fileName;
        recent_.InsertIfAbsent(FileNameBytes(fileName));
        // Temporaries of saves of this file that a crash cut short.
        RemoveSaveLeftovers(SaveTargetOf(FileNameBytes(fileName)));
    } else {
        docFileName_ = NewDocumentName;
    }
    FindTemplates();
    ModFlag(false);
    OnTitleChanged.Notify();
    if (const auto kind = KindOfExtension(ext)) SelectKind(*kind);
}

void TDocumentSession::FindTemplates() {
    TCustomCodeEdit& editor = editor_.Model();
    if (TextShorterThan(editor.Lines(), 4)) return;
    const auto key = CursorKey(docFileName_);
    editor.SetSelOffset(key ? settings_->IniReadNumber("Filez", *key, 0) : 0);
    if (docFileName_ != NewDocumentName) return;

    editor.SetSelOffset(0);
    const QLocale locale = QLocale::system();
    TEditorTemplate document(editor);
    const int caret =
        ExpandTemplateMarkers(document, ToDocument(locale.toString(QDate::currentDate(), QLocale::ShortFormat), editor),
                              ToDocument(locale.toString(QTime::currentTime(), QLocale::LongFormat), editor));
    editor.SetSelOffset(caret);
    // The expansion is part of the new document, not an edit to undo.
    editor.DiscardUndo();
}

void TDocumentSession::ModFlag(bool value) {
    editor_.SetModified(value);
    OnModifiedChanged.Notify(editor_.Modified());
}

void TDocumentSession::TextChanged() {
    ModFlag(true);
    OnChange.Notify();
}

void TDocumentSession::SelectKind(DocumentKind kind) {
    editor_.SetHighlighter(highlighterOf_(kind));
    kind_ = kind;
    OnKindChanged.Notify(kind);
}

void TDocumentSession::CheckFileSave() {
    if (!editor_.Modified()) return;
    const QString text = QStringLiteral("Сохранить изменения в файле \"") + FileNamePart(docFileName_) +
                         QStringLiteral("\"?") + QStringLiteral("\n\r") + QLatin1Char('(') + docFileName_ +
                         QLatin1Char(')');
    switch (prompts_.askYesNoCancel(window_, QStringLiteral("Вопрос"), text)) {
        case PromptAnswer::Yes:
            // Going on after a save that did not happen would throw the
            // changes away: a cancelled Save As abandons the caller, and a
            // failed write raises its error past it.
            if (!FileSave()) throw EAbort();
            return;
        case PromptAnswer::No:
            return;
        case PromptAnswer::Cancel:
            throw EAbort();
    }
}

void TDocumentSession::Open() {
    FileDialogRequest request;
    request.filters = DocumentFilters();
    request.defaultExt = QStringLiteral("htm");
    const QString chosen = prompts_.openFileName(window_, request);
    dlgSaveClose();
    if (chosen.isEmpty()) return;
    OpenFrom(chosen, true, ExtensionOf(chosen));
}

bool TDocumentSession::FileSave() {
    bool saved;
    // A file changed on disk by another program is not written over unasked.
    auto over = TDocumentFileHooks::SaveOver::Write;
    if (docFileName_ != NewDocumentName)
        for (TDocumentFileHooks* hook : fileHooks_)
            if (over == TDocumentFileHooks::SaveOver::Write) over = hook->BeforeSaveOver();
    if (over == TDocumentFileHooks::SaveOver::Skip) return false;
    if (docFileName_ != NewDocumentName &&
        (over == TDocumentFileHooks::SaveOver::Write || over == TDocumentFileHooks::SaveOver::ReplaceLink)) {
        if (!ConfirmSaveOverFile()) return false;
        for (TDocumentFileHooks* hook : fileHooks_) hook->BeforeSave();
        saveLines(over == TDocumentFileHooks::SaveOver::ReplaceLink);
        ModFlag(false);
        for (TDocumentFileHooks* hook : fileHooks_) hook->AfterSave();
        saved = true;
    } else {
        saved = FileSaveAs();
    }
    if (const auto key = CursorKey(docFileName_)) settings_->IniWriteNumber("Filez", *key, editor_.SelOffset());
    return saved;
}

void TDocumentSession::saveLines(bool replaceLink) {
    const TCodeEditStringList& lines = editor_.Lines();
    const std::string file = FileNameBytes(docFileName_);
    QMainWindow* main = qobject_cast<QMainWindow*>(window_);
    if (!main || TextShorterThan(lines, TLoadProgressBar::ShownFromBytes)) {
        lines.SaveTextFile(file, {}, replaceLink);
    } else {
        // A large document shows the writing's progress; a cancelled save
        // leaves the file as it was.
        TLoadProgressBar progress(main, QStringLiteral("Сохранение файла: %p%"));
        try {
            lines.SaveTextFile(file, [&](double f) { return progress.Report(f); }, replaceLink);
        } catch (const ESaveCancelled&) {
            throw EAbort();
        }
    }
    RemoveSaveLeftovers(SaveTargetOf(file));
}

void TDocumentSession::dlgSet(int filterIndex, const QString& defaultExt) {
    dlgSave_.filterIndex = filterIndex;
    dlgSave_.defaultExt = defaultExt;
}

void TDocumentSession::dlgSaveClose() {
    const qsizetype slash = dlgSave_.fileName.lastIndexOf(QLatin1Char('/'));
    browseFolder_ = slash < 0 ? QString() : dlgSave_.fileName.left(slash + 1);
}

bool TDocumentSession::FileSaveAs() {
    for (TDocumentFileHooks* hook : fileHooks_) hook->BeforeSave();
    dlgSave_.filters = DocumentFilters();
    // The kind named in status panel 2, which always shows the selected kind.
    if (kind_) dlgSet(KindSavePreset(*kind_).filterIndex, QString::fromLatin1(KindSavePreset(*kind_).defaultExt));
    dlgSave_.fileName = FileNamePart(docFileName_);
    const QString chosen = prompts_.saveFileName(window_, dlgSave_);
    if (!chosen.isEmpty()) dlgSave_.fileName = chosen;
    dlgSaveClose();
    if (chosen.isEmpty()) return false;
    const QString previous = std::exchange(docFileName_, chosen);
    try {
        saveLines();
    } catch (const EAbort&) {
        docFileName_ = previous;
        throw;
    }
    ModFlag(false);
    OnTitleChanged.Notify();
    recent_.InsertIfAbsent(FileNameBytes(docFileName_));
    for (TDocumentFileHooks* hook : fileHooks_) hook->AfterSave();
    return true;
}

}  // namespace pelm
