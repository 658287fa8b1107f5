/*
 * Builds the tag panel from a combo box of tag names, a description label, a two-column name and
 * value grid, and insert and help buttons, all showing a TTagPanelModel. The Show methods copy
 * model state into the widgets with filling_ set, so signals the widgets raise while being filled
 * are not sent back to the model. User actions go either to the model or out as tagChosen; these
 * actions are choosing a tag, editing a value, changing the current row and dragging a row. Text
 * crosses between model and widgets through 1251 conversion. One delegate makes the grid's value
 * editor; another paints the combo's list, where entries starting with '>' are bold headings.
 */
#include "gui/panels/TTagPanel.h"

#include <QApplication>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include "gui/app/GuiText.h"
#include "gui/ui/Icons.h"

namespace pelm {

namespace {

// The value cell's editor. Ctrl+Insert is the window's Insert command, not the
// line edit's Copy: the shortcut must reach the window while a value is typed.
class TValueEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* e) override {
        // Ignoring the override tells Qt the line edit does not want Ctrl+Insert, so the window's
        // shortcut fires; returning true stops QLineEdit from claiming it for Copy.
        if (e->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::ControlModifier) {
                e->ignore();
                return true;
            }
        }
        return QLineEdit::event(e);
    }
};

// Only the value column is edited, and every keystroke is committed at once.
class TValueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // Column 0 holds names and gets no editor.
        if (index.column() != 1) return nullptr;
        auto* edit = new TValueEdit(parent);
        edit->setFrame(false);
        // The grid's own context menu (the value commands), not the line edit's.
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        // textEdited fires for user edits only. commitData writes the text into the item on each
        // keystroke, which raises itemChanged, and the panel passes that on to the model.
        connect(edit, &QLineEdit::textEdited, this,
                [this, edit] { emit const_cast<TValueDelegate*>(this)->commitData(edit); });
        return edit;
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows are at least 16 pixels high, so the line edit fits.
        size.setHeight(std::max(16, size.height()));
        return size;
    }
};

}  // namespace

void TTagListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    const QWidget* widget = option.widget;
    // The widget's palette is preferred over the option's when a widget is given.
    const QPalette& palette = widget ? widget->palette() : option.palette;
    painter->save();
    QFont font = option.font;
    // An entry starting with '>' is a heading. It is drawn bold, is never shown as selected, is
    // indented 5 pixels and has the '>' removed. Other entries are indented 20 pixels and use the
    // selection colours.
    if (text.startsWith(QLatin1Char('>'))) {
        painter->fillRect(option.rect, palette.brush(QPalette::Base));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          text.mid(1));
    } else {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setFont(font);
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(option.rect.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    }
    painter->restore();
}

QSize TTagListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // 13 pixels, or the font's height where that is taller.
    QFont bold = option.font;
    bold.setBold(true);
    // Example: a bold font 15 pixels high gives 15 and an 11-pixel one gives 13. The width is the
    // bold label's advance plus 24, so headings fit too.
    const int height = std::max(13, QFontMetrics(bold).height());
    return {QFontMetrics(bold).horizontalAdvance(index.data().toString()) + 24, height};
}

