// The editor widget: settings, metrics, the model's view callbacks, scroll
// bars, keys, mouse and drag and drop. Painting is in TCodeEditPainting.cpp.
#include "gui/editor/TCodeEdit.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <algorithm>
#include <climits>
#include <cmath>

#include "core/platform/Cp1251.h"
#include "gui/app/GuiText.h"
#include "gui/editor/ColorConvert.h"
#include "gui/editor/EditorGlyphs.h"
#include "gui/editor/KeyMapping.h"

namespace pelm {

namespace {

// Scroll bars of the platform hold positions up to this value; longer ranges
// are scaled down.
constexpr int MaxBarRange = 32767;
// Upper limit in pixels for the scroll hint's width; showScrollHint cuts longer text to this
// width.
constexpr int ScrollHintMaxWidth = 200;

// The column a scaled horizontal bar position stands for.
int UnscaleBar(int range, int page, int value) {
    // Ranges within the bar's limit are used as they are. Otherwise the value is stretched to
    // range + page - 1 in 64-bit arithmetic: with range 100000 and page 50, value 16384 gives
    // 100049 * 16384 / 32767 = 50026.
    if (range <= MaxBarRange) return value;
    return static_cast<int>(static_cast<long long>(range + page - 1) * value / MaxBarRange);
}

// Whether the printable ASCII characters of a font all advance alike.
bool SameAdvances(const QFont& font) {
    // Fractional metrics, so that advances differing by more than 0.01 pixel count as different.
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(QLatin1Char('W'));
    // Characters 33..126 are checked; the space is left out.
    for (char c = 33; c < 127; ++c)
        if (std::abs(fm.horizontalAdvance(QLatin1Char(c)) - w) > 0.01) return false;
    return true;
}

// A fixed-pitch face of the same name, size and style when the font's average
// and widest characters differ (a face whose Latin characters all advance
// alike is kept even if a few other glyphs are wider).
QFont FixedPitch(QFont font) {
    QFontMetrics fm(font);
    // A font is kept as it is when its average and maximum widths agree, or when all its printable
    // ASCII advances match.
    if (fm.averageCharWidth() == fm.maxWidth() || SameAdvances(font)) return font;
    QFont asked = font;
    // The font system is first asked for a fixed-pitch match; then the listed monospace families
    // are tried in order, and if none has even advances the requested fixed-pitch font is returned
    // anyway.
    asked.setFixedPitch(true);
    asked.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    if (SameAdvances(asked)) return asked;
    QStringList families{QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    families << QFontDatabase::systemFont(QFontDatabase::FixedFont).family() << QStringLiteral("monospace");
    for (const QString& family : families) {
        QFont f = font;
        f.setFamily(family);
        f.setStyleHint(QFont::TypeWriter);
        if (SameAdvances(f)) return f;
    }
    return asked;
}

}  // namespace

// The widget creates and owns the model. The clipboard, the view and the highlighter hookups below
// point the model back at this widget.
TCodeEdit::TCodeEdit(QWidget* parent) : QAbstractScrollArea(parent), model_(std::make_unique<TCustomCodeEdit>()) {
    setFocusPolicy(Qt::WheelFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    // Moves without a button pressed, for the gutter's own cursor.
    viewport()->setMouseTracking(true);
    // The viewport is marked as painting every pixel itself, so Qt does not clear its background
    // before each paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Both bars are always shown, so the viewport's size doesn't change as the content grows;
    // SetWordWrap turns the horizontal bar off.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);

    // The clipboard and the model refer to each other, and the model receives this widget as its
    // view for row invalidation and caret callbacks.
    clipboard_.SetEditor(model_.get());
    model_->SetClipboard(&clipboard_);
    model_->SetView(this);
    watchPastes();

    scrollHint_ = new QLabel(this);
    scrollHint_->setObjectName(QStringLiteral("scrollHint"));
    scrollHint_->setMargin(2);
    scrollHint_->setFrameShape(QFrame::Box);
    scrollHint_->setAutoFillBackground(true);
    scrollHint_->hide();

    // Single-shot timers with a zero interval run scanStatesSlice and wrapSlice after the events
    // already pending.
    stateScan_.setSingleShot(true);
    stateScan_.setInterval(0);
    connect(&stateScan_, &QTimer::timeout, this, &TCodeEdit::scanStatesSlice);
    wrapScan_.setSingleShot(true);
    wrapScan_.setInterval(0);
    connect(&wrapScan_, &QTimer::timeout, this, &TCodeEdit::wrapSlice);

    // While a selection drag is outside the text area, autoScrollTick runs every 100 ms.
    autoScroll_.setInterval(100);
    connect(&autoScroll_, &QTimer::timeout, this, &TCodeEdit::autoScrollTick);
    // Each tick flips caretShown_ and repaints only the caret's row.
    connect(&caretBlink_, &QTimer::timeout, this, [this] {
        caretShown_ = !caretShown_;
        const TDisplayCoord d = model_->CaretDisplayPos();
        repaintRows(d.Row, d.Row);
    });
    connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
            [this](int) { restartCaretBlink(); });

    // updatingBars_ stops feedback: the values that updateScrollBars sets must not move the model
    // again.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (updatingBars_) return;
        model_->SetFirstRow(model_->RowOfScrollBox(value));
        if (verticalScrollBar()->isSliderDown()) showScrollHint();
    });
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, &TCodeEdit::showScrollHint);
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, this, [this] { scrollHint_->hide(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (updatingBars_) return;
        // The bar's value is unscaled with the model's range and its count of visible columns
        // before it becomes the first column.
        model_->SetFirstColumn(UnscaleBar(model_->HorzScrollRange(), model_->VisibleColumns(), value));
    });

    // The text starts as 10-point Courier New and the gutter as the same face at 8 points;
    // SetEditorFont may swap the face for a fixed-pitch one and computes the metrics.
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(10);
    gutterFont_ = f;
    gutterFont_.setPointSize(8);
    SetEditorFont(f);
}

