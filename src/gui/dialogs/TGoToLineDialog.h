#pragma once
// "Перейти к строке": a line number, or a line and a column as "120:5".
// OK is enabled only while the text is such a target; Esc cancels.
#include <QDialog>
#include <optional>

#include "core/editor/CaretPosition.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pelm {

class TGoToLineDialog : public QDialog {
    Q_OBJECT
public:
    // lineCount: the document's lines, named in the label; current: the
    // caret's line, the text the field starts with (selected).
    TGoToLineDialog(int lineCount, int current, QWidget* parent = nullptr);

    // The target the field holds, or nothing.
    std::optional<TGoToTarget> Target() const;

    // Closes with OK only while the field holds a target.
    void accept() override;

    QLabel* lblLine = nullptr;
    QLineEdit* edtLine = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void textChanged();
};

}  // namespace pelm
