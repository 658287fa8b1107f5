#include "gui/editor/TCompletionPopup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>

namespace pelm {

namespace {
constexpr int kVisibleRows = 10;
constexpr int kDescriptionWidth = 260;
}  // namespace

TCompletionPopup::TCompletionPopup(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("completionPopup"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("completionList"));
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showDescription(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { emit accepted(); });
    hide();
}

void TCompletionPopup::ShowEntries(const std::vector<Entry>& entries, const std::vector<int>& rows, QPoint at,
                                   int lineHeight) {
    entries_ = entries;
    at_ = at;
    lineHeight_ = lineHeight;
    SetRows(rows);
}

void TCompletionPopup::SetRows(const std::vector<int>& rows) {
    rows_ = rows;
    list_->clear();
    if (rows_.empty()) {
        hide();
        return;
    }
    int width = 80;
    const QFontMetrics metrics(list_->font());
    for (int i : rows_) {
        const Entry& e = entries_[static_cast<size_t>(i)];
        auto* item = new QListWidgetItem(e.Label, list_);
        if (e.Dimmed) item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        width = std::max(width, metrics.horizontalAdvance(e.Label) + 24);
    }
    list_->setCurrentRow(0);
    const int rowHeight = std::max(list_->sizeHintForRow(0), metrics.height());
    const int visible = std::min(kVisibleRows, static_cast<int>(rows_.size()));
    list_->setFixedSize(std::min(width + list_->verticalScrollBar()->sizeHint().width(), 320),
                        rowHeight * visible + 2 * list_->frameWidth());
    showDescription();
    place();
    show();
    raise();
}

void TCompletionPopup::place() {
    adjustSize();
    QWidget* p = parentWidget();
    QPoint at = at_;
    if (p) {
        // Below the caret's line when there is room, else above it.
        if (at.y() + height() > p->height() && at.y() - lineHeight_ - height() >= 0) at.ry() -= lineHeight_ + height();
        at.setX(std::max(0, std::min(at.x(), p->width() - width())));
    }
    move(at);
}

void TCompletionPopup::showDescription() {
    const int row = list_->currentRow();
    description_->setText(row >= 0 && row < static_cast<int>(rows_.size())
                              ? entries_[static_cast<size_t>(rows_[static_cast<size_t>(row)])].Description
                              : QString());
}

int TCompletionPopup::Chosen() const {
    const int row = list_->currentRow();
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)] : -1;
}

int TCompletionPopup::RowCount() const { return static_cast<int>(rows_.size()); }

QString TCompletionPopup::ChosenLabel() const {
    const int i = Chosen();
    return i >= 0 ? entries_[static_cast<size_t>(i)].Label : QString();
}

QString TCompletionPopup::DescriptionText() const { return description_->text(); }

void TCompletionPopup::Move(int rows) {
    if (rows_.empty()) return;
    const int row = std::clamp(list_->currentRow() + rows, 0, static_cast<int>(rows_.size()) - 1);
    list_->setCurrentRow(row);
}

void TCompletionPopup::MovePage(int direction) {
    Move(direction * std::max(1, std::min(kVisibleRows, static_cast<int>(rows_.size())) - 1));
}

}  // namespace pelm
