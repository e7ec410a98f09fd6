// The print service's client library is opened by the first printout, not with the program: a
// program that prints nothing never loads it, nor the dozen libraries it brings. This test's own
// process links the platform layer and nothing of the tests' print service, so what it has
// loaded is what the program would have.
#include "case_in_copy.h"
#include "kiv_config.h"
#include "platform/language.h"
#include "platform/print/print_messages.h"
#include "platform/print/print_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sched.h>
#include <sys/mount.h>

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
    void missingByWhatIsThere_data();
    void missingByWhatIsThere();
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

void TstPrintLibrary::missingByWhatIsThere_data()
{
    QTest::addColumn<QString>("system");  // the library's file where the system keeps it: "gone" or "damaged"
    QTest::addColumn<bool>("damagedCopy"); // a damaged file of its name in a folder of LD_LIBRARY_PATH
    QTest::addColumn<bool>("missing");
    QTest::newRow("no file anywhere") << u"gone"_s << false << true;
    QTest::newRow("the system's file damaged") << u"damaged"_s << false << false;
    QTest::newRow("none in the system, a damaged one in LD_LIBRARY_PATH") << u"gone"_s << true << false;
}

// On a computer whose C library speaks French (given by a preloaded library, whatever is
// installed here), the client library is told not installed when no file of its name is where
// the loader looks, and a file there that cannot be opened keeps the loader's reason. The
// library's file is really taken away or damaged, for a copy of this test alone: the copy has a
// mount namespace of its own in which the system's library folder is overlaid.
void TstPrintLibrary::missingByWhatIsThere()
{
    QFETCH(QString, system);
    QFETCH(bool, damagedCopy);
    QFETCH(bool, missing);
    const QByteArray name = KIV_CUPS_LIBRARY;
    const QByteArray garbage(512, 'x');
    if (!qEnvironmentVariableIsSet("KIV_LIBRARY_OVERLAY")) {
        // Where the system keeps the library: the paths the loader's cache gives for its name.
        QProcess ldconfig;
        ldconfig.start(u"/sbin/ldconfig"_s, {u"-p"_s});
        QVERIFY(ldconfig.waitForFinished(60000));
        QStringList folders;
        for (const QByteArray& line : ldconfig.readAllStandardOutput().split('\n'))
            if (line.trimmed().startsWith(name + " (")) {
                const QString folder = QFileInfo(QFileInfo(QString::fromLocal8Bit(line.mid(line.indexOf("=> ") + 3))).canonicalFilePath()).path();
                if (!folders.contains(folder))
                    folders << folder;
            }
        QVERIFY2(!folders.isEmpty(), "the print service's client library is installed with the package libcups2");
        QTemporaryDir work;
        QVERIFY(work.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"KIV_LIBRARY_OVERLAY"_s, work.path());
        env.insert(u"KIV_LIBRARY_FOLDERS"_s, folders.join(u':'));
        env.insert(u"LD_PRELOAD"_s, QStringLiteral(KIV_FRENCH_LOADER_SHIM));
        if (damagedCopy) {
            QVERIFY(QDir(work.path()).mkdir(u"copy"_s));
            QFile copy(work.path() + u"/copy/"_s + QString::fromLatin1(name));
            QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(garbage) == garbage.size());
            env.insert(u"LD_LIBRARY_PATH"_s, work.path() + u"/copy"_s);
        } else {
            env.remove(u"LD_LIBRARY_PATH"_s);
        }
        kivtest::runCaseInCopy("TstPrintLibrary", env);
        return;
    }
    // This copy's own mount namespace, in which each folder of the library is overlaid by one
    // where its file is gone or damaged.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP(qPrintable(u"no mount namespace of its own for this test (it runs as root): "_s + QString::fromLocal8Bit(strerror(errno))));
    const QString work = qEnvironmentVariable("KIV_LIBRARY_OVERLAY");
    int n = 0;
    for (const QString& folder : qEnvironmentVariable("KIV_LIBRARY_FOLDERS").split(u':')) {
        const QString upper = work + u"/upper"_s + QString::number(n), scratch = work + u"/work"_s + QString::number(n);
        ++n;
        QVERIFY(QDir().mkpath(upper) && QDir().mkpath(scratch));
        const QByteArray options = QFile::encodeName(u"lowerdir=%1,upperdir=%2,workdir=%3"_s.arg(folder, upper, scratch));
        QVERIFY2(::mount("overlay", QFile::encodeName(folder).constData(), "overlay", 0, options.constData()) == 0, strerror(errno));
        const QString file = folder + u'/' + QString::fromLatin1(name);
        QVERIFY(QFile::remove(file));
        if (system == u"damaged") {
            QFile damaged(file);
            QVERIFY(damaged.open(QIODevice::WriteOnly) && damaged.write(garbage) == garbage.size());
        }
    }
    std::atomic<bool> giveUp{false};
    const auto found = kiv::printservice::findDefaultPrinter(std::chrono::seconds(5), giveUp);
    // What the loader itself says of the library here, in French.
    QVERIFY(!dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL));
    const QString loaderSays = QString::fromUtf8(dlerror());
    QVERIFY2(loaderSays.contains(u"Ne peut ouvrir"_s) || loaderSays.contains(u"en-tête ELF invalide"_s), qPrintable(loaderSays));
    QVERIFY2(kiv::printservice::serviceInstalled(), "the print scheduler is installed with the package cups-daemon");
    using S = kiv::printservice::DefaultPrinter::Status;
    if (missing) {
        QCOMPARE(int(found.status), int(S::NoLibrary));
        QCOMPARE(found.reason, QString::fromLatin1(name));
    } else {
        QCOMPARE(int(found.status), int(S::LibraryFailed));
        QCOMPARE(found.reason, loaderSays);
    }
    // What the user is told of it, in each of the program's languages.
    const QString told[2][2] = {
        {u"The library this program prints through, the print service's client library, could not be opened: "_s + loaderSays,
         u"The library this program prints through, the print service's client library (%1), is not installed on this "
         u"computer."_s.arg(QString::fromLatin1(name))},
        {u"La bibliothèque par laquelle ce programme imprime, la bibliothèque cliente du service d'impression, n'a pas pu "
         u"être ouverte : "_s + loaderSays,
         u"La bibliothèque par laquelle ce programme imprime, la bibliothèque cliente du service d'impression (%1), n'est "
         u"pas installée sur cet ordinateur."_s.arg(QString::fromLatin1(name))},
    };
    for (const int language : {0, 1}) {
        gLanguage = static_cast<std::int16_t>(language);
        QCOMPARE(kiv::printing::reasonOf(found).what, told[language][missing]);
    }
    gLanguage = 0;
}

QTEST_GUILESS_MAIN(TstPrintLibrary)
#include "tst_print_library.moc"
