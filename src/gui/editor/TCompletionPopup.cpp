/*
 * Shows completion entries in a list model that reads them through a table of indexes, inside a
 * frame that also holds a description label. ShowEntries stores the full entry set, measures the
 * list's width once from every label, and passes the first filter to SetRows. Later filters call
 * SetRows alone. It swaps the index table, chooses the first row, and resizes and re-places the
 * frame only when the number of visible rows changes. It hides the frame when the table is empty.
 * Each change of the current row refreshes the label through showDescription. Move and MovePage
 * clamp the current row, and Chosen maps it back to an entry index.
 */
#include "gui/editor/TCompletionPopup.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScrollBar>

#include <algorithm>

namespace pelm {

namespace {
// The list never grows taller than this many rows; a longer table scrolls, and a page move steps
// one row less than this.
constexpr int kVisibleRows = 10;
constexpr int kDescriptionWidth = 260;
// The list's width in pixels, scroll bar included, stops here however long the labels are.
constexpr int kMaxListWidth = 320;
}  // namespace

// The rows shown: entries by index, so that a new filter only swaps the rows.
class TCompletionPopup::Rows : public QAbstractListModel {
public:
    explicit Rows(QObject* parent) : QAbstractListModel(parent) {}
    // entries is the whole set. rows holds one index into entries per shown row, in display order.
    // data and Chosen index entries with it unchecked, so each must be in range.
    std::vector<Entry> entries;
    std::vector<int> rows;
    QColor dimmed;

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(rows.size())) return {};
        const Entry& e = entries[static_cast<size_t>(rows[static_cast<size_t>(index.row())])];
        if (role == Qt::DisplayRole) return e.Label;
        // Only dimmed entries set a colour; the rest fall through to the view's own text colour.
        if (role == Qt::ForegroundRole && e.Dimmed) return dimmed;
        return {};
    }
    // rows is cleared too, because old indexes need not fit the new entries; the reset also drops
    // the view's current index, so SetRows must choose a row again.
    void setEntries(const std::vector<Entry>& e) {
        beginResetModel();
        entries = e;
        rows.clear();
        endResetModel();
    }
    void setRows(const std::vector<int>& r) {
        beginResetModel();
        rows = r;
        endResetModel();
    }
};

TCompletionPopup::TCompletionPopup(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("completionPopup"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // The frame and all its children refuse focus, so keys stay with the editor.
    setFocusPolicy(Qt::NoFocus);
    model_ = new Rows(this);
    // Read once here; a later palette change is not followed.
    model_->dimmed = palette().color(QPalette::Disabled, QPalette::Text);
    list_ = new QListView(this);
    list_->setObjectName(QStringLiteral("completionList"));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setModel(model_);
    description_ = new QLabel(this);
    description_->setObjectName(QStringLiteral("completionDescription"));
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description_->setFixedWidth(kDescriptionWidth);
    description_->setMargin(4);
    description_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    layout->addWidget(list_);
    layout->addWidget(description_);
    // currentChanged fires for clicks as well as for Move and SetRows, so the description always
    // follows the current row.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { showDescription(); });
    connect(list_, &QListView::doubleClicked, this, [this] { emit accepted(); });
    hide();
}

void TCompletionPopup::ShowEntries(const std::vector<Entry>& entries, const std::vector<int>& rows, QPoint at,
                                   int lineHeight) {
    model_->setEntries(entries);
    at_ = at;
    lineHeight_ = lineHeight;
    // One width for the list whatever the filter leaves.
    const QFontMetrics metrics(list_->font());
    int width = 80;
    // Example: the widest label measures 150 pixels, giving 174; with a 16-pixel scroll bar that
    // is 190, under the 320 cap.
    for (const Entry& e : entries) width = std::max(width, metrics.horizontalAdvance(e.Label) + 24);
    listWidth_ = std::min(width + list_->verticalScrollBar()->sizeHint().width(), kMaxListWidth);
    rowHeight_ = metrics.height() + 2;
    // -1 matches no row count, so the next SetRows always resizes and re-places; the width and the
    // position may have changed even if the count has not.
    shownRows_ = -1;
    SetRows(rows);
}

void TCompletionPopup::SetRows(const std::vector<int>& rows) {
    model_->setRows(rows);
    if (rows.empty()) {
        hide();
        return;
    }
    // The model reset left no current index; the first row becomes the choice.
    list_->setCurrentIndex(model_->index(0));
    const int visible = std::min(kVisibleRows, static_cast<int>(rows.size()));
    if (visible != shownRows_) {
        shownRows_ = visible;
        // Example: a row height of 18, 10 visible rows and a frame width of 1 give 182 pixels.
        list_->setFixedSize(listWidth_, rowHeight_ * visible + 2 * list_->frameWidth());
        // adjustSize comes first because place reads the frame's new height.
        adjustSize();
        place();
    }
    showDescription();
    if (!isVisible()) {
        show();
        raise();
    }
}

void TCompletionPopup::place() {
    QWidget* p = parentWidget();
    QPoint at = at_;
    if (p) {
        // Below the caret's line when there is room, else above it.
        if (at.y() + height() > p->height() && at.y() - lineHeight_ - height() >= 0) at.ry() -= lineHeight_ + height();
        // Keeps the frame inside the parent horizontally; a frame wider than the parent sits at 0.
        at.setX(std::max(0, std::min(at.x(), p->width() - width())));
    }
    move(at);
}

void TCompletionPopup::showDescription() {
    const int i = Chosen();
    description_->setText(i >= 0 ? model_->entries[static_cast<size_t>(i)].Description : QString());
}

int TCompletionPopup::Chosen() const {
    const int row = list_->currentIndex().row();
    return row >= 0 && row < static_cast<int>(model_->rows.size()) ? model_->rows[static_cast<size_t>(row)] : -1;
}

int TCompletionPopup::RowCount() const { return static_cast<int>(model_->rows.size()); }

QString TCompletionPopup::ChosenLabel() const {
    const int i = Chosen();
    return i >= 0 ? model_->entries[static_cast<size_t>(i)].Label : QString();
}

QString TCompletionPopup::DescriptionText() const { return description_->text(); }

void TCompletionPopup::Move(int rows) {
    if (model_->rows.empty()) return;
    // Example: with 3 rows and row 1 current, Move(5) stops at row 2 and Move(-5) stops at row 0.
    const int row = std::clamp(list_->currentIndex().row() + rows, 0, static_cast<int>(model_->rows.size()) - 1);
    list_->setCurrentIndex(model_->index(row));
}

void TCompletionPopup::MovePage(int direction) {
    // A page is one less than the visible rows, and at least 1. With 25 rows that is 9; with a
    // single row it is 1, which the clamp in Move turns into no move.
    Move(direction * std::max(1, std::min(kVisibleRows, static_cast<int>(model_->rows.size())) - 1));
}

}  // namespace pelm