TCodeEdit::~TCodeEdit() {
    // Detaches from the highlighter and the model first, so that neither calls back into this
    // widget after it is gone.
    if (highlighter_) highlighter_->Unsubscribe(this);
    model_->SetView(nullptr);
    model_->SetHighlighter(nullptr);
}

// ---------------------------------------------------------------- settings

void TCodeEdit::SetEditorFont(const QFont& font) {
    // FixedPitch may pick another family, and recomputeMetrics derives the cell size from the font
    // it returns.
    font_ = FixedPitch(font);
    recomputeMetrics();
}

void TCodeEdit::SetGutterFont(const QFont& font) {
    gutterFont_ = font;
    // The gutter font only changes the gutter's baseline; the row height comes from the text
    // fonts.
    gutterAscent_ = QFontMetrics(gutterFont_).ascent();
    viewport()->update();
}

void TCodeEdit::SetExtraLineSpacing(int pixels) {
    extraLineSpacing_ = pixels;
    recomputeMetrics();
}

void TCodeEdit::SetHighlighter(TCustomHighlighter* highlighter) {
    if (highlighter == highlighter_) return;
    if (highlighter_) highlighter_->Unsubscribe(this);
    highlighter_ = highlighter;
    // The highlighter reads the lines in the document's model (it may serve
    // another document of the other model before).
    if (highlighter_) highlighter_->SetScanEncoding(scanEncoding());
    // The renderer and the model share the highlighter. A subscription callback clears it through
    // SetHighlighter(nullptr) when the highlighter is destroyed.
    renderer_.SetHighlighter(highlighter_);
    // A change of the attributes changes the styles in use and the tokens'
    // looks; the model rescans on the same notification.
    // A highlighter destroyed while attached clears the property.
    if (highlighter_)
        highlighter_->Subscribe(
            this,
            [this] {
                // An attribute change drops the cached tokens, and their styles may change the
                // cell size.
                renderer_.ForgetTokens();
                recomputeMetrics();
            },
            [this] { SetHighlighter(nullptr); });
    // The metrics first, so that a word-wrap map rebuilt by the model's rescan
    // uses the new cell width.
    recomputeMetrics();
    // run turns exceptions from the model's rescan into messages.
    run([&] { model_->SetHighlighter(highlighter_); });
    viewport()->update();
}

void TCodeEdit::SetRightEdge(int column) {
    if (column == rightEdge_) return;
    rightEdge_ = column;
    viewport()->update();
}

