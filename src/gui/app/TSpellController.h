#pragma once
// Spell checking while the user writes: the lines in view are checked in
// idle time once typing pauses (never inside a key's handling), each line's
// result kept until it changes; misspelt words get a red wavy underline on
// the screen. A right click on one offers suggestions, "Добавить в словарь"
// and "Пропустить"; the Service menu switches checking on and off
// ("Проверка орфографии", remembered in pelm.ini) and finds the next
// misspelt word ("Следующая ошибка", F7).
//
// The dictionaries are read by a thread of their own when checking first
// needs them, once for the whole program (every window shares them); a
// missing one switches its language off with one message in the status bar.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "core/check/CheckOptions.h"
#include "core/check/SpellLines.h"
#include "core/platform/ListenerList.h"
#include "core/render/TLineDecorations.h"

class QAction;
class QMenu;
class QPoint;

namespace pelm {

class Prompts;
class TCodeEdit;
class TfrMain;

class TSpellController : public QObject, public TLineDecorations {
    Q_OBJECT
public:
    // Typing pauses this long before the lines are checked.
    static constexpr int TypingPauseMs = 400;
    // One idle slice checks for at most this long.
    static constexpr int SliceMs = 8;
    // "Следующая ошибка" looks this long before it stops and says where.
    static constexpr int FindNextMs = 1500;

    TSpellController(TfrMain& main, TCodeEdit& editor, Prompts& prompts);
    ~TSpellController() override;

    // The Service menu's items.
    void CreateMenus();
    // From ApplyOptions: the switch and the languages.
    void ApplyOptions(const TCheckOptions& options);

    bool Enabled() const { return options_.spelling; }
    // "Проверка орфографии": on or off, written to pelm.ini.
    void pnkServiceSpellClick();
    // "Следующая ошибка": selects the next misspelt word after the caret.
    void pnkServiceSpellNextClick();

    // The right click: its own menu over a misspelt word.
    bool ContextMenu(QPoint viewportPos, QPoint globalPos);
    QMenu* SuggestionMenu() const { return menu_; }

    // Waits for the dictionaries (tests and the commands that need them).
    void WaitForDictionaries();
    // Checks the lines in view now, as an idle slice would (tests).
    void CheckVisibleNow();
    TSpellChecker& Checker() { return checker_; }
    TSpellLines& Lines() { return *lines_; }

    // TLineDecorations: the misspelt words of a line, once it is checked.
    void WavyRanges(int line, std::vector<std::pair<int, int>>& out) const override;

    QAction* pnkServiceSpell = nullptr;
    QAction* pnkServiceSpellNext = nullptr;

private:
    struct Loaded {
        std::shared_ptr<THunspellDictionary> dictionary;
        std::string error;  // why there is none
    };
    // The dictionary of a language ("ru_RU"), read once by a thread of its own.
    static std::shared_future<Loaded> dictionaryOf(const std::string& lang);
    // Starts reading the dictionaries when they are needed and not there.
    void startLoading();
    // Takes the dictionaries once the thread has read them; true when they are in.
    bool takeLoaded(bool wait);
    void bindLanguage();
    void schedule(int delayMs) const;
    void idleSlice();
    void visibleLines(int& first, int& last) const;
    void showStatus(const QString& text);

    TfrMain& main_;
    TCodeEdit& editor_;
    Prompts& prompts_;
    TCheckOptions options_;
    bool loadedRussian_ = false, loadedEnglish_ = false;
    bool dictionariesIn_ = false;
    std::shared_future<Loaded> loadingRu_, loadingEn_;
    TSpellChecker checker_;
    std::unique_ptr<TSpellLines> lines_;
    mutable QTimer idle_;
    QElapsedTimer sinceTyping_;
    unsigned checksShown_ = 0;
    QPointer<QMenu> menu_;
    TListenerToken changeToken_ = 0, kindToken_ = 0;
};

}  // namespace pelm
