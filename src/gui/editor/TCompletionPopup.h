#pragma once
// The completion list at the caret: a list of entries and, beside it, the
// description of the chosen one. It never takes the keyboard: the editor
// keeps typing and hands it the keys that move in the list, accept or close
// (the window's markup controller decides which).
#include <QFrame>
#include <QString>
#include <vector>

class QLabel;
class QListView;

namespace pelm {

class TCompletionPopup : public QFrame {
    Q_OBJECT
public:
    struct Entry {
        QString Label;
        QString Description;
        bool Dimmed = false;  // an obsolete attribute
    };

    explicit TCompletionPopup(QWidget* parent);

    // Shows the entries (rows: indexes into entries, in order) with the first
    // row chosen, its top left corner at at (in the parent), or above below
    // when there is no room underneath.
    void ShowEntries(const std::vector<Entry>& entries, const std::vector<int>& rows, QPoint at, int lineHeight);
    // The rows shown after a new filter; hides itself when none is left.
    void SetRows(const std::vector<int>& rows);
    // The entry of the chosen row, -1 when none.
    int Chosen() const;
    int RowCount() const;
    QString ChosenLabel() const;
    QString DescriptionText() const;
    // Moves the choice by rows (page: by a page), stopping at the ends.
    void Move(int rows);
    void MovePage(int direction);

signals:
    // A row was double-clicked.
    void accepted();

private:
    class Rows;
    void showDescription();
    void place();

    Rows* model_;
    QListView* list_;
    QLabel* description_;
    QPoint at_;
    int lineHeight_ = 0;
    int listWidth_ = 0;
    int rowHeight_ = 0;
    int shownRows_ = -1;  // rows the list is sized for
};

}  // namespace pelm
