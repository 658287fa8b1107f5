/*
 * Spell-checks the main window's editor. Dictionaries are read on background threads, shared
 * process-wide through a cache, and taken into the checker on the GUI thread once ready. A
 * single-shot idle timer checks the visible lines in time-limited slices and holds back while
 * typing pauses. The editor asks for wavy ranges while painting, and a context menu offers
 * suggestions, adding and skipping words. Checking runs only while options_.spelling is set
 * through ApplyOptions; the menu items exist only after CreateMenus.
 */
#include "gui/app/TSpellController.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <chrono>

#include "core/config/SettingsLocation.h"
#include "core/config/TIniFile.h"
#include "core/highlight/TLanguageHighlighter.h"
#include "gui/app/Commands.h"
#include "gui/app/GuiText.h"
#include "gui/app/TfrMain.h"
#include "gui/editor/TCodeEdit.h"

namespace pelm {

namespace {

using Clock = TSpellLines::Clock;

// How long the status bar shows a message of the checker.
constexpr int StatusMs = 8000;

}  // namespace

TSpellController::TSpellController(TfrMain& main, TCodeEdit& editor, Prompts& prompts)
    : main_(main), editor_(editor), prompts_(prompts) {
    lines_ = std::make_unique<TSpellLines>(editor_.Lines(), checker_);
    idle_.setSingleShot(true);
    connect(&idle_, &QTimer::timeout, this, &TSpellController::idleSlice);
    // Each document change restarts the typing clock, so schedule holds the next slice until
    // TypingPauseMs have passed since the last change.
    changeToken_ = main_.Session().OnChange.Subscribe([this] {
        sinceTyping_.start();
        if (options_.spelling) schedule(TypingPauseMs);
    });
    // A change of document kind can bring another highlighter, so the language of the line cache
    // is chosen again.
    kindToken_ = main_.Session().OnKindChanged.Subscribe([this](DocumentKind) { bindLanguage(); });
    // ContextMenu returns whether it showed a spelling menu of its own.
    editor_.OnContextMenu = [this](QPoint at, QPoint global) { return ContextMenu(at, global); };
}

// Both session subscriptions and both editor hooks are undone, so neither can call back into a
// destroyed controller.
TSpellController::~TSpellController() {
    main_.Session().OnChange.Unsubscribe(changeToken_);
    main_.Session().OnKindChanged.Unsubscribe(kindToken_);
    editor_.SetLineDecorations(nullptr);
    editor_.OnContextMenu = nullptr;
}

void TSpellController::CreateMenus() {
    pnkServiceSpell = new QAction(QStringLiteral("Проверка орфографии"), &main_);
    pnkServiceSpell->setObjectName(QStringLiteral("pnkServiceSpell"));
    pnkServiceSpell->setCheckable(true);
    connect(pnkServiceSpell, &QAction::triggered, this, &TSpellController::pnkServiceSpellClick);
    pnkServiceSpellNext = new QAction(QStringLiteral("Следующая ошибка"), &main_);
    pnkServiceSpellNext->setObjectName(QStringLiteral("pnkServiceSpellNext"));
    pnkServiceSpellNext->setShortcut(QKeySequence(Qt::Key_F7));
    pnkServiceSpellNext->setShortcutContext(Qt::WindowShortcut);
    main_.addAction(pnkServiceSpellNext);
    connect(pnkServiceSpellNext, &QAction::triggered, this, &TSpellController::pnkServiceSpellNextClick);
    // Before the settings item and its separator.
    QAction* before = main_.pnkServiceSetup;
    const QList<QAction*> items = main_.pnkService->actions();
    const int at = static_cast<int>(items.indexOf(before));
    // If the menu reads [A, separator, Setup], Setup's index is 2 and the separator at 1 becomes
    // the anchor, giving A, new separator, the two spelling items, separator, Setup. The at > 0
    // test also covers indexOf's -1 when Setup is absent.
    if (at > 0 && items[at - 1]->isSeparator()) before = items[at - 1];
    main_.pnkService->insertSeparator(before);
    main_.pnkService->insertAction(before, pnkServiceSpell);
    main_.pnkService->insertAction(before, pnkServiceSpellNext);
}

void TSpellController::ApplyOptions(const TCheckOptions& options) {
    // Compared with the languages last loaded, not the previous options. A change made while a
    // load is pending leaves dictionariesIn_ false here and is caught later by takeLoaded.
    const bool languagesChanged = options.russian != loadedRussian_ || options.english != loadedEnglish_;
    options_ = options;
    if (pnkServiceSpell) pnkServiceSpell->setChecked(options_.spelling);
    if (pnkServiceSpellNext) pnkServiceSpellNext->setEnabled(options_.spelling);
    if (languagesChanged && dictionariesIn_) {
        // Read again with the languages now chosen.
        dictionariesIn_ = false;
        // Dropping both dictionaries makes the next takeLoaded start loading the new languages.
        // The cache keeps those already read, so switching back reads nothing again.
        checker_.SetDictionary(TWordScript::Cyrillic, nullptr);
        checker_.SetDictionary(TWordScript::Latin, nullptr);
    }
    if (options_.spelling) {
        // The controller serves as the editor's line decorations, through WavyRanges, only while
        // checking is on.
        editor_.SetLineDecorations(this);
        bindLanguage();
        schedule(0);
    } else {
        editor_.SetLineDecorations(nullptr);
        idle_.stop();
    }
}

void TSpellController::bindLanguage() {
    auto* hl = dynamic_cast<TLanguageHighlighter*>(editor_.Highlighter());
    // A document with no kind is checked as HTML.
    lines_->SetLanguage(hl, main_.Kind().value_or(DocumentKind::HTML), DocumentTextModel(editor_.Model()));
    editor_.viewport()->update();
    if (options_.spelling) schedule(0);
}

std::shared_future<TSpellController::Loaded> TSpellController::dictionaryOf(const std::string& lang) {
    // Kept for the whole program: a window opened later finds them read.
    static std::map<std::string, std::shared_future<Loaded>> cache;
    auto it = cache.find(lang);
    if (it != cache.end()) return it->second;
    // The lambda owns its copy of lang. Exceptions from reading the dictionary become the error
    // text, so get() on this future does not throw for them.
    std::shared_future<Loaded> f = std::async(std::launch::async, [lang] {
                                       Loaded l;
                                       const std::string dir = TSpellChecker::SystemDictionaryFolder;
                                       try {
                                           l.dictionary = std::make_shared<THunspellDictionary>(
                                               THunspellDictionary::AffPath(dir, lang),
                                               THunspellDictionary::DicPath(dir, lang));
                                       } catch (const std::exception& e) {
                                           l.error = e.what();
                                       }
                                       return l;
                                   }).share();
    cache.emplace(lang, f);
    return f;
}

void TSpellController::startLoading() {
    // Does nothing while dictionaries are in or a load is pending. The languages recorded here are
    // the ones ApplyOptions and takeLoaded compare against.
    if (dictionariesIn_ || loadingRu_.valid() || loadingEn_.valid()) return;
    loadedRussian_ = options_.russian;
    loadedEnglish_ = options_.english;
    if (options_.russian) loadingRu_ = dictionaryOf("ru_RU");
    if (options_.english) loadingEn_ = dictionaryOf("en_US");
}

// With wait false, returns false at once if any pending load is unfinished, taking neither.
// Returns true only once the dictionaries are in and match the current options.
bool TSpellController::takeLoaded(bool wait) {
    if (dictionariesIn_) return true;
    startLoading();
    for (const std::shared_future<Loaded>* f : {&loadingRu_, &loadingEn_}) {
        if (!f->valid()) continue;
        if (wait) f->wait();
        else if (f->wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    }
    QString problems;
    auto take = [&](std::shared_future<Loaded>& f, TWordScript script, const QString& language) {
        std::shared_ptr<THunspellDictionary> d;
        if (f.valid()) {
            const Loaded& l = f.get();
            d = l.dictionary;
            if (!d)
                problems += QStringLiteral("Нет словаря %1 (%2): этот язык не проверяется. ")
                                .arg(language, MessageText(l.error));
        }
        checker_.SetDictionary(script, d);
        // Resetting the future marks the load as taken, so startLoading can run again later.
        f = {};
    };
    take(loadingRu_, TWordScript::Cyrillic, QStringLiteral("русского языка"));
    take(loadingEn_, TWordScript::Latin, QStringLiteral("английского языка"));
    // The personal word list is read again each time dictionaries are taken. A read failure is
    // only reported, and the checker still receives the list.
    TPersonalWordList words(UserConfigFileName("words.txt"));
    try {
        words.Load();
    } catch (const std::exception& e) {
        problems += QStringLiteral("Личный словарь не прочитан: %1").arg(MessageText(e.what()));
    }
    checker_.SetPersonalWords(std::move(words));
    dictionariesIn_ = true;
    if (!problems.isEmpty()) showStatus(QStringLiteral("Проверка орфографии: ") + problems.trimmed());
    // Languages switched while the thread was reading: read again.
    if (loadedRussian_ != options_.russian || loadedEnglish_ != options_.english) {
        dictionariesIn_ = false;
        startLoading();
        return false;
    }
    return true;
}

void TSpellController::WaitForDictionaries() {
    // Loops because takeLoaded(true) returns false after starting a reload for changed languages;
    // each pass waits for that reload.
    while (!takeLoaded(true)) {
    }
}

void TSpellController::showStatus(const QString& text) { main_.statusBar()->showMessage(text, StatusMs); }

void TSpellController::schedule(int delayMs) const {
    if (!options_.spelling) return;
    // Within a pause of typing, the slice waits for the rest of the pause.
    if (sinceTyping_.isValid() && sinceTyping_.elapsed() < TypingPauseMs)
        delayMs = std::max(delayMs, static_cast<int>(TypingPauseMs - sinceTyping_.elapsed()));
    // A timer already due no later than asked is kept, so repeated calls never push a slice later;
    // a later one is restarted sooner. If TypingPauseMs were 500 and the last change was 200 ms
    // ago, schedule(0) starts a 300 ms wait.
    if (idle_.isActive() && idle_.remainingTime() <= delayMs) return;
    idle_.start(delayMs);
}

void TSpellController::visibleLines(int& first, int& last) const {
    const TCustomCodeEdit& m = editor_.Model();
    first = m.TopLine();
    // The last line is that of the row just past the visible ones, capped at the line count, so a
    // partly shown bottom line is included.
    last = std::min(m.Lines().Count(), m.LineOfRow(m.FirstRow() + m.VisibleRows()));
}

void TSpellController::idleSlice() {
    if (!options_.spelling) return;
    if (!takeLoaded(false)) {
        // Polls for the dictionaries every 50 ms rather than blocking the GUI thread.
        idle_.start(50);
        return;
    }
    // A document loaded in another character model is read in that one.
    if (lines_->Model() != DocumentTextModel(editor_.Model())) bindLanguage();
    int first, last;
    visibleLines(first, last);
    // Checks until the SliceMs deadline and reports whether all visible lines are done. If they
    // are not, the timer restarts at 0, so the next slice runs after pending events.
    const bool done = lines_->CheckLines(first, last, Clock::now() + std::chrono::milliseconds(SliceMs));
    // Repaints only when the check count has moved, not after every slice.
    if (lines_->Checks() != checksShown_) {
        checksShown_ = lines_->Checks();
        editor_.viewport()->update();
    }
    if (!done) idle_.start(0);
}

void TSpellController::CheckVisibleNow() {
    WaitForDictionaries();
    int first, last;
    visibleLines(first, last);
    // With no deadline, all visible lines are checked in one blocking pass.
    lines_->CheckLines(first, last, Clock::time_point::max());
    checksShown_ = lines_->Checks();
    editor_.viewport()->update();
}

void TSpellController::WavyRanges(int line, std::vector<std::pair<int, int>>& out) const {
    if (!options_.spelling) return;
    const std::vector<TMisspelling>* words = lines_->Misspellings(line);
    if (!words) {
        // A line painted before it was checked: check it when typing pauses.
        schedule(0);
        return;
    }
    for (const TMisspelling& m : *words) out.emplace_back(m.start, m.start + m.length);
}

bool TSpellController::ContextMenu(QPoint viewportPos, QPoint globalPos) {
    if (menu_) {
        // Deleted through the event loop rather than at once, as the old menu may still be
        // handling its events.
        menu_->deleteLater();
        menu_ = nullptr;
    }
    // Returning false leaves the menu to the editor. That includes the case where the dictionaries
    // are not yet read.
    if (!options_.spelling || !dictionariesIn_) return false;
    const TBufferCoord at = editor_.BufferPosAt(viewportPos);
    const std::optional<TWord> word = lines_->MisspeltWordAt(at.Line, at.Column);
    if (!word) return false;
    menu_ = new QMenu(&editor_);
    menu_->setObjectName(QStringLiteral("pppSpelling"));
    menu_->setAttribute(Qt::WA_DeleteOnClose);
    const int line = at.Line;
    const TWord w = *word;
    const std::vector<std::string> suggestions = checker_.Suggest(w);
    for (const std::string& s : suggestions) {
        QAction* a = menu_->addAction(QString::fromStdString(s));
        // Line, word and suggestion are captured by value because the menu outlives this call.
        // ReplaceWord fails when the suggestion cannot be written in the document's encoding.
        connect(a, &QAction::triggered, this, [this, line, w, s] {
            RunCommand(&main_, prompts_, [&] {
                if (editor_.Model().ReadOnly()) return;
                if (!ReplaceWord(editor_.Model(), line, w.start, w.length, s, lines_->Model()))
                    showStatus(QStringLiteral("Вариант «%1» не записать в кодировке документа")
                                   .arg(QString::fromStdString(s)));
            });
        });
    }
    if (suggestions.empty()) menu_->addAction(QStringLiteral("(нет вариантов)"))->setEnabled(false);
    menu_->addSeparator();
    QAction* add = menu_->addAction(QStringLiteral("Добавить в словарь"));
    add->setObjectName(QStringLiteral("pnkSpellAdd"));
    connect(add, &QAction::triggered, this, [this, w] {
        RunCommand(&main_, prompts_, [&] { checker_.AddToPersonal(w.utf8); });
        // A new slice is asked for even if adding failed.
        schedule(0);
    });
    QAction* skip = menu_->addAction(QStringLiteral("Пропустить"));
    skip->setObjectName(QStringLiteral("pnkSpellSkip"));
    connect(skip, &QAction::triggered, this, [this, w] {
        checker_.Ignore(w.utf8);
        schedule(0);
    });
    // The usual items of the editor's menu below.
    if (QMenu* usual = editor_.ContextMenu()) {
        menu_->addSeparator();
        // The editor menu's own actions are added, not copies of them.
        menu_->addActions(usual->actions());
    }
    menu_->popup(globalPos);
    return true;
}

void TSpellController::pnkServiceSpellClick() {
    // triggered fires after the checkable item has toggled, so this is the new state.
    const bool on = pnkServiceSpell->isChecked();
    RunCommand(&main_, prompts_, [&] {
        // Without a settings file, the switch is only applied, not stored.
        if (TIniFile* ini = main_.SettingsFile()) WriteSpellingSwitch(*ini, on);
    });
    TCheckOptions o = options_;
    o.spelling = on;
    ApplyOptions(o);
}

void TSpellController::pnkServiceSpellNextClick() {
    if (!options_.spelling) return;
    WaitForDictionaries();
    TCustomCodeEdit& m = editor_.Model();
    // The search starts after the selection, so a word just selected by F7 is not found again.
    const TBufferCoord from = m.HasSelection() ? m.SelEndPos() : m.CaretPos();
    int stopped = 0, line = 0;
    const std::optional<TWord> w =
        lines_->FindNext(from, Clock::now() + std::chrono::milliseconds(FindNextMs), &stopped, &line);
    if (w) {
        // Word starts are 0-based and columns here are 1-based: start 4 with length 3 selects
        // columns 5 to 8.
        m.SetSelection({w->start + 1, line}, {w->start + w->length + 1, line});
        editor_.ScrollCaretToCentre();
        editor_.viewport()->update();
        return;
    }
    // stopped past the line count means the search reached the end of the text without finding an
    // error.
    if (stopped <= m.Lines().Count()) {
        // Checked this far: the caret waits there, so that F7 goes on from it.
        m.SetCaretPos({1, stopped});
        editor_.ScrollCaretToCentre();
        showStatus(QStringLiteral("Поиск ошибки остановлен на строке %1: F7 продолжит его").arg(stopped));
    } else {
        showStatus(QStringLiteral("Ошибок до конца текста нет"));
    }
}

}  // namespace pelm
