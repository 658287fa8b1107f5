#pragma once
// Runs a script in a web page and waits for its result (tests of the previews).
#include <QDeadlineTimer>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace pelm::test {

inline QVariant RunScript(QWebEnginePage* page, const QString& script) {
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    QDeadlineTimer deadline(30000);
    while (!done && !deadline.hasExpired()) QTest::qWait(10);
    EXPECT_TRUE(done) << "the script gave no result: " << script.toStdString();
    return result;
}

}  // namespace pelm::test
