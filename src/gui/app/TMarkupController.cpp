/*
 * Connects the code editor to a TMarkupAssist for tag completion, tag-pair jumping, element
 * selection and abbreviation expansion, and shows the completion list in a popup over the editor's
 * viewport. Characters typed into the editor come back from the assist through typed, which may
 * open the list; caret moves narrow or close it through followCaret, and the editor's key filter
 * hands navigation keys to the popup, whose acceptance runs accept. The tag pair at the caret is
 * marked in colour once the caret has rested for kMatchDelayMs, with the search limited to
 * kLiveSearchBytes. A file-system watcher on the tag library folder invalidates the index whenever
 * the folder or one of its files changes.
 */
#include "gui/app/TMarkupController.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QMenu>

#include <algorithm>

#include "core/authoring/CharList.h"
#include "core/authoring/ColorValue.h"
#include "core/editor/TCustomCodeEdit.h"
#include "core/markup/AutoClose.h"
#include "core/markup/MarkupText.h"
#include "gui/app/GuiText.h"
#include "gui/app/TDocumentSession.h"
#include "gui/app/TTagController.h"
#include "gui/app/TfrMain.h"
#include "gui/editor/TCodeEdit.h"
#include "gui/editor/TCompletionPopup.h"
#include "gui/panels/TTagPrompts.h"

namespace pelm {

namespace {

// How far the tag pair at the caret is looked for while the caret moves (the
// jump looks through the whole document).
constexpr size_t kLiveSearchBytes = size_t{1} << 20;
// How long the caret rests in a tag name before its pair is looked for.
constexpr int kMatchDelayMs = 80;

// Whether c typed into the word of the list's zone ends the word.
bool EndsWord(const TCompletion& c, char quote, unsigned char ch) {
    switch (c.Zone) {
        // In a quoted value only the same quote ends the word; in an unquoted one a blank or '>'
        // does. For example, in class="a b the space does not end the word, but in class=a b it
        // does.
        case TMarkupZone::Value: return quote ? ch == static_cast<unsigned char>(quote) : IsBlank(ch) || ch == '>';
        // An entity word is name characters plus '#' and '&'; anything else, or ';', ends it, so
        // &#x41; ends at the ';'.
        case TMarkupZone::Entity: return !(IsNameChar(ch) || ch == '#' || ch == '&') || ch == ';';
        // ch | 0x20 folds ASCII capitals onto lower case ('Z' 0x5A becomes 'z' 0x7A), so a
        // property name is letters of either case and '-'; a digit ends it.
        case TMarkupZone::CssProperty: return !((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z') && ch != '-';
        case TMarkupZone::CssValue: return IsBlank(ch) || ch == ';' || ch == '}' || ch == ',';
        default: return !IsNameChar(ch);
    }
}

}  // namespace

TMarkupController::TMarkupController(TfrMain& main, TCodeEdit& editor) : main_(main), editor_(editor) {
    // The assist works on the editor's model and on this controller's index_; OnTyped sends every
    // typed character back to typed.
    assist_ = std::make_unique<TMarkupAssist>(editor.Model(), index_);
    assist_->OnTyped = [this](char ch) { typed(ch); };
    popup_ = new TCompletionPopup(editor.viewport());
    // Any change in the folder or in a watched file invalidates the whole index and re-runs
    // watchLibrary on the same folder, which only adds watches for files not yet watched.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        index_.Invalidate();
        watchLibrary(libraryFolder_);
    });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] {
        index_.Invalidate();
        watchLibrary(libraryFolder_);
    });
    connect(popup_, &TCompletionPopup::accepted, this, [this] { accept(); });
    // popupKey sees keys before the editor does; returning false lets the editor handle the key.
    editor.KeyFilter = [this](QKeyEvent* e) { return popupKey(e); };
    // The list goes when the editor loses the keyboard or its view scrolls.
    editor.installEventFilter(this);
    // The popup is placed at the caret cell, so scrolling closes it; accepting_ keeps this from
    // happening while accept is inserting text.
    for (QScrollBar* bar : {editor.verticalScrollBar(), editor.horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (PopupShown() && !accepting_) closePopup();
        });
    // The tag pair is looked for once the caret rests (a search may read far).
    matchTimer_.setSingleShot(true);
    // start() on a running single-shot timer restarts it, so steady caret movement keeps
    // postponing updateMatching until the caret has rested for 80 ms.
    matchTimer_.setInterval(kMatchDelayMs);
    connect(&matchTimer_, &QTimer::timeout, this, [this] { updateMatching(); });
    connect(&editor, &TCodeEdit::caretMoved, this, [this] {
        followCaret();
        scheduleMatching();
    });
    // A kind change passes the new kind to the assist, drops any open list, since its items came
    // from the old kind, and re-checks the tag pair.
    kindToken_ = main.Session().OnKindChanged.Subscribe([this](DocumentKind kind) {
        assist_->SetKind(kind);
        closePopup();
        scheduleMatching();
    });
    // Every text change re-checks the pair, so marks are cleared or moved whenever the text under
    // them changes.
    changeToken_ = main.Session().OnChange.Subscribe([this] { scheduleMatching(); });
    // The assist starts with the window's current kind without waiting for OnKindChanged.
    assist_->SetKind(main.Kind());
}

