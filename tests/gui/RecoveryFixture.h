#pragma once
// What the recovery journal's window tests share: a main window whose recovery
// files go to a folder of the test's own, keys typed as the keyboard would,
// and the text a recovery file gives back.
#include <QDir>
#include <QKeyEvent>

#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "core/platform/SafeWrite.h"
#include "core/recovery/RecoveryFiles.h"

namespace pelm::test {

// Typed key by key, as the keyboard would (any letter, not only ASCII).
inline void TypeKeys(QWidget* editor, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(editor, &press);
    }
}

// The text a recovery file gives back, as lines (none when it gives none).
inline std::vector<std::string> Recovered(const std::string& path) {
    const TRecoveredText r = RecoverJournal(path, 1ull << 32);
    std::vector<std::string> lines;
    if (r.Ok())
        for (int i = 0; i < r.lines->Count(); ++i) lines.emplace_back(r.lines->Line(i));
    return lines;
}

inline std::vector<std::string> EditorLines(TfrMain& w) {
    std::vector<std::string> lines;
    for (int i = 0; i < w.snEditor->Lines().Count(); ++i) lines.emplace_back(w.snEditor->Lines().Line(i));
    return lines;
}

class RecoveryFixture : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(state_.isValid());
        saved_ = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", state_.path().toUtf8());
    }
    void TearDown() override {
        SetFileSystem(nullptr);
        qputenv("XDG_STATE_HOME", saved_);
    }

    QString Folder() const { return state_.path() + QStringLiteral("/pelm/recovery"); }

    QTemporaryDir state_;
    QByteArray saved_;
};

}  // namespace pelm::test