void TCodeEdit::SetRightEdgeColor(TColor color) {
    style_.RightEdgeColor = color;
    viewport()->update();
}

void TCodeEdit::SetActiveLineColor(uint32_t color) {
    if (color == style_.ActiveLineColor) return;
    style_.ActiveLineColor = color;
    // Repaints from the first row of the caret's line to the row before the next line's first row,
    // which covers every row of a wrapped line.
    repaintRows(model_->RowOfLine(model_->CaretPos().Line), model_->RowOfLine(model_->CaretPos().Line + 1) - 1);
}

void TCodeEdit::SetColor(TColor color) {
    style_.Color = color;
    viewport()->update();
}

void TCodeEdit::SetShowLineNumbers(bool on) {
    // Nothing is done when the value is unchanged; GutterChanged lets the model resize the gutter,
    // which changes the text area and so the bars.
    if (model_->Gutter().ShowLineNumbers == on) return;
    model_->Gutter().ShowLineNumbers = on;
    model_->GutterChanged();
    updateScrollBars();
}

void TCodeEdit::SetWordWrap(bool on) {
    model_->SetWordWrap(on);
    // A wrapped text never scrolls sideways, so its horizontal bar is hidden.
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // The viewport's size changes with the bar; the model follows in resizeEvent.
    model_->SetClientSize(viewport()->width(), viewport()->height());
    updateScrollBars();
}

void TCodeEdit::SetReadOnly(bool on) {
    model_->SetReadOnly(on);
}

void TCodeEdit::SetGutterBorderStyle(TGutterBorderStyle s) {
    gutterBorder_ = s;
    viewport()->update();
}

void TCodeEdit::SetShortcutActions(const QList<QAction*>& actions) {
    shortcutActions_.clear();
    // Guarded pointers: an action deleted later becomes null, and claimingAction then skips it.
    for (QAction* a : actions) shortcutActions_ << QPointer<QAction>(a);
    // Once this is set, even to an empty list, only these actions can claim keys and the window's
    // actions are no longer searched.
    shortcutActionsSet_ = true;
}

int TCodeEdit::TextStartX() const {
    // Gives the x of column 1 in viewport pixels: the gutter, a 2-pixel margin, minus the columns
    // scrolled off. With a gutter of 40, cells of 8 and first column 5, this is 40 + 2 - 32 = 10.
    return model_->GutterSpan() + 2 - (model_->FirstColumn() - 1) * model_->CellPixelWidth();
}

void TCodeEdit::ScrollCaretToCentre() {
    // Puts the caret's row half a page below the top: with caret row 100 and 30 visible rows, the
    // first row becomes 85.
    model_->SetFirstRow(model_->CaretDisplayPos().Row - model_->VisibleRows() / 2);
    updateScrollBars();
}

bool TCodeEdit::ScrollHintVisible() const {
    return scrollHint_->isVisible();
}

QString TCodeEdit::ScrollHintText() const {
    return scrollHint_->text();
}

QColor TCodeEdit::qcolor(TColor c) const {
    // Colours are resolved against the widget's current palette.
    return ColorToQColor(c, palette());
}

// ---------------------------------------------------------------- metrics

void TCodeEdit::recomputeMetrics() {
    // The styles in use: those of the highlighter's attributes, or the font's own.
    bool used[4] = {false, false, false, false};
    // used is indexed by the bold and italic bits of a style, 0..3; without a highlighter only the
    // editor font's own style counts.
    if (highlighter_) {
        used[0] = true;  // tokens without an attribute
        for (int i = 0; i < highlighter_->AttributeCount(); ++i)
            used[highlighter_->AttributeAt(i)->Style() & (fsBold | fsItalic)] = true;
    } else {
        used[(font_.bold() ? fsBold : 0) | (font_.italic() ? fsItalic : 0)] = true;
    }
    faces_.SetFont(font_);
    int cell = 1, height = 1, ascent = 0;
    // The cell is the widest printable ASCII advance of any style in use, so that every style fits
    // one grid; ceil(x - 0.01) keeps 8.004 at 8 instead of 9.
    for (int s = 0; s < 4; ++s) {
        if (!used[s]) continue;
        const TQtFaces::Face& sf = faces_.Of(static_cast<TFontStyles>(s));
        QFontMetricsF fm(sf.font);
        double widest = 0;
        for (char c = 32; c < 127; ++c) widest = std::max(widest, fm.horizontalAdvance(QLatin1Char(c)));
        cell = std::max(cell, static_cast<int>(std::ceil(widest - 0.01)));
        height = std::max(height, static_cast<int>(std::ceil(fm.height() - 0.01)));
        ascent = std::max(ascent, static_cast<int>(std::ceil(fm.ascent() - 0.01)));
    }
    ascent_ = ascent;
    gutterAscent_ = QFontMetrics(gutterFont_).ascent();
    // The extra spacing only enlarges the row height; the ascent and so the baseline stay where
    // they are.
    model_->SetCellSize(cell, height + extraLineSpacing_);
    model_->SetClientSize(viewport()->width(), viewport()->height());
    updateScrollBars();
    viewport()->update();
}