TMarkupController::~TMarkupController() {
    // The key filter captured this, so it is cleared before the controller goes; both
    // subscriptions are dropped by their tokens.
    editor_.KeyFilter = nullptr;
    main_.Session().OnKindChanged.Unsubscribe(kindToken_);
    main_.Session().OnChange.Unsubscribe(changeToken_);
}

bool TMarkupController::PopupShown() const { return popup_->isVisible(); }

bool TMarkupController::eventFilter(QObject* watched, QEvent* event) {
    // Every event is passed on; the filter only watches the editor's FocusOut to close the list.
    if (watched == &editor_ && event->type() == QEvent::FocusOut && PopupShown()) closePopup();
    return QObject::eventFilter(watched, event);
}

void TMarkupController::CreateMenus() {
    // Each action is owned by the window and registered on it, so its keys work window-wide;
    // triggered goes to the member function of this controller.
    auto item = [this](const char* name, const QString& caption, const QList<QKeySequence>& keys,
                       void (TMarkupController::*handler)()) {
        auto* a = new QAction(caption, &main_);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        main_.addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    // The keys with their Russian-layout twins (the same keys, Cyrillic letters).
    pnkTagComplete = item("pnkTagComplete", QStringLiteral("&Подсказка"), {QKeySequence(Qt::CTRL | Qt::Key_Space)},
                          &TMarkupController::pnkTagCompleteClick);
    pnkTagComplete->setToolTip(QStringLiteral("Показать подходящие теги, атрибуты и значения (Ctrl+Space)"));
    pnkTagMatch = item("pnkTagMatch", QStringLiteral("Перейти к па&рному тегу"),
                       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), QKeySequence(Qt::CTRL | Qt::SHIFT | 0x0418)},
                       &TMarkupController::pnkTagMatchClick);
    pnkTagMatch->setToolTip(QStringLiteral("Парный тег, или парная скобка вне имени тега (Ctrl+Shift+B)"));
    pnkTagSelectElement =
        item("pnkTagSelectElement", QStringLiteral("Выделить &элемент"),
             {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), QKeySequence(Qt::CTRL | Qt::SHIFT | 0x0423)},
             &TMarkupController::pnkTagSelectElementClick);
    pnkTagSelectElement->setToolTip(QStringLiteral("Выделить элемент вокруг курсора, ещё раз - внешний (Ctrl+Shift+E)"));
    pnkTagExpand = item("pnkTagExpand", QStringLiteral("Развернуть &сокращение"),
                        {QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::CTRL | 0x0423)},
                        &TMarkupController::pnkTagExpandClick);
    pnkTagExpand->setToolTip(QStringLiteral("Развернуть сокращение перед курсором, например ul>li*3 (Tab, Ctrl+E)"));

    // The four items follow a new separator at the end of the Tag menu.
    const QList<QAction*> items = {pnkTagComplete, pnkTagMatch, pnkTagSelectElement, pnkTagExpand};
    main_.pnkTag->addSeparator();
    main_.pnkTag->addActions(items);
    // The Edit menu's insert submenu shows the Tag menu's items.
    if (auto* editTag = main_.pnkEdit->findChild<QMenu*>(QStringLiteral("pnkEditInsertTag"))) {
        // The insert submenu is cleared and refilled with every action the Tag menu holds at this
        // moment, so items added to the Tag menu later are not mirrored there.
        editTag->clear();
        editTag->addActions(main_.pnkTag->actions());
    }
}

