#pragma once
// A main window over a program folder of its own: a temporary directory with
// Library/Tags/tags.pel and a small HTML template, and prompts the test answers.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "ScriptedPrompts.h"
#include "gui/app/GuiText.h"
#include "gui/app/TfrMain.h"
#include "gui/editor/TCodeEdit.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Waits, processing events, until `actual` equals `expected` or `ms` pass, and
// then compares them as a GoogleTest check. (Qt's own QTRY_ macros only report
// to QTest's log and return, so a timeout would not fail a GoogleTest test.)
#define PELM_TRY_EQ(actual, expected, ms)                                  \
    do {                                                                   \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, (ms)); \
        EXPECT_EQ((actual), (expected)) << "still different after " << (ms) << " ms"; \
    } while (false)

namespace pelm::test {

// The document's text as the user reads it, lines joined by LF.
inline QString Text(TfrMain& w) {
    QStringList lines;
    const TCodeEditStringList& buffer = w.snEditor->Lines();
    for (int i = 0; i < buffer.Count(); ++i) lines << FromDocument(buffer.Line(i), w.snEditor->Model());
    return lines.join(QLatin1Char('\n'));
}

// Text typed into the editor as a keyboard delivers it (any layout, Cyrillic
// included: each character comes as the text of a key press).
inline void TypeText(TfrMain& w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w.snEditor, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w.snEditor, &release);
    }
}

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        WriteFile("Library/Tags/tags.pel", ">Text\r\nA\r\nB\r\n");
        WriteFile("Library/Templates/HTML.pel", "<html>\r\n<title>%gen</title>\r\n%cur\r\n</html>\r\n");
    }

    QString ProgramDir() const { return dir_.path() + QLatin1Char('/'); }
    QString Path(const QString& relative) const { return ProgramDir() + relative; }

    QString WriteFile(const QString& relative, const QByteArray& bytes) {
        const QString path = Path(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        f.write(bytes);
        return path;
    }

    QByteArray ReadFile(const QString& path) const {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return f.readAll();
    }

    std::unique_ptr<TfrMain> Start(const QStringList& arguments = {}) {
        return std::make_unique<TfrMain>(&prompts_, ProgramDir(), arguments);
    }

    ScriptedPrompts prompts_;

private:
    QTemporaryDir dir_;
};

}  // namespace pelm::test