// ---------------------------------------------------------------- view callbacks

void TCodeEdit::InvalidateRows(int firstRow, int lastRow, bool text, bool gutter) {
    // Text changes drop cached line renderings; a negative lastRow means up to the end, so the
    // last line becomes INT_MAX.
    if (text) renderer_.ForgetLines(model_->LineOfRow(firstRow), lastRow < 0 ? INT_MAX : model_->LineOfRow(lastRow));
    repaintRows(firstRow, lastRow);
}

void TCodeEdit::repaintRows(int firstRow, int lastRow) {
    const int rowH = model_->RowPixelHeight();
    // Rows become viewport pixels measured from the first visible row. Rows above are clamped to
    // 0, and a negative lastRow reaches the bottom. With 16-pixel rows and first row 10, rows
    // 12..13 repaint y 32..64; ranges entirely off screen are skipped.
    const int top = std::max(0, (firstRow - model_->FirstRow()) * rowH);
    const int bottom = lastRow < 0 ? viewport()->height() : (lastRow - model_->FirstRow() + 1) * rowH;
    if (bottom <= 0 || top >= viewport()->height()) return;
    viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

void TCodeEdit::InvalidateAll() {
    viewport()->update();
}

void TCodeEdit::ScrollBarsChanged() {
    updateScrollBars();
}

void TCodeEdit::restartCaretBlink() {
    caretShown_ = true;
    // Each toggle takes half the flash time, so one on-off cycle lasts the whole flash time;
    // without focus, or with a flash time of 0 or less, the caret stays shown.
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0) {
        caretBlink_.start(std::max(1, flash / 2));
    } else {
        caretBlink_.stop();
    }
}

void TCodeEdit::CaretChanged() {
    restartCaretBlink();
    const int line = model_->CaretPos().Line;
    // caretLine_ is the line painted with the active-line background.
    if (line != caretLine_) {
        // The old and the new caret line change their background.
        const int old = caretLine_;
        caretLine_ = line;
        repaintRows(model_->RowOfLine(old), model_->RowOfLine(old + 1) - 1);
        repaintRows(model_->RowOfLine(line), model_->RowOfLine(line + 1) - 1);
    } else {
        const TDisplayCoord d = model_->CaretDisplayPos();
        repaintRows(d.Row, d.Row);
    }
    emit caretMoved();
}

void TCodeEdit::SetTextMarks(std::vector<TCodeEditRenderer::TextMark> marks) {
    const std::vector<TCodeEditRenderer::TextMark> old = renderer_.Marks();
    renderer_.SetMarks(std::move(marks));
    // Rows of both the old and the new marks are repainted, so that removed marks disappear.
    for (const auto* list : {&old, &renderer_.Marks()})
        for (const TCodeEditRenderer::TextMark& m : *list)
            repaintRows(model_->RowOfLine(m.Line), model_->RowOfLine(m.Line + 1) - 1);
}