void TMarkupController::ApplyOptions(const TAppOptions& o, const QString& programDir) {
    watchLibrary(programDir + QStringLiteral("Library/Tags/"));
    TMarkupSettings& s = assist_->Settings();
    // The cast assigns only the TMarkupSwitches part of the settings from o.Markup; the settings'
    // other fields are left as they are, and UpperCaseTags is set separately.
    static_cast<TMarkupSwitches&>(s) = o.Markup;
    s.UpperCaseTags = o.UpperCaseTags;
    matchColour_ = o.MatchingTagColor;
    if (!s.Completion) closePopup();
    // Old marks are dropped, since their colour may have changed, and matching is re-scheduled
    // under the new switches.
    editor_.SetTextMarks({});
    scheduleMatching();
}

// The library folder and its files are watched: a change makes the index
// read them again when it is next asked.
void TMarkupController::watchLibrary(const QString& folder) {
    // On a new folder the index is pointed at it, every previous watch is removed, the folder
    // itself is watched if it exists and the index is refreshed; removePaths is skipped when a
    // list is empty.
    if (folder != libraryFolder_) {
        libraryFolder_ = folder;
        index_.SetFolder(FileNameBytes(folder));
        index_.SetWatched(true);
        if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
        if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
        if (QDir(folder).exists()) watcher_.addPath(folder);
        index_.Refresh();
    }
    // Files replaced or added since are watched again.
    QStringList files;
    // On every call, new folder or not, files now in the folder that are not yet watched get a
    // watch: with a.txt watched and b.txt just added, only b.txt is added.
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) files << f.filePath();
    const QStringList watched = watcher_.files();
    QStringList missing;
    for (const QString& f : files)
        if (!watched.contains(f)) missing << f;
    if (!missing.isEmpty()) watcher_.addPaths(missing);
}

TCompletionSettings TMarkupController::completionSettings() const {
    TCompletionSettings s;
    s.UpperCaseTags = assist_->Settings().UpperCaseTags;
    // The character list is read from the settings file again on every call and kept in chars_,
    // because s.Chars points at it and must stay valid after this returns; with no settings file
    // it is empty.
    chars_ = main_.SettingsFile() ? ReadCharList(*main_.SettingsFile()) : std::vector<TCharEntry>{};
    s.Chars = &chars_;
    const QString& doc = main_.DocFileName();
    const qsizetype slash = doc.lastIndexOf(QLatin1Char('/'));
    // The document folder is the name up to and including its last '/', so "/w/site/a.html" gives
    // "/w/site/"; an unsaved document or a name with no '/' gives no folder.
    if (doc != NewDocumentName && slash >= 0) s.DocumentFolder = FileNameBytes(doc.left(slash + 1));
    return s;
}

// ---------------------------------------------------------------- the list

