/*
 * Implements Prompts with Qt widgets. Each question is a message box built on the stack, while the
 * file dialogs are kept between calls. The open and save dialogs are QPointer members that
 * runDialog creates on first use and the destructor deletes. An open request with its own caption,
 * folder or executables filter gets a dialog used once. showErrorAside installs an event filter
 * that turns the first typed key into a close, then posts every recorded key to the widget that
 * had focus.
 */
#include "gui/app/QtPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <vector>

namespace pelm {

QtPrompts::~QtPrompts() {
    // data() is null if the dialog was never made or was destroyed with its parent, and deleting
    // null does nothing.
    delete dlgOpen_.data();
    delete dlgSave_.data();
}

PromptAnswer QtPrompts::askYesNoCancel(QWidget* owner, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner);
    // Enter picks Yes. Any result other than Yes or No, such as the Cancel button, maps to Cancel.
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
        case QMessageBox::Yes: return PromptAnswer::Yes;
        case QMessageBox::No: return PromptAnswer::No;
        default: return PromptAnswer::Cancel;
    }
}

int QtPrompts::askChoice(QWidget* owner, const QString& caption, const QString& text, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, owner);
    QList<QAbstractButton*> added;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        added << box.addButton(buttons[i], i + 1 == buttons.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    // An empty list shows no box and returns -1.
    if (added.isEmpty()) return -1;
    box.setDefaultButton(qobject_cast<QPushButton*>(added.first()));
    box.setEscapeButton(added.last());
    box.exec();
    // If the box closed without one of the added buttons, clickedButton is not in the list and
    // indexOf gives -1. The index of the last (Cancel) button is returned instead.
    const qsizetype chosen = added.indexOf(box.clickedButton());
    return static_cast<int>(chosen < 0 ? added.size() - 1 : chosen);
}

// Keeps the description up to the first " (" and rebuilds the parentheses from the patterns.
// Pieces are trimmed and empty ones between semicolons are dropped. The patterns "*.htm;*.html;"
// give "(*.htm *.html)".
QString QtPrompts::QtFilterText(const FileFilter& filter) {
    QString description = filter.description;
    const qsizetype paren = description.indexOf(QLatin1String(" ("));
    if (paren >= 0) description.truncate(paren);
    QStringList patterns = filter.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    return description + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString QtPrompts::runDialog(QPointer<QFileDialog>& dialog, QWidget* owner, bool save,
                             const FileDialogRequest& request) {
    // A dialog is created only while the pointer is null: on first use, or after the dialog was
    // destroyed.
    if (!dialog) {
        dialog = new QFileDialog(owner);
        dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog->setOption(QFileDialog::ReadOnly, false);
        dialog->setSizeGripEnabled(true);
    }
    QStringList filters;
    for (const FileFilter& f : request.filters) filters << QtFilterText(f);
    // Setting the same list again would reset the user's last filter choice.
    if (dialog->nameFilters() != filters) dialog->setNameFilters(filters);
    // filterIndex is 1-based. Only save dialogs have it applied, and an index outside 1..count is
    // ignored, so an open dialog keeps the filter the user chose last.
    if (save && request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog->selectNameFilter(filters[request.filterIndex - 1]);
    dialog->setDefaultSuffix(request.defaultExt);
    if (!request.caption.isEmpty()) dialog->setWindowTitle(request.caption);
    if (!request.folder.isEmpty()) dialog->setDirectory(request.folder);
    // One filter may list programs only: the executable files of the folder.
    if (request.executablesFilter >= 1 && request.executablesFilter <= filters.size()) {
        const QString programs = filters[request.executablesFilter - 1];
        const QDir::Filters plain = QDir::AllDirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot;
        // The lambda captures the programs filter text and the plain flags, and adds
        // QDir::Executable only while that filter is the selected one. Calling it directly
        // afterwards applies the listing at once instead of waiting for the signal.
        auto choose = [d = dialog.data(), programs, plain](const QString& filter) {
            d->setFilter(filter == programs ? plain | QDir::Executable : plain);
        };
        QObject::connect(dialog, &QFileDialog::filterSelected, dialog, choose);
        dialog->selectNameFilter(programs);
        choose(programs);
    }
    // A save dialog always gets the preset name, even an empty one, which replaces the name from
    // last time. An open dialog gets a name only when one is preset.
    if (save || !request.fileName.isEmpty()) dialog->selectFile(request.fileName);
    // A cancelled dialog gives an empty string, as Prompts requires.
    if (dialog->exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

QString QtPrompts::openFileName(QWidget* owner, const FileDialogRequest& request) {
    // A dialog with a title, folder or filter of its own (the browser and
    // script dialogs) is a separate dialog: the open dialog keeps its state.
    if (!request.caption.isEmpty() || !request.folder.isEmpty() || request.executablesFilter != 0) {
        QPointer<QFileDialog> own;
        const QString chosen = runDialog(own, owner, false, request);
        delete own.data();
        return chosen;
    }
    return runDialog(dlgOpen_, owner, false, request);
}

QString QtPrompts::saveFileName(QWidget* owner, const FileDialogRequest& request) {
    return runDialog(dlgSave_, owner, true, request);
}

namespace {

// Hands the keys typed into a box back to the window: the first one closes
// the box, and each goes to the widget that had the keyboard before it.
class KeysPassThrough : public QObject {
public:
    explicit KeysPassThrough(QDialog& box) : box_(box) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // Only key presses and shortcut overrides are caught; every other event reaches the box as
        // usual.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape is the box's own: it closes it and types nothing.
        if (key->key() == Qt::Key_Escape) return false;
        // Accepting the override and eating it stops the key from firing a shortcut while the box
        // is open. The KeyPress that follows is the event that gets recorded.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // Each key is recorded with its modifiers and text before the box is asked to close. Keys
        // that arrive before it has closed are recorded too.
        typed.push_back({key->key(), key->modifiers(), key->text()});
        box_.done(QDialog::Rejected);
        return true;
    }
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
    };
    // The keys in the order they were typed, replayed once the box has closed.
    std::vector<Key> typed;

private:
    QDialog& box_;
};

}  // namespace

void QtPrompts::showErrorAside(QWidget* owner, const QString& message) {
    // The focus widget is taken before the box opens, because exec moves focus into the box. A
    // QPointer is used so that a widget destroyed in the meantime is skipped. With no focus
    // widget, the owner receives the keys.
    QPointer<QWidget> target = owner ? owner->window()->focusWidget() : nullptr;
    if (!target) target = owner;
    QString caption = owner ? owner->window()->windowIconText() : QString();
    if (caption.isEmpty()) caption = QApplication::applicationName();
    QMessageBox box(QMessageBox::Warning, caption, message, QMessageBox::Ok, owner);
    KeysPassThrough keys(box);
    box.installEventFilter(&keys);
    // The filter is installed on every child too, because key events go to the focused button and
    // not to the box.
    for (QWidget* child : box.findChildren<QWidget*>()) child->installEventFilter(&keys);
    box.exec();
    for (const KeysPassThrough::Key& k : keys.typed)
        if (target) QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, k.key, k.modifiers, k.text));
}

void QtPrompts::showError(QWidget* owner, const QString& message) {
    // The caption is the window's icon text, or the application name when there is no owner or the
    // text is empty.
    QString caption = owner ? owner->window()->windowIconText() : QString();
    if (caption.isEmpty()) caption = QApplication::applicationName();
    QMessageBox::critical(owner, caption, message);
}

}  // namespace pelm
