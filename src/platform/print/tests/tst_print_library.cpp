// The print service's client library is opened by the first printout, not with the program: a
// program that prints nothing never loads it, nor the dozen libraries it brings. This test's own
// process links the platform layer and nothing of the tests' print service, so what it has
// loaded is what the program would have.
#include "platform/print/print_service.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Whether the client library is mapped into this process.
bool clientLibraryLoaded()
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains("/libcups.so");
}

} // namespace

class TstPrintLibrary : public QObject {
    Q_OBJECT
private slots:
    void loadedByTheFirstLookup();
    void programDoesNotLinkIt();
    void programStartsWithoutIt();
};

// Not there before anything asks the print service; there once the default printer is looked
// for (here at a service that is not running: nothing listens at its socket).
void TstPrintLibrary::loadedByTheFirstLookup()
{
    QVERIFY2(!clientLibraryLoaded(), "the print service's client library was loaded before any printout");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("CUPS_SERVER", QFile::encodeName(dir.path() + u"/cups.sock"_s));
    qputenv("CUPS_SERVERROOT", QFile::encodeName(dir.path()));
    qputenv("HOME", QFile::encodeName(dir.path()));
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    std::atomic<bool> giveUp{false};
    const auto found = kiv::printservice::findDefaultPrinter(std::chrono::seconds(5), giveUp);
    QVERIFY(clientLibraryLoaded());
    using S = kiv::printservice::DefaultPrinter::Status;
    QVERIFY2(found.status == S::Unreachable || found.status == S::NoPrinter, qPrintable(QString::number(int(found.status))));
    QCOMPARE(found.server, dir.path() + u"/cups.sock"_s);
    QVERIFY2(found.reason.contains(u"No such file"_s), qPrintable(found.reason));
}

// Nor does the program load it at its start: it is none of the libraries the program needs.
void TstPrintLibrary::programDoesNotLinkIt()
{
    QProcess ldd;
    ldd.start(u"ldd"_s, {QStringLiteral(KIV_PROGRAM_FILE)});
    QVERIFY(ldd.waitForFinished(60000));
    const QString needed = QString::fromLocal8Bit(ldd.readAllStandardOutput());
    QVERIFY2(needed.contains(u"libQt6Widgets"_s), qPrintable(needed)); // ldd read the program
    QVERIFY2(!needed.contains(u"libcups"_s), qPrintable(needed));
}

// Nor anything of its start, up to its first window: the program itself, started as a user starts
// it, has not mapped the client library by then.
void TstPrintLibrary::programStartsWithoutIt()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LD_PRELOAD"_s, QStringLiteral(KIV_START_PROBE));
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    // A sanitizer build's program starts with the probe before the sanitizer's own library.
    env.insert(u"ASAN_OPTIONS"_s, u"detect_leaks=0:verify_asan_link_order=0"_s);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(KIV_PROGRAM_FILE), QStringList());
    QVERIFY(program.waitForStarted(30000));
    const bool ended = program.waitForFinished(60000);
    if (!ended) {
        program.kill();
        program.waitForFinished(10000);
    }
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    QVERIFY2(ended && out.contains(u"first-paint "_s),
             qPrintable(u"the program showed no window within a minute:\n"_s + out + QString::fromLocal8Bit(program.readAllStandardError())));
    QVERIFY2(out.contains(u"libQt6Widgets"_s), qPrintable(out)); // the probe read what is mapped
    QVERIFY2(!out.contains(u"/libcups.so"_s), qPrintable(out));
}

QTEST_GUILESS_MAIN(TstPrintLibrary)
#include "tst_print_library.moc"