bool TMarkupController::openCompletion() {
    // Returns false, leaving completion_ as it was, when there are no items, when the list belongs
    // to another line than the caret, or when the word typed so far filters out every item.
    const TCompletion list = assist_->CompletionAtCaret(completionSettings());
    if (list.Empty()) return false;
    const TTextPos caret = assist_->Caret();
    if (caret.Line != list.Pos.Line) return false;
    // LineText takes a line number one greater than TTextPos.Line, here and everywhere else in
    // this class.
    const std::string_view text = editor_.Model().LineText(caret.Line + 1);
    const int end = std::min(caret.Pos, static_cast<int>(text.size()));
    // The typed word runs from WordStart to the caret, clamped to the line's end, and is empty if
    // the caret is before WordStart: on the line "<a hre" with WordStart 3 and the caret at 6, it
    // is "hre".
    const std::string typed(text.substr(static_cast<size_t>(list.WordStart), static_cast<size_t>(std::max(0, end - list.WordStart))));
    const std::vector<int> rows = FilterCompletion(list.Items, typed);
    if (rows.empty()) return false;
    completion_ = list;
    std::vector<TCompletionPopup::Entry> entries;
    for (const TCompletionItem& i : completion_.Items) {
        TCompletionPopup::Entry e;
        // Colour items show the mixer's label and hint in place of their own; other labels and
        // descriptions go through FromCp1251.
        e.Label = i.Kind == TCompletionKind::Colour ? QStringLiteral("Микшер...") : FromCp1251(i.Label);
        e.Description = i.Kind == TCompletionKind::Colour ? QStringLiteral("Выбрать цвет в микшере") : FromCp1251(i.Description);
        if (i.Kind == TCompletionKind::Folder && e.Description.isEmpty()) e.Description = QStringLiteral("Папка");
        e.Dimmed = i.Obsolete;
        entries.push_back(std::move(e));
    }
    // The popup opens one pixel below the caret cell, and is given the cell's height as well.
    const QRect cell = editor_.CaretCellRect();
    popup_->ShowEntries(entries, rows, QPoint(cell.left(), cell.bottom() + 1), cell.height());
    return true;
}

void TMarkupController::closePopup() {
    popup_->hide();
    // completion_ is cleared along with hiding the popup, so a later accept or followCaret finds
    // no items.
    completion_ = TCompletion{};
}

void TMarkupController::followCaret() {
    if (!PopupShown() || accepting_) return;
    const TTextPos caret = assist_->Caret();
    const std::string_view text = editor_.Model().LineText(caret.Line + 1);
    // The list closes when the caret leaves its line, moves before WordStart or goes past the
    // line's end.
    if (caret.Line != completion_.Pos.Line || caret.Pos < completion_.WordStart || caret.Pos > static_cast<int>(text.size())) {
        closePopup();
        return;
    }
    const std::string_view typed = text.substr(static_cast<size_t>(completion_.WordStart),
                                               static_cast<size_t>(caret.Pos - completion_.WordStart));
    const TMarkupContext ctx = assist_->ContextAtCaret();
    // Any byte between WordStart and the caret that ends the word for the list's zone closes the
    // list; otherwise the rows are filtered again by the longer or shorter word.
    for (unsigned char c : typed)
        if (EndsWord(completion_, ctx.Quote, c)) {
            closePopup();
            return;
        }
    popup_->SetRows(FilterCompletion(completion_.Items, typed));
    // If filtering has left the popup hidden, the items are dropped as well.
    if (!PopupShown()) completion_ = TCompletion{};
}

bool TMarkupController::popupKey(QKeyEvent* event) {
    if (!PopupShown()) return false;
    // Keys with Ctrl, Alt or Meta go on to the editor, so window shortcuts such as Ctrl+Space
    // still work while the list is shown; Shift does not count.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    switch (event->key()) {
        case Qt::Key_Up: popup_->Move(-1); return true;
        case Qt::Key_Down: popup_->Move(1); return true;
        case Qt::Key_PageUp: popup_->MovePage(-1); return true;
        case Qt::Key_PageDown: popup_->MovePage(1); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Tab and both Enter keys accept the chosen row; any key not listed returns false and
        // reaches the editor.
        case Qt::Key_Tab: accept(); return true;
        case Qt::Key_Escape: closePopup(); return true;
        default: return false;
    }
}