void TCodeEdit::updateScrollBars() {
    updatingBars_ = true;
    auto apply = [](QScrollBar* bar, const TScrollBarInfo& info) {
        // Bars run from 1, and their maximum is range - page + 1, so the last page can be reached:
        // range 1000 and page 40 give 1..961.
        const int page = std::max(1, info.Page);
        bar->setRange(1, std::max(1, info.Range - page + 1));
        bar->setPageStep(page);
        bar->setSingleStep(1);
        bar->setValue(info.Position);
        // Everything fits: the bar stays, with its arrows disabled.
        bar->setEnabled(info.ArrowsEnabled);
    };
    apply(verticalScrollBar(), model_->VertScrollBar());
    // With word wrap on, the horizontal bar is hidden and left as it is.
    if (!model_->WordWrap()) apply(horizontalScrollBar(), model_->HorzScrollBar());
    updatingBars_ = false;
}

void TCodeEdit::showScrollHint() {
    // shfTopToBottom shows the model's hint text; any other format shows the number of the top
    // line.
    const QString text = scrollHintFormat_ == shfTopToBottom
                             ? QString::fromStdString(model_->ScrollHintText())
                             : QString::asprintf("Top Line: %d", model_->TopLine());
    QPalette pal = scrollHint_->palette();
    pal.setColor(QPalette::Window, qcolor(style_.ScrollHintColor));
    pal.setColor(QPalette::WindowText, qcolor(clInfoText));
    scrollHint_->setPalette(pal);
    scrollHint_->setText(text);
    scrollHint_->adjustSize();
    scrollHint_->resize(std::min(scrollHint_->width(), ScrollHintMaxWidth), scrollHint_->height());
    const QRect client = viewport()->geometry();
    // Placed 4 pixels inside the viewport's right edge and 10 pixels below its top.
    scrollHint_->move(client.right() + 1 - 4 - scrollHint_->width(), client.top() + 10);
    scrollHint_->show();
    scrollHint_->raise();
}

void TCodeEdit::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Runs after Qt has resized the viewport, so the model receives the new text area.
    model_->SetClientSize(viewport()->width(), viewport()->height());
    updateScrollBars();
}

void TCodeEdit::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Colours resolved from the palette may have changed, so everything is repainted.
    if (event->type() == QEvent::PaletteChange) viewport()->update();
}

// ---------------------------------------------------------------- keyboard

void TCodeEdit::run(const std::function<void()>& action) {
    try {
        // Any std::exception from the action becomes a message: OnError receives it when set,
        // otherwise a critical message box shows it. Exceptions of other types are not caught.
        action();
    } catch (const std::exception& e) {
        const QString message = MessageText(e.what());
        if (OnError) OnError(message);
        else QMessageBox::critical(this, QApplication::applicationName(), message);
    }
}

QAction* TCodeEdit::claimingAction(const QKeyEvent& event) const {
    const QKeyCombination latin = LatinCombinationOf(event);
    // Only one-key sequences match, so an action whose shortcut is the chord Ctrl+K, Ctrl+D never
    // claims a press.
    if (latin.key() == Qt::Key_unknown || latin.key() == 0) return nullptr;
    const QKeySequence pressed(latin);
    auto matches = [&](QAction* a) {
        if (!a || !a->isEnabled()) return false;
        for (const QKeySequence& s : a->shortcuts())
            if (s.count() == 1 && s == pressed) return true;
        return false;
    };
    if (shortcutActionsSet_) {
        for (const QPointer<QAction>& a : shortcutActions_)
            if (matches(a.data())) return a.data();
        return nullptr;
    }
    const QWidget* w = window();
    // An editor that is itself the window has no other actions to search.
    if (!w || w == this) return nullptr;
    // Shortcuts that belong to one other widget only are not the window's.
    for (QAction* a : w->findChildren<QAction*>())
        if (a->shortcutContext() != Qt::WidgetShortcut && matches(a)) return a;
    return nullptr;
}

