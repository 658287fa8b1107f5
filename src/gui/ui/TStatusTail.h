#pragma once
// The end of the status bar, after the fixed panels: it takes the room they
// leave and shares it among panels of its own, left to right, each at its
// preferred width while the room lasts (cut short when it runs out), the last
// one taking whatever remains. So the panels here never crowd the ones
// before them, and a change of their text lays out nothing but themselves.
#include <QWidget>
#include <vector>

namespace pelm {

class TStatusTail : public QWidget {
    Q_OBJECT
public:
    explicit TStatusTail(QWidget* parent = nullptr);

    // Appends a panel; it gets a fixed height, and its width from here.
    void AddPanel(QWidget* panel, int preferredWidth);
    void SetPreferredWidth(QWidget* panel, int preferredWidth);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    struct Panel {
        QWidget* widget;
        int preferred;
    };
    std::vector<Panel> panels_;
};

}  // namespace pelm