void TMarkupController::accept() {
    const int chosen = popup_->Chosen();
    // A choice outside the items, such as -1 when no row is chosen, only closes the list.
    if (chosen < 0 || chosen >= static_cast<int>(completion_.Items.size())) {
        closePopup();
        return;
    }
    // The list and the item are copied first because closePopup clears completion_.
    const TCompletion list = completion_;
    const TCompletionItem item = list.Items[static_cast<size_t>(chosen)];
    closePopup();
    std::optional<std::string> colour;
    if (item.Kind == TCompletionKind::Colour) {
        // The mixer opens on the value's colour when it is one.
        const std::string_view text = editor_.Model().LineText(list.Pos.Line + 1);
        const TTextPos caret = assist_->Caret();
        const std::string value(text.substr(static_cast<size_t>(list.WordStart),
                                            static_cast<size_t>(std::max(0, caret.Pos - list.WordStart))));
        QColor initial = main_.Tags()->dlgColor;
        try {
            // The packed value holds red in the low byte, then green, then blue, so 0x563412 opens
            // the mixer on red 0x12, green 0x34 and blue 0x56; if the value is not a colour or
            // parsing throws, the mixer opens on dlgColor.
            if (const std::optional<uint32_t> c = MixerStartColor(value))
                initial = QColor(static_cast<int>(*c & 0xFF), static_cast<int>((*c >> 8) & 0xFF), static_cast<int>((*c >> 16) & 0xFF));
        } catch (const std::exception&) {
        }
        const std::optional<QColor> picked = main_.Tags()->tagPrompts().pickColor(&main_, initial);
        // Cancelling the mixer inserts nothing, and the list is already closed.
        if (!picked) return;
        main_.Tags()->dlgColor = *picked;
        // The picked colour is packed the same way, red in the low byte, before HtmlColor turns it
        // into text.
        colour = HtmlColor(static_cast<uint32_t>(picked->red()) | (static_cast<uint32_t>(picked->green()) << 8) |
                           (static_cast<uint32_t>(picked->blue()) << 16));
    }
    // accepting_ is true only while Accept edits the text, so the caret moves and scrolling this
    // causes do not reach followCaret or close a list.
    accepting_ = true;
    assist_->Accept(list, item, colour ? &*colour : nullptr);
    accepting_ = false;
    // What the user types next has a list too: the files of a folder, the
    // values of a property or of an attribute just put in.
    if (item.Kind == TCompletionKind::Folder || item.Kind == TCompletionKind::CssProperty ||
        (item.Kind == TCompletionKind::Attribute && item.CaretOffset >= 0))
        openCompletion();
}

