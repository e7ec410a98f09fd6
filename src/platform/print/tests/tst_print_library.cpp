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

QTEST_GUILESS_MAIN(TstPrintLibrary)
#include "tst_print_library.moc"