bool TCodeEdit::editorTakes(const QKeyEvent& event) const {
    const TEditKeyPress press = EditKeyOf(event);
    // The editor keeps any press that its keystroke table maps to a command.
    if (press.key != 0 && model_->Keystrokes().FindKeycode(press.key, press.shift) != ecNone) return true;
    // Typed text, but not the menu mnemonics and shortcuts of Ctrl and Alt.
    const Qt::KeyboardModifiers m = event.modifiers();
    if (m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = event.text();
    // Presses without Ctrl, Alt or Meta count only when their text is printable, code 32 or more.
    return !text.isEmpty() && text.at(0).unicode() >= 32;
}

bool TCodeEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // The pending action is cleared on every override, so that one left from an earlier press
        // never fires.
        pendingAction_ = nullptr;
        if (QAction* a = claimingAction(*ke)) {
            // The window's shortcut wins. When the layout gives the key another
            // meaning (a Cyrillic letter), Qt would not find the shortcut: the
            // editor takes the key and triggers the command itself.
            bool qtMatches = false;
            for (const QKeySequence& s : a->shortcuts())
                if (s == QKeySequence(ke->keyCombination())) qtMatches = true;
            // When Qt matches the shortcut itself, ignoring the override lets the shortcut run.
            // Otherwise accepting it delivers the KeyPress to this widget, where keyPressEvent
            // triggers pendingAction_.
            if (qtMatches) {
                event->ignore();
            } else {
                pendingAction_ = a;
                event->accept();
            }
            return true;
        }
        // An accepted ShortcutOverride makes Qt deliver the key as a KeyPress instead of looking
        // for a shortcut.
        if (editorTakes(*ke)) event->accept();
        else event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // Tab and Shift+Tab go into the text instead of moving the focus.
        auto* ke = static_cast<QKeyEvent*>(event);
        if ((ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) && model_->WantTabs) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool TCodeEdit::focusNextPrevChild(bool next) {
    // Returning false keeps focus navigation from consuming Tab while tabs go into the text.
    if (model_->WantTabs) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TCodeEdit::keyPressEvent(QKeyEvent* event) {
    // KeyFilter sees every press first and can swallow it.
    if (KeyFilter && KeyFilter(event)) {
        event->accept();
        return;
    }
    if (pendingAction_) {
        QPointer<QAction> a = pendingAction_;
        pendingAction_ = nullptr;
        // The action fires only when the same press still claims it; the QPointer also covers an
        // action deleted between the override and the press.
        if (a && a == claimingAction(*event)) {
            a->trigger();
            event->accept();
            return;
        }
    }
    const TEditKeyPress press = EditKeyOf(*event);
    bool consumed = false;
    // The model's keystroke table comes first; a press that it consumes goes no further.
    run([&] { consumed = model_->KeyDown(press.key, press.shift); });
    if (consumed) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers m = event->modifiers();
    // The condition reduces to Ctrl or Alt being held: such presses are commands, and their text
    // is never typed into the document.
    const bool commandChord = (m & Qt::ControlModifier) || ((m & Qt::AltModifier) && !(m & Qt::ControlModifier));
    const QString text = event->text();
    if (!commandChord && !text.isEmpty() && text.at(0).unicode() >= 32) {
        insertTypedText(text);
        event->accept();
        return;
    }
    // Ignored presses pass on to the parent widget.
    event->ignore();
}

void TCodeEdit::inputMethodEvent(QInputMethodEvent* event) {
    // The pre-edit string is only stored and repainted; it is not inserted into the document.
    if (event->preeditString() != preedit_) {
        preedit_ = event->preeditString();
        viewport()->update();
    }
    if (!event->commitString().isEmpty()) {
        // Each character arrives as its own press, as typed keys do.
        run([&] { model_->KeyDown(0, 0); });
        insertTypedText(event->commitString());
    }
    event->accept();
}

void TCodeEdit::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Gaining or losing focus restarts or stops the blink and repaints the caret.
    CaretChanged();
}

void TCodeEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    CaretChanged();
}

// ---------------------------------------------------------------- mouse

TBufferCoord TCodeEdit::bufferPosAt(QPoint pt) const {
    // Converts a viewport pixel to a display cell and then to a buffer position, both through the
    // model.
    return model_->RowToTextPos(model_->PixelsToCell(pt.x(), pt.y()));
}

bool TCodeEdit::inTextArea(QPoint pt) const {
    const int left = model_->GutterSpan() + 2;
    const int right = left + model_->VisibleColumns() * model_->CellPixelWidth();
    const int bottom = model_->VisibleRows() * model_->RowPixelHeight();
    // The max() calls keep the area at least one pixel wide and tall, even when no column or row
    // fits.
    return pt.x() >= left && pt.x() < std::max(right, left + 1) && pt.y() >= 0 && pt.y() < std::max(bottom, 1);
}

static TShiftState ShiftOf(Qt::KeyboardModifiers m) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (m & Qt::AltModifier) s |= ssAlt;
    return s;
}