void TMarkupController::typed(char ch) {
    // Nothing opens while a list is already shown or while completion is turned off.
    if (PopupShown() || !assist_->Settings().Completion) return;
    // Most typed characters open nothing: a cheap look at the text and at the
    // highlighter's state first, the whole context only where a list may open.
    const TTextPos caret = assist_->Caret();
    const std::string_view text = editor_.Model().LineText(caret.Line + 1);
    // The typed character must be just before the caret, so a caret at 0 or past the line's end
    // opens nothing.
    if (caret.Pos < 1 || caret.Pos > static_cast<int>(text.size())) return;
    const unsigned char c = static_cast<unsigned char>(ch);
    const bool css = assist_->Kind() == DocumentKind::CSS;
    const std::string_view head = text.substr(0, static_cast<size_t>(caret.Pos));
    // maybeCss is a rough guess from the text before the caret: a CSS document, a '{' or ';', or
    // the word style in lower or upper case.
    const bool maybeCss = css || head.find_first_of("{;") != std::string_view::npos ||
                          head.find("style") != std::string_view::npos || head.find("STYLE") != std::string_view::npos;
    TMarkupSource& src = assist_->Source();
    switch (c) {
        case '<':
        case '&': break;
        case '/':
            // '/' counts only right after '<', at the start of a closing tag "</".
            if (caret.Pos < 2 || text[static_cast<size_t>(caret.Pos - 2)] != '<') return;
            break;
        case ' ':
            // A space, '=' and a quote each need the highlighter's state at the caret (in a tag,
            // where a value is expected, or in a value), and none of them opens a list in a CSS
            // document.
            if (css || src.StateAt(caret.Line, caret.Pos) != TMarkupState::InTag) return;
            break;
        case '=':
            if (css || src.StateAt(caret.Line, caret.Pos) != TMarkupState::ValueExpected) return;
            break;
        case '"':
        case '\'':
            if (css || src.StateAt(caret.Line, caret.Pos) != TMarkupState::InValue) return;
            break;
        case ':':
            if (!maybeCss) return;
            break;
        default:
            // A letter opens the list only at the start of a CSS property.
            if (!((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || !maybeCss) return;
            // A name character before the letter means the caret is inside a word, not at its
            // start: typing the 'l' of "col" opens nothing, while a 'c' typed right after ";" may.
            if (caret.Pos >= 2 && IsNameChar(static_cast<unsigned char>(text[static_cast<size_t>(caret.Pos - 2)]))) return;
            break;
    }
    // Only here is the full context computed, and OpensCompletion makes the final choice.
    const TMarkupContext ctx = assist_->ContextAtCaret();
    if (OpensCompletion(ctx, ch)) openCompletion();
}

// ---------------------------------------------------------------- commands

void TMarkupController::pnkTagCompleteClick() {
    if (PopupShown()) closePopup();
    openCompletion();
}

void TMarkupController::pnkTagMatchClick() {
    closePopup();
    // When the assist finds no tag partner, the editor's bracket-matching command runs instead.
    if (!assist_->JumpToPartner()) editor_.Model().PerformCommand(ecMatchBracket);
    editor_.Model().EnsureCaretVisible();
}

void TMarkupController::pnkTagSelectElementClick() {
    closePopup();
    // The view scrolls to the caret only when an element was selected.
    if (assist_->SelectElement()) editor_.Model().EnsureCaretVisible();
}

void TMarkupController::pnkTagExpandClick() {
    closePopup();
    assist_->ExpandAbbreviation();
}

// ---------------------------------------------------------------- the tag pair

// A cheap look at the text: the caret stands in a name right after "<" or "</".
bool TMarkupController::caretInTagName() const {
    // Walks back from the caret over name characters, skips one '/' and then looks for '<': true
    // with the caret after "di" in "<div" or "</div", false in "a bc".
    const TTextPos caret = assist_->Caret();
    const std::string_view text = editor_.Model().LineText(caret.Line + 1);
    int i = std::min(caret.Pos, static_cast<int>(text.size()));
    while (i > 0 && IsNameChar(static_cast<unsigned char>(text[static_cast<size_t>(i - 1)]))) --i;
    if (i > 0 && text[static_cast<size_t>(i - 1)] == '/') --i;
    return i > 0 && text[static_cast<size_t>(i - 1)] == '<';
}

void TMarkupController::scheduleMatching() {
    // The timer runs only while matching is on, the assist is active and the caret is in a tag
    // name; otherwise any marks are cleared at once, so leaving a tag removes its highlight
    // without delay.
    if (assist_->Settings().MatchingTags && assist_->Active() && caretInTagName()) {
        matchTimer_.start();
        return;
    }
    matchTimer_.stop();
    if (!editor_.TextMarks().empty()) editor_.SetTextMarks({});
}

void TMarkupController::updateMatching() {
    std::vector<TCodeEditRenderer::TextMark> marks;
    if (assist_->Settings().MatchingTags && assist_->Active() && caretInTagName()) {
        // The search reads at most kLiveSearchBytes, and a pair not found within that leaves no
        // marks.
        if (const auto pair = assist_->MatchingPair(kLiveSearchBytes)) {
            for (const TTagRef* t : {&pair->first, &pair->second}) {
                // A tag is marked only when its name starts on the tag's first line, as one span
                // on that line; a closing tag that ends on the same line is marked up to End,
                // covering the whole "</name>", and any other tag up to NameEnd.
                if (t->Line != t->NameLine) continue;
                const int end = t->Closing && t->EndLine == t->Line ? t->End : t->NameEnd;
                marks.push_back({t->Line + 1, t->Start, end, matchColour_});
            }
        }
    }
    const auto& now = editor_.TextMarks();
    const bool same = marks.size() == now.size() &&
                      std::equal(marks.begin(), marks.end(), now.begin(), [](const auto& a, const auto& b) {
                          return a.Line == b.Line && a.FirstByte == b.FirstByte && a.EndByte == b.EndByte &&
                                 a.Colour == b.Colour;
                      });
    // Marks are set only when they differ in line, bytes or colour, so resting the caret in the
    // same tag does not set the same marks again.
    if (!same) editor_.SetTextMarks(std::move(marks));
}

}  // namespace pelm
