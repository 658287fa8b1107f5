#pragma once
// The main window's markup aids while typing: the completion list at the
// caret (opened by the typed "<", "</", a blank in a tag, "=", a quote, "&",
// a CSS property or ":" when the setting is on, and by Ctrl+Space anywhere it
// applies), the highlight of the tag pair at the caret, and the Tag menu's
// commands: the completion, the jump to the partner tag (Ctrl+Shift+B, which
// is the bracket match elsewhere), selecting the element and expanding an
// abbreviation. The decisions are the core's (core/markup/TMarkupAssist.h);
// this class shows them.
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

#include "core/authoring/CharList.h"
#include "core/config/AppOptions.h"
#include "core/platform/ListenerList.h"
#include "core/markup/Completion.h"
#include "core/markup/TMarkupAssist.h"
#include "core/markup/TTagIndex.h"

class QAction;
class QKeyEvent;

namespace pelm {

class TCodeEdit;
class TCompletionPopup;
class TfrMain;

class TMarkupController : public QObject {
    Q_OBJECT
public:
    TMarkupController(TfrMain& main, TCodeEdit& editor);
    ~TMarkupController() override;

    TMarkupAssist& Assist() { return *assist_; }
    // Looks for the tag pair at the caret now instead of once it rests.
    void UpdateMatchingNow() { updateMatching(); }
    TTagIndex& Index() { return index_; }
    TCompletionPopup* Popup() const { return popup_; }
    bool PopupShown() const;

    // The Tag menu's items, after its "&Вставить".
    void CreateMenus();
    // The settings (ApplyOptions), and the library folder under programDir.
    void ApplyOptions(const TAppOptions& options, const QString& programDir);

    // The Tag menu's commands.
    void pnkTagCompleteClick();
    void pnkTagMatchClick();
    void pnkTagSelectElementClick();
    void pnkTagExpandClick();

    QAction* pnkTagComplete = nullptr;
    QAction* pnkTagMatch = nullptr;
    QAction* pnkTagSelectElement = nullptr;
    QAction* pnkTagExpand = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the list at the caret; false when there is none there.
    bool openCompletion();
    void accept();
    void closePopup();
    // The list follows what is typed after it opened; it closes when the
    // caret leaves the word.
    void followCaret();
    bool popupKey(QKeyEvent* event);
    void typed(char ch);
    // The tag pair's highlight: cleared at once when the caret leaves tag
    // names, looked for when it rests in one.
    void scheduleMatching();
    void updateMatching();
    bool caretInTagName() const;
    TCompletionSettings completionSettings() const;

    TfrMain& main_;
    TCodeEdit& editor_;
    TTagIndex index_;
    std::unique_ptr<TMarkupAssist> assist_;
    TCompletionPopup* popup_ = nullptr;
    TCompletion completion_;   // the list shown
    uint32_t matchColour_ = kDefaultMatchingTagColor;
    bool accepting_ = false;
    QTimer matchTimer_;
    QFileSystemWatcher watcher_;
    QString libraryFolder_;
    void watchLibrary(const QString& folder);
    mutable std::vector<TCharEntry> chars_;  // the character list, read when a list opens
    TListenerToken kindToken_{};
    TListenerToken changeToken_{};
};

}  // namespace pelm