void TCodeEdit::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    lastMouse_ = pt;
    lastModifiers_ = event->modifiers();
    if (event->button() != Qt::LeftButton) return;
    // The line comes from the row under the pointer, using an x just inside the text area.
    // OnGutterClick receives that line and the first visible mark on it, or null.
    if (pt.x() < model_->GutterSpan()) {
        const int line = model_->LineOfRow(model_->PixelsToCell(model_->GutterSpan() + 2, pt.y()).Row);
        const TCodeEditMark* mark = nullptr;
        for (const TCodeEditMark* m : model_->Marks().MarksOnLine(line))
            if (m->Visible) {
                mark = m;
                break;
            }
        if (OnGutterClick) OnGutterClick(line, mark);
        return;
    }
    const TBufferCoord pos = bufferPosAt(pt);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // A plain press inside a normal selection, with drag editing on, waits: a move beyond the drag
    // distance starts a drag, and a release places the caret.
    if (!shift && model_->SelectionMode() == smNormal && model_->HasSelection() &&
        model_->HasOption(eoDragDropEditing) && model_->SelBeginPos() <= pos && pos < model_->SelEndPos()) {
        dragPending_ = true;
        pressPoint_ = pt;
        return;
    }
    run([&] { model_->MouseDown(pos, ShiftOf(event->modifiers())); });
    // selecting_ lets moves extend the selection while the left button stays down.
    selecting_ = true;
}

void TCodeEdit::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    lastMouse_ = pt;
    lastModifiers_ = event->modifiers();
    // The gutter shows the platform's default cursor, the text the I-beam.
    const Qt::CursorShape shape = pt.x() < model_->GutterSpan() ? Qt::ArrowCursor : Qt::IBeamCursor;
    if (viewport()->cursor().shape() != shape) viewport()->setCursor(shape);
    if (dragPending_) {
        if ((pt - pressPoint_).manhattanLength() > QApplication::startDragDistance()) {
            dragPending_ = false;
            startTextDrag();
        }
        return;
    }
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    // Inside the text the selection follows the pointer and auto-scrolling stops; outside, the
    // timer goes on scrolling.
    if (inTextArea(pt)) {
        autoScroll_.stop();
        run([&] { model_->MouseDragTo(bufferPosAt(pt)); });
    } else if (!autoScroll_.isActive()) {
        autoScroll_.start();
    }
}

void TCodeEdit::mouseReleaseEvent(QMouseEvent* event) {
    autoScroll_.stop();
    if (dragPending_) {
        // A click inside the selection that did not become a drag places the caret.
        dragPending_ = false;
        const TBufferCoord pos = bufferPosAt(event->position().toPoint());
        run([&] { model_->MouseDown(pos, 0); });
    }
    selecting_ = false;
}

void TCodeEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (event->button() != Qt::LeftButton || pt.x() < model_->GutterSpan()) return;
    run([&] { model_->SelectWordAt(bufferPosAt(pt)); });
    // Both flags are cleared, so the release after a double click neither places the caret nor
    // starts a drag.
    selecting_ = false;
    dragPending_ = false;
}

void TCodeEdit::autoScrollTick() {
    if (!selecting_) {
        // The timer stops itself once the button has been released.
        autoScroll_.stop();
        return;
    }
    // The distance beyond the edge in whole cells and rows, plus one.
    const int cellW = model_->CellPixelWidth();
    const int rowH = model_->RowPixelHeight();
    const int left = model_->GutterSpan() + 2;
    const int right = left + model_->VisibleColumns() * cellW;
    const int bottom = model_->VisibleRows() * rowH;
    const QPoint pt = lastMouse_;
    int dx = 0, dy = 0;
    if (!model_->WordWrap()) {
        // With 8-pixel cells and the pointer 20 pixels left of the text, dx = -(20 / 8 + 1) = -3;
        // wrapped text never scrolls sideways.
        if (pt.x() < left) dx = -((left - pt.x()) / cellW + 1);
        else if (pt.x() >= right) dx = (pt.x() - right) / cellW + 1;
    }
    if (pt.y() < 0) dy = -((-pt.y()) / rowH + 1);
    else if (pt.y() >= bottom) dy = (pt.y() - bottom) / rowH + 1;
    // The pointer is back inside the text area, so nothing remains to scroll.
    if (dx == 0 && dy == 0) {
        autoScroll_.stop();
        return;
    }
    // The model receives the Shift state of the last mouse event along with the step.
    run([&] { model_->AutoScrollTick(dx, dy, lastModifiers_ & Qt::ShiftModifier); });
}