TValueGrid::TValueGrid(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setIndentation(0);
    setAllColumnsShowFocus(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Typing on a row edits its value; moving between rows does not open an editor.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // Rows are reordered only within the grid; dropEvent reports each move as rowMoved.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a stop of the Tab key; commands put the focus here.
    setFocusPolicy(Qt::ClickFocus);
    setTabKeyNavigation(false);
    // The name column is 92 pixels, the value column takes the rest: the grid
    // never scrolls sideways.
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(8);
    header()->setSectionResizeMode(0, QHeaderView::Fixed);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The name column's width in pixels; the value column stretches over the rest.
    setColumnWidth(0, 92);
    setItemDelegate(new TValueDelegate(this));
}

void TValueGrid::dropEvent(QDropEvent* event) {
    // The current item is taken as the row being dragged. Its index is read before and after Qt's
    // move, and a signal goes out only when it changed. Example: a row moved from 2 to 0 emits
    // rowMoved(2, 0).
    QTreeWidgetItem* moving = currentItem();
    const int from = moving ? RowOf(moving) : -1;
    QTreeWidget::dropEvent(event);
    const int to = moving ? RowOf(moving) : -1;
    if (from >= 0 && to >= 0 && from != to) emit rowMoved(from, to);
}

TTagPanel::TTagPanel(TTagPanelModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("TTagPanel"));
    // 206 pixels wide; 290 high where the window has the room, the grid
    // giving way where it has not, so the panel never sets the window's height.
    setFixedWidth(206);
    setMinimumHeight(230);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    cmbTagName = new QComboBox(this);
    cmbTagName->setObjectName(QStringLiteral("cmbTagName"));
    cmbTagName->setMaxVisibleItems(20);
    // A drop-down list of 20 entries in every style (some styles otherwise
    // open a popup as tall as the screen).
    cmbTagName->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    cmbTagName->setItemDelegate(new TTagListDelegate(cmbTagName));
    layout->addWidget(cmbTagName);

    lblTagDescription = new QLabel(this);
    lblTagDescription->setObjectName(QStringLiteral("lblTagDescription"));
    lblTagDescription->setWordWrap(true);
    lblTagDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTagDescription->setFixedHeight(44);
    layout->addWidget(lblTagDescription);

    edtTagProp = new TValueGrid(this);
    edtTagProp->setObjectName(QStringLiteral("edtTagProp"));
    edtTagProp->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(edtTagProp, 1);

    auto* buttons = new QHBoxLayout;
    btnTagInsert = new QPushButton(QStringLiteral("Вставить"), this);
    btnTagInsert->setObjectName(QStringLiteral("btnTagInsert"));
    btnTagInsert->setToolTip(QStringLiteral("Вставить тег в страницу (Ctrl+Insert)"));
    btnTagHelp = new QToolButton(this);
    btnTagHelp->setObjectName(QStringLiteral("btnTagHelp"));
    btnTagHelp->setIcon(PelmIcon(QStringLiteral("help-whatsthis")));
    btnTagInsert->setIcon(PelmIcon(QStringLiteral("tag-new")));
    btnTagHelp->setToolTip(QStringLiteral("Справка по тегу [Ctrl+F1]"));
    buttons->addWidget(btnTagInsert, 1);
    buttons->addWidget(btnTagHelp);
    layout->addLayout(buttons);

    // Holds the model's CloseTag text; it is created hidden and is not part of the layout.
    clTagYN = new QLabel(this);
    clTagYN->setObjectName(QStringLiteral("clTagYN"));
    clTagYN->hide();

    // activated comes from user choices; filling_ is still checked.
    connect(cmbTagName, &QComboBox::activated, this, [this](int index) {
        if (!filling_ && index >= 0) emit tagChosen(index);
    });
    connect(edtTagProp, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // The row is found from the item, and the value goes to the model encoded as 1251.
        if (!filling_ && column == 1) model_.SetValue(edtTagProp->RowOf(item), ToCp1251(item->text(1)));
    });
    connect(edtTagProp, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!filling_ && item) model_.SetCurrentRow(edtTagProp->RowOf(item));
    });
    // The grid has moved its row already; the model follows, and the moved
    // row is the current one.
    connect(edtTagProp, &TValueGrid::rowMoved, this, [this](int from, int to) {
        // The model moves first, so its rows line up with the grid again. setCurrentItem runs with
        // filling_ set, so currentItemChanged sends nothing, and the current row is then set
        // explicitly.
        model_.MoveRow(from, to);
        filling_ = true;
        edtTagProp->setCurrentItem(edtTagProp->topLevelItem(to), 1);
        filling_ = false;
        model_.SetCurrentRow(to);
    });
    // The grid starts with whatever rows the model already has.
    ShowRows();
}

void TTagPanel::ShowEntries() {
    filling_ = true;
    cmbTagName->clear();
    for (const std::string& entry : model_.Entries()) cmbTagName->addItem(FromCp1251(entry));
    // A Chosen of -1 leaves the combo with no current entry.
    cmbTagName->setCurrentIndex(model_.Chosen());
    filling_ = false;
}

void TTagPanel::ShowChoice() {
    filling_ = true;
    cmbTagName->setCurrentIndex(model_.Chosen());
    filling_ = false;
    // A new choice brings its own description, closing text and rows, so all three are refreshed.
    lblTagDescription->setText(FromCp1251(model_.Description()));
    clTagYN->setText(FromCp1251(model_.CloseTag()));
    ShowRows();
}

void TTagPanel::ShowRows() {
    filling_ = true;
    edtTagProp->clear();
    for (const TTagRow& row : model_.Rows()) {
        auto* item = new QTreeWidgetItem(edtTagProp, {FromCp1251(row.Name), FromCp1251(row.Value)});
        // Rows can be dragged but are not drop targets, so a drop places a row between others
        // rather than under one.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    }
    // topLevelItem gives null for an out-of-range row, including -1, and no row is then made
    // current.
    if (QTreeWidgetItem* current = edtTagProp->topLevelItem(model_.CurrentRow()))
        edtTagProp->setCurrentItem(current, 1);
    // Scrolled back to the left edge after each refill.
    edtTagProp->horizontalScrollBar()->setValue(0);
    filling_ = false;
}

void TTagPanel::FocusGrid() {
    // The value column of the model's current row becomes current before the focus moves, so
    // typing edits that value.
    if (QTreeWidgetItem* current = edtTagProp->topLevelItem(model_.CurrentRow()))
        edtTagProp->setCurrentItem(current, 1);
    edtTagProp->setFocus();
}

}  // namespace pelm
