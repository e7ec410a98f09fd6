#pragma once
// The running test case run again in a copy of the test program, with an environment of its
// own: for a case that changes the process it runs in (a preloaded library, a mount namespace).
// The copy is told the case by its function and data row, and knows it is the copy by a
// variable of `env` that the caller sets. Header only: a test program that links nothing of the
// tests' support library can use it.
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

namespace kivtest {

// Passes when the copy passed the case, skips when the copy skipped it, fails with what the copy
// printed otherwise. A preloaded library of `env` comes before the sanitizers' runtime.
inline void runCaseInCopy(const char* testClass, QProcessEnvironment env)
{
    env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    const QByteArray function = QTest::currentTestFunction();
    const QByteArray tag = QTest::currentDataTag();
    QProcess copy;
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(tag.isEmpty() ? function : function + ':' + tag)});
    QVERIFY(copy.waitForFinished(120000));
    const QByteArray out = copy.readAll();
    const QByteArray ran = QByteArray(testClass) + "::" + function + '(' + tag + ')';
    if (out.contains("SKIP   : " + ran))
        QSKIP(out.mid(out.indexOf("SKIP   : " + ran)).constData());
    QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0 && out.contains("PASS   : " + ran), out.constData());
}

} // namespace kivtest