void TCodeEdit::wheelEvent(QWheelEvent* event) {
    // A non-positive line count is the system asking for page scrolling.
    const int lines = QApplication::wheelScrollLines();
    // Ctrl+wheel scrolls by pages.
    const bool page = (event->modifiers() & Qt::ControlModifier) || lines <= 0;
    model_->MouseWheel(event->angleDelta().y(), page, lines);
    // The model has scrolled, so the bars are synced to it again.
    updateScrollBars();
    event->accept();
}

void TCodeEdit::SetLineDecorations(const TLineDecorations* decorations) {
    renderer_.SetDecorations(decorations);
    viewport()->update();
}

void TCodeEdit::contextMenuEvent(QContextMenuEvent* event) {
    // OnContextMenu can handle the event; otherwise the editor's own menu, if any, pops up at the
    // pointer.
    if (OnContextMenu && OnContextMenu(event->pos(), event->globalPos())) {
        event->accept();
        return;
    }
    if (contextMenu_) {
        contextMenu_->popup(event->globalPos());
        event->accept();
    }
}

// ---------------------------------------------------------------- drag and drop

const QString CodeEditDragMimeType = QStringLiteral("application/x-pelm-editor-drag");

namespace {

QByteArray DragOwnerId(const TCodeEdit* edit) {
    // The editor's address in decimal identifies drags that it started; dropEvent compares it with
    // its own.
    return QByteArray::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(edit)));
}

}  // namespace

QMimeData* TCodeEdit::SelectionDragData() const {
    auto* data = new QMimeData;
    // The selection is converted from the document's encoding into Qt text.
    data->setText(FromDocument(model_->SelectedText(), *model_));
    data->setData(CodeEditDragMimeType, DragOwnerId(this));
    return data;
}

void TCodeEdit::startTextDrag() {
    // The QDrag is parented to the editor. exec returns once the drop is over, and its result is
    // not used.
    auto* drag = new QDrag(this);
    drag->setMimeData(SelectionDragData());
    // The drop handler moves or copies the text itself, for drops into this editor.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void TCodeEdit::dragEnterEvent(QDragEnterEvent* event) {
    // Dropped files belong to the main window.
    if (model_->ReadOnly() || !event->mimeData()->hasText() || event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TCodeEdit::dragMoveEvent(QDragMoveEvent* event) {
    // The same test as dragEnterEvent runs on each move; Ctrl picks copy, otherwise move.
    if (model_->ReadOnly() || !event->mimeData()->hasText() || event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    const bool copy = event->modifiers() & Qt::ControlModifier;
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void TCodeEdit::dropEvent(QDropEvent* event) {
    if (model_->ReadOnly() || !event->mimeData()->hasText() || event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    const TBufferCoord pos = bufferPosAt(event->position().toPoint());
    const bool copy = event->modifiers() & Qt::ControlModifier;
    // A drop is the editor's own when it comes from this widget or carries this editor's id.
    const bool own = event->source() == this || event->mimeData()->data(CodeEditDragMimeType) == DragOwnerId(this);
    if (own) {
        // A drop inside the selection does nothing.
        run([&] { model_->DropSelection(pos, copy); });
        // Reported as a copy, so that no drag source deletes the text again after a move;
        // DropSelection has already moved it.
        event->setDropAction(Qt::CopyAction);
    } else {
        const QString dropped = event->mimeData()->text();
        // PrepareInsert can refuse the text; the drop is still accepted, but nothing is inserted.
        if (PrepareInsert(dropped)) {
            const std::string text = ToDocument(dropped, *model_);
            run([&] {
                model_->SetCaretPos(pos);
                model_->SetSelectedText(text);
            });
        }
        event->setDropAction(Qt::CopyAction);
    }
    event->accept();
    // Focus moves to the editor that received the drop.
    setFocus();
}

}  // namespace pelm
