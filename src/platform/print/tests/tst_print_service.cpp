// Printouts on a real print service: a private CUPS scheduler of the test's own, with Letter
// and A4 queues that keep the documents they receive, a queue that rejects jobs, a service that
// stops, none that is the default, and one that takes connections and never answers. What reaches
// the queue, on what paper, and what the user is told when it cannot.
#include "platform/language.h"
#include "platform/print/print_service.h"
#include "platform/print/printer.h"
#include "platform/print/printer_qt.h"
#include "case_in_copy.h"
#include "pdf_text.h"
#include "print_server.h"
#include "test_support.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <thread>

using namespace Qt::StringLiterals;
using kiv::PrintDocument;
using kiv::Tab;
using kivtest::PrintServer;
using kivtest::TempHome;

namespace {

// A printout of a few lines, one of them too long for a line, in Times New Roman.
PrintDocument shortDocument()
{
    PrintDocument doc(u"Industry index"_s);
    doc.setFontName(u"Times New Roman"_s);
    doc.print({u"Heading"_s});
    doc.print({u"Name"_s, Tab(40), u"Code"_s});
    doc.print({u"Short"_s, Tab(40), u"12345"_s});
    QStringList words;
    for (int i = 1; i <= 40; ++i)
        words << u"word%1"_s.arg(i, 2, 10, QLatin1Char('0'));
    doc.print({words.join(u' ')});
    return doc;
}

// A printout of many pages: while it is drawn there is time to act.
PrintDocument longDocument(int pages)
{
    PrintDocument doc(u"Long report"_s);
    for (int i = 0; i < pages * 60; ++i)
        doc.print({u"Line %1"_s.arg(i + 1), Tab(30), u"1234.56"_s});
    return doc;
}

// A printout of many pages of figures that hardly compress: its PDF is larger than what the
// sockets between the program and the print service hold (a few hundred kilobytes).
PrintDocument bulkyDocument(int pages)
{
    PrintDocument doc(u"Long report"_s);
    for (int i = 0; i < pages * 60; ++i) {
        const QByteArray n = QByteArray::number(i);
        doc.print({QString::fromLatin1(QCryptographicHash::hash(n, QCryptographicHash::Sha1).toHex()),
                   QString::fromLatin1(QCryptographicHash::hash(n, QCryptographicHash::Md5).toHex())}); // one word a line
    }
    return doc;
}

// The page size of a PDF in points, as pdfinfo reads it.
QSizeF pageSize(const QString& pdf)
{
    QProcess p;
    p.start(u"pdfinfo"_s, {pdf});
    if (!p.waitForFinished(30000))
        return {};
    const auto m = QRegularExpression(u"Page size:\\s+([0-9.]+) x ([0-9.]+) pts"_s).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QStringList wordsOf(const QString& pdf)
{
    QStringList words;
    for (const kivtest::PdfWord& w : kivtest::pdfWords(pdf))
        words << w.text;
    return words;
}

// The progress dialog, when it is up.
QWidget* progressDialog()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"printProgress" && top->isVisible())
            return top;
    return nullptr;
}

// The page being drawn, from the progress dialog's label ("page 3 of 200"); 0 before drawing.
int pageDrawn()
{
    QWidget* progress = progressDialog();
    if (!progress)
        return 0;
    const auto m = QRegularExpression(u"(?:page|la page) ([0-9]+) (?:of|sur) "_s).match(progress->findChild<QLabel*>()->text());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Runs `act` once, as soon as the printout is drawing its second page.
class WhileDrawing : public QObject {
public:
    explicit WhileDrawing(std::function<void()> act)
        : act_(std::move(act))
    {
        timer_.setInterval(0);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (pageDrawn() < 2)
                return;
            timer_.stop();
            done = true;
            act_();
        });
        timer_.start();
    }
    bool done = false;

private:
    std::function<void()> act_;
    QTimer timer_;
};

// The file a message names on its last line.
QString namedFile(const QString& message)
{
    return message.mid(message.lastIndexOf(u'\n') + 1);
}

QStringList pdfsIn(const QString& folder)
{
    return QDir(folder).entryList({u"*.pdf"_s}, QDir::Files, QDir::Name);
}

// What the desktop's own lp does with a document on the print service of this process's
// environment (the same variables, the same lpoptions files): its exit code, what it says, and
// the job it made ("queue-id"), if any.
struct LpDid {
    int exitCode = -1;
    QString said;
    QString job;
};

LpDid lpPrints(const QString& file)
{
    LpDid did;
    QProcess lp;
    lp.start(u"lp"_s, {file});
    if (!lp.waitForStarted(30000))
        return did; // no lp: the caller fails, naming the package
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        lp.waitForFinished(10000);
        return did;
    }
    did.exitCode = lp.exitStatus() == QProcess::NormalExit ? lp.exitCode() : -1;
    did.said = QString::fromLocal8Bit(lp.readAllStandardOutput() + lp.readAllStandardError()).trimmed();
    const auto m = QRegularExpression(u"request id is (\\S+-[0-9]+)"_s).match(did.said);
    if (m.hasMatch())
        did.job = m.captured(1);
    return did;
}

// The options a queue received with a job, less those that tell the job itself (its own id,
// when it was made, the file's name) and the paper, which the program names by the size it laid
// the document out on.
QStringList userOptionsOf(const QStringList& received)
{
    QStringList options; // a blank after a backslash is part of its option's value
    for (const QString& part : received) {
        if (!options.isEmpty() && options.last().endsWith(u'\\'))
            options.last() += u' ' + part;
        else
            options << part;
    }
    QStringList kept;
    for (const QString& option : options)
        if (!option.startsWith(u"media="_s) && !option.startsWith(u"job-uuid="_s) && !option.startsWith(u"date-time-at-"_s)
            && !option.startsWith(u"job-originating-host-name="_s) && !option.startsWith(u"time-at-"_s)
            && !option.startsWith(u"document-name-supplied="_s) && !option.startsWith(u"PageSize="_s))
            kept << option;
    kept.sort();
    return kept;
}

} // namespace

class TstPrintService : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void printed_data();
    void printed();
    void notPrinted_data();
    void notPrinted();
    void refusedOnAFullDisk_data();
    void refusedOnAFullDisk();
    void userChoice_data();
    void userChoice();
    void serviceThatNeverAnswers();
    void cancelWhileDrawn();
    void cancelWhileHandedOver();
    void cancelInTheWindow_data();
    void cancelInTheWindow();
    void jobWhoseNumberNeverCame_data();
    void jobWhoseNumberNeverCame();
    void printoutsInARow();
    void answersSlowToComeWhole();
    void cancelWhileConnecting_data();
    void cancelWhileConnecting();
    void printLibraryMissing_data();
    void printLibraryMissing();
};

// Each row ends within a minute, or the test ends there, naming it: a wait of the print service
// that its bounds no longer end fails in a minute rather than at ctest's limit. (The longest row,
// a bulky printout of a sanitizer build on a busy machine, takes half of it.)
class RowGuard {
public:
    void start(const QString& row)
    {
        stop();
        row_ = row.toLocal8Bit();
        ended_ = false;
        thread_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!changed_.wait_for(lock, std::chrono::seconds(60), [this] { return ended_; })) {
                std::fprintf(stderr, "FAIL!  : %s did not end within 60 s: a wait of the print service has no bound\n",
                             row_.constData());
                std::fflush(stderr);
                std::_Exit(3);
            }
        });
    }
    void stop()
    {
        if (!thread_.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ~RowGuard() { stop(); }

private:
    QByteArray row_;
    bool ended_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

RowGuard rowGuard;

void TstPrintService::init()
{
    gLanguage = 0;
    rowGuard.start(QString::fromLatin1(QTest::currentTestFunction()) + u'(' + QString::fromLatin1(QTest::currentDataTag()) + u')');
}

void TstPrintService::cleanup()
{
    rowGuard.stop();
}

void TstPrintService::printed_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("language");
    QTest::addColumn<QSizeF>("size");    // the sheet, in points
    QTest::addColumn<QPointF>("topLeft"); // the printable area's top left corner
    QTest::addColumn<bool>("noTempFolder");
    QTest::newRow("Letter queue") << u"Letter"_s << 0 << QSizeF(612, 792) << QPointF(12, 12) << false;
    QTest::newRow("A4 queue, French") << u"A4"_s << 1 << QSizeF(595, 842) << QPointF(14.17, 28.35) << false;
    QTest::newRow("A5 queue") << u"A5"_s << 0 << QSizeF(420, 595) << QPointF(14.17, 28.35) << false;
    QTest::newRow("temporary folder missing") << u"Letter"_s << 0 << QSizeF(612, 792) << QPointF(12, 12) << true;
}

// A printout on a queue that takes it: one job, on the queue's own paper and within its
// printable area, with the words of the document in order; nothing in the documents folder and
// nothing said.
void TstPrintService::printed()
{
    QFETCH(QString, paper);
    QFETCH(int, language);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, topLeft);
    QFETCH(bool, noTempFolder);
    kivtest::Program program;
    gLanguage = static_cast<std::int16_t>(language);
    TempHome home;
    PrintServer server({{u"office"_s, paper, true, true}});
    const QString started = server.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    if (noTempFolder)
        qputenv("TMPDIR", QFile::encodeName(server.folder() + u"/no such folder"_s));

    kiv::QtPrinter printer;
    const kiv::PrintOutcome outcome = printer.print(shortDocument());
    if (noTempFolder)
        qputenv("TMPDIR", oldTmp);
    QVERIFY2(program.dialogs.prompts().empty(), qPrintable(program.dialogs.texts().join(u"\n---\n")));
    QCOMPARE(outcome.status, kiv::PrintOutcome::Status::Printed);
    QCOMPARE(server.jobs(), QStringList{u"office-1"_s});
    const QStringList documents = server.documents();
    QCOMPARE(documents.size(), 1);
    QVERIFY(!QFileInfo::exists(home.documents()) || pdfsIn(home.documents()).isEmpty());

    const QSizeF sheet = pageSize(documents[0]);
    QVERIFY2(qAbs(sheet.width() - size.width()) < 1 && qAbs(sheet.height() - size.height()) < 1,
             qPrintable(u"%1 x %2"_s.arg(sheet.width()).arg(sheet.height())));
    const QList<kivtest::PdfWord> words = kivtest::pdfWords(documents[0]);
    QVERIFY(!words.isEmpty());
    double left = 1e9, top = 1e9, right = 0;
    for (const kivtest::PdfWord& w : words) {
        left = std::min(left, w.x);
        top = std::min(top, w.y);
        right = std::max(right, w.xMax);
    }
    // To a tenth of a point: the printer's edges are not rounded to whole points.
    QVERIFY2(qAbs(left - topLeft.x()) < 0.1, qPrintable(QString::number(left, 'f', 3)));
    QVERIFY2(top >= topLeft.y() - 0.5 && top < topLeft.y() + 3, qPrintable(QString::number(top)));
    // The long line uses the printer's width, up to its right edge and no further.
    QVERIFY2(right <= size.width() - topLeft.x() + 0.1 && right > size.width() - topLeft.x() - 40, qPrintable(QString::number(right, 'f', 3)));

    // The same words as the PDF of a computer without a printer.
    TempHome other;
    kiv::QtPrinter pdf(kiv::QtPrinter::Target::PdfOnly);
    program.dialogs.answer(kiv::vbOK);
    const kiv::PrintOutcome saved = pdf.print(shortDocument());
    QCOMPARE(wordsOf(documents[0]), wordsOf(saved.pdfPath));
}

void TstPrintService::notPrinted_data()
{
    QTest::addColumn<QString>("service"); // rejecting, stopped, stopped while drawn, no default, no printer
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("says"); // <socket>: the service's address
    QTest::addColumn<bool>("documentsBlocked"); // a file where the documents folder should be
    // ctest runs the rows that wait out the service's limits beside the others (CMakeLists.txt).
    struct Row {
        const char* tag;
        QString service;
        int language;
        QStringList says;
        bool documentsBlocked;
    };
    const Row rows[] = {
        {"queue rejecting jobs", u"rejecting"_s, 0,
         QStringList{u"The printer \"office\" did not take the document: "_s, u"not accepting jobs"_s,
             u"The document was saved as a PDF file:\n\n"_s},
         false},
        {"queue rejecting jobs, French", u"rejecting"_s, 1,
         QStringList{u"L'imprimante « office » n'a pas pris le document : "_s,
             u"Le document a été enregistré en fichier PDF :\n\n"_s},
         false},
        {"service stopped before the printout", u"stopped"_s, 0,
         QStringList{u"The print service of this computer could not be reached (<socket>: "_s,
             u"The document was saved as a PDF file:\n\n"_s},
         false},
        {"service stopped while the printout is drawn", u"stopped while drawn"_s, 0,
         QStringList{u"The document could not be handed to the printer \"office\": the print service could not be reached (<socket>: "_s,
             u"The document was saved as a PDF file:\n\n"_s},
         false},
        {"service stopped while the printout is drawn, French", u"stopped while drawn"_s, 1,
         QStringList{u"Le document n'a pas pu être remis à l'imprimante « office » : le service d'impression n'a pas pu être joint (<socket> : "_s,
             u"Le document a été enregistré en fichier PDF :\n\n"_s},
         false},
        {"service stalled while the document is handed over", u"stalled while handed over"_s, 0,
         QStringList{u"The document could not be handed to the printer \"office\": the print service does not answer."_s,
             u"The document was saved as a PDF file:\n\n"_s},
         false},
        {"service stops reading the document", u"stops reading"_s, 0,
         QStringList{u"The document could not be handed to the printer \"office\": the print service does not answer."_s,
             u"The document was saved as a PDF file:\n\n"_s},
         false},
        {"queue refusing the document after taking the job", u"refuses the document"_s, 0,
         QStringList{u"The printer \"office\" did not take the document: The test service refuses this document"_s,
             u"The document was saved as a PDF file:\n\n"_s},
         false},
        {"queue refusing the document after taking the job, French", u"refuses the document"_s, 1,
         QStringList{u"L'imprimante « office » n'a pas pris le document : The test service refuses this document"_s,
             u"Le document a été enregistré en fichier PDF :\n\n"_s},
         false},
        {"printers but no default", u"no default"_s, 0,
         QStringList{u"Printers are set up on this computer (office, upstairs), but none of them is the default printer."_s,
             u"The document was saved as a PDF file:\n\n"_s},
         false},
        {"no printer at all", u"no printer"_s, 0,
         QStringList{u"No printer is set up on this computer, so the document was saved as a PDF file:\n\n"_s},
         false},
        {"queue rejecting jobs, documents folder blocked", u"rejecting"_s, 0,
         QStringList{u"The printer \"office\" did not take the document: "_s,
             u"The document could not be saved as a PDF file in the folder \""_s},
         true},
    };
    for (const Row& row : rows)
        if (kivtest::inThisPart(QString::fromUtf8(row.tag)))
            QTest::newRow(row.tag) << row.service << row.language << row.says << row.documentsBlocked;
}

// A printout that does not reach a printer is told truly, in the user's language, naming the
// printer when there is one; the document is saved as a PDF file that the message names, and
// nothing reaches a queue.
void TstPrintService::notPrinted()
{
    QFETCH(QString, service);
    QFETCH(int, language);
    QFETCH(QStringList, says);
    QFETCH(bool, documentsBlocked);
    kivtest::Program program;
    gLanguage = static_cast<std::int16_t>(language);
    TempHome home;
    if (documentsBlocked) {
        QFile blocker(home.documents());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    std::vector<PrintServer::Queue> queues{{u"office"_s, u"Letter"_s, service != u"rejecting", service != u"no default"}};
    if (service == u"no default")
        queues.push_back({u"upstairs"_s, u"A4"_s, true, false});
    if (service == u"no printer")
        queues.clear();
    PrintServer server(queues);
    const QString started = server.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    if (service == u"stopped")
        server.stop();
    using Behaviour = kivtest::HoldingPrintService::Behaviour;
    std::unique_ptr<kivtest::HoldingPrintService> stalling;
    if (service == u"stalled while handed over" || service == u"stops reading" || service == u"refuses the document") {
        stalling = std::make_unique<kivtest::HoldingPrintService>(
            server, service == u"stops reading"          ? Behaviour::StopReading
                    : service == u"refuses the document" ? Behaviour::RefuseDocument
                                                         : Behaviour::Hold);
        QVERIFY(stalling->listening());
    }

    kiv::QtPrinter printer(kiv::QtPrinter::Target::System, 0);
    program.dialogs.answer(kiv::vbOK);
    std::unique_ptr<WhileDrawing> stopper;
    if (service == u"stopped while drawn")
        stopper = std::make_unique<WhileDrawing>([&] { server.stop(); });
    // A service that stops reading is given more than its socket holds.
    const PrintDocument doc = service == u"stopped while drawn" ? longDocument(60)
                              : service == u"stops reading"    ? bulkyDocument(100)
                                                               : shortDocument();
    // The wait is timed from the handover's start, once the document is drawn whole (the progress
    // says it is being sent): drawing the 100 bulky pages takes 14 s of a sanitizer build on a
    // busy machine, which is not the wait this row is about.
    QElapsedTimer clock;
    clock.start();
    qint64 handedAt = -1;
    QTimer sending;
    sending.setInterval(10);
    connect(&sending, &QTimer::timeout, [&] {
        QWidget* progress = progressDialog();
        const QString label = progress ? progress->findChild<QLabel*>()->text() : QString();
        if (handedAt < 0 && (label.startsWith(u"Sending "_s) || label.startsWith(u"Envoi "_s)))
            handedAt = clock.elapsed();
    });
    sending.start();
    const kiv::PrintOutcome outcome = printer.print(doc);
    sending.stop();
    const qint64 took = clock.elapsed() - std::max<qint64>(handedAt, 0);
    if (stopper)
        QVERIFY2(stopper->done, "the service was not stopped while the printout was drawn");
    if (service == u"stops reading")
        QVERIFY2(handedAt >= 0, "the document was not handed over");
    // A stalled service is given up after the printer's limit (8 seconds); a busy machine may add
    // to it, not the better part of a minute.
    QVERIFY2(took < 18000, qPrintable(QString::number(took)));

    QCOMPARE(program.dialogs.prompts().size(), std::size_t(1));
    const kivtest::Prompt told = program.dialogs.last();
    for (QString part : says) // <socket>: the address of this test's service, not of another's
        QVERIFY2(told.text.contains(part.replace(u"<socket>"_s, server.socket())), qPrintable(told.text));
    QCOMPARE(told.style & kiv::vbExclamation, service == u"no printer" ? 0 : int(kiv::vbExclamation));
    if (server.running())
        QCOMPARE(server.documents(), QStringList());
    if (stalling) {
        QCOMPARE(stalling->held(), 1);
        // The job begun is cancelled, not left held without its document: the printer keeps
        // none of it.
        QCOMPARE(server.jobs(), QStringList{u"office-1"_s});
        QCOMPARE(server.state(u"office-1"_s), u"canceled"_s);
    }

    if (documentsBlocked) {
        QCOMPARE(outcome.status, kiv::PrintOutcome::Status::Failed);
        QVERIFY2(told.text.contains(u"\"%1\""_s.arg(QDir::toNativeSeparators(home.documents()))), qPrintable(told.text));
        QCOMPARE(QFileInfo(home.documents()).size(), 0);
        return;
    }
    QCOMPARE(outcome.status, kiv::PrintOutcome::Status::SavedAsPdf);
    QCOMPARE(namedFile(told.text), QDir::toNativeSeparators(outcome.pdfPath));
    QCOMPARE(QFileInfo(outcome.pdfPath).absolutePath(), home.documents());
    QCOMPARE(pdfsIn(home.documents()), QStringList{QFileInfo(outcome.pdfPath).fileName()});
    // The whole document, nothing lost.
    const QStringList words = wordsOf(outcome.pdfPath);
    if (service == u"stops reading") // more than the sockets between the program and the service hold
        QVERIFY2(QFileInfo(outcome.pdfPath).size() > 512 * 1024, qPrintable(QString::number(QFileInfo(outcome.pdfPath).size())));
    if (service == u"stops reading") {
        QCOMPARE(words.size(), 100 * 60);
    } else if (service == u"stopped while drawn") {
        QVERIFY(words.contains(u"Line 1"_s.section(u' ', 0, 0)));
        QCOMPARE(words.count(u"1234.56"_s), 60 * 60);
    } else {
        QVERIFY(words.contains(u"word40"_s) && words.contains(u"Heading"_s));
    }
}

void TstPrintService::refusedOnAFullDisk_data()
{
    QTest::addColumn<QString>("answers"); // of the documents folder's disk, given by the preloaded library
    QTest::addColumn<int>("space");       // the bytes free on it
    QTest::addColumn<int>("language");
    QTest::newRow("no space at all") << u"full"_s << 0 << 0;
    QTest::newRow("room for a few KiB, French") << u"full"_s << 5000 << 1;
    QTest::newRow("no space, told when the file is closed") << u"full-at-close"_s << 5000 << 0;
}

// A printout the printer does not take, on a disk without the room for its PDF file: both are
// told, the folder named, and no file is left in it, under a printout's name or hidden.
void TstPrintService::refusedOnAFullDisk()
{
    QFETCH(QString, answers);
    QFETCH(int, space);
    QFETCH(int, language);
    if (!kivtest::underFileSystemAnswers()) {
        kivtest::runWithFileSystemAnswers("TstPrintService", QStringLiteral(KIV_FS_SHIM_LIBRARY), answers, {answers});
        return;
    }
    kivtest::Program program;
    gLanguage = static_cast<std::int16_t>(language);
    TempHome home;
    // Only the documents folder is short of room (the print service is started after this).
    qputenv("KIV_FS_SHIM_ROOT", QFile::encodeName(home.documents()));
    qputenv("KIV_FS_SHIM_SPACE", QByteArray::number(space));
    PrintServer server({{u"office"_s, u"Letter"_s, false, true}});
    const QString started = server.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));

    kiv::QtPrinter printer(kiv::QtPrinter::Target::System, 0);
    program.dialogs.answer(kiv::vbOK);
    const kiv::PrintOutcome outcome = printer.print(shortDocument());
    QCOMPARE(outcome.status, kiv::PrintOutcome::Status::Failed);
    QCOMPARE(program.dialogs.texts().size(), 1);
    const QString text = program.dialogs.last().text;
    const QString folder = QDir::toNativeSeparators(home.documents());
    QVERIFY2(text.startsWith(language == 0 ? u"The printer \"office\" did not take the document: "_s
                                           : u"L'imprimante « office » n'a pas pris le document : "_s),
             qPrintable(text));
    QVERIFY2(text.endsWith(language == 0 ? u"\n\nThe document could not be saved as a PDF file in the folder \"%1\" either: there is no space left on the disk."_s.arg(folder)
                                         : u"\n\nLe document n'a pas pu non plus être enregistré en fichier PDF dans le dossier « %1 » : il n'y a plus de place sur le disque."_s.arg(folder)),
             qPrintable(text));
    QCOMPARE(server.documents(), QStringList());
    QCOMPARE(QDir(home.documents()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
}

void TstPrintService::userChoice_data()
{
    // The service's default is Hall (Letter); LetterDesk (Letter) and A4Desk (A4) are the others.
    QTest::addColumn<QString>("lpdest");       // unset when null
    QTest::addColumn<QString>("printerVar");   // PRINTER; unset when null
    QTest::addColumn<QString>("userFile");     // ~/.cups/lpoptions
    QTest::addColumn<QString>("computerFile"); // the service's settings folder's lpoptions
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("queue");    // where the job goes; empty: nowhere, the PDF saved
    QTest::addColumn<QSizeF>("size");      // its sheet, in points
    QTest::addColumn<QPointF>("topLeft");  // its printable area's top left corner
    QTest::addColumn<QString>("option");   // one the queue receives with the job
    QTest::addColumn<QString>("says");     // what is told instead; <home>: the user's home
    const QString none;
    const QSizeF letter(612, 792), a4(595, 842);
    const QPointF letterTopLeft(12, 12), a4TopLeft(14.17, 28.35);
    QTest::newRow("user's lpoptions Default") << none << none << u"Default A4Desk\n"_s << u""_s << 0 << u"A4Desk"_s << a4
                                              << a4TopLeft << u""_s << u""_s;
    QTest::newRow("computer's lpoptions Default") << none << none << u""_s << u"Default A4Desk\n"_s << 0 << u"A4Desk"_s << a4
                                                  << a4TopLeft << u""_s << u""_s;
    QTest::newRow("user's lpoptions over the computer's")
        << none << none << u"# mine\n  Default   LetterDesk\nDefault A4Desk\n"_s << u"Default A4Desk\n"_s << 0 << u"LetterDesk"_s
        << letter << letterTopLeft << u""_s << u""_s;
    QTest::newRow("LPDEST over lpoptions") << u"A4Desk"_s << none << u"Default LetterDesk\n"_s << u""_s << 0 << u"A4Desk"_s << a4
                                           << a4TopLeft << u""_s << u""_s;
    QTest::newRow("LPDEST over PRINTER") << u"LetterDesk"_s << u"A4Desk"_s << u""_s << u""_s << 0 << u"LetterDesk"_s << letter
                                         << letterTopLeft << u""_s << u""_s;
    QTest::newRow("PRINTER over lpoptions") << none << u"A4Desk"_s << u"Default LetterDesk\n"_s << u""_s << 0 << u"A4Desk"_s << a4
                                            << a4TopLeft << u""_s << u""_s;
    QTest::newRow("PRINTER lp chooses nothing") << none << u"lp"_s << u"Default A4Desk\n"_s << u""_s << 0 << u"A4Desk"_s << a4
                                                << a4TopLeft << u""_s << u""_s;
    // An instance: its printer, with its options, on the paper they name.
    QTest::newRow("instance by lpoptions")
        << none << none << u"Default LetterDesk/draft media=A4 sides=two-sided-long-edge\nDest LetterDesk number-up=2\n"_s << u""_s
        << 0 << u"LetterDesk"_s << a4 << a4TopLeft << u"sides=two-sided-long-edge"_s << u""_s;
    QTest::newRow("instance by LPDEST")
        << u"A4Desk/draft"_s << none << u"Default LetterDesk\nDest A4Desk/draft media=Letter sides=two-sided-short-edge\n"_s << u""_s
        << 0 << u"A4Desk"_s << letter << letterTopLeft << u"sides=two-sided-short-edge"_s << u""_s;
    QTest::newRow("user's options for the service's default")
        << none << none << u"Dest Hall sides=two-sided-long-edge\n"_s << u""_s << 0 << u"Hall"_s << letter << letterTopLeft
        << u"sides=two-sided-long-edge"_s << u""_s;
    // A comment at the end of an lpoptions line is no option.
    QTest::newRow("comment on an lpoptions line")
        << none << none << u"Default A4Desk sides=two-sided-long-edge # my note=false\n"_s << u""_s << 0 << u"A4Desk"_s << a4
        << a4TopLeft << u"sides=two-sided-long-edge"_s << u""_s;
    QTest::newRow("comment on the computer's lpoptions line")
        << none << none << u""_s << u"Dest Hall number-up=2 #sides=two-sided-long-edge\n"_s << 0 << u"Hall"_s << letter
        << letterTopLeft << u"number-up=2"_s << u""_s;
    // An instance with options of its own and on its printer's line.
    QTest::newRow("instance with options on its printer's line too")
        << none << none << u"Default LetterDesk/draft sides=two-sided-long-edge\nDest LetterDesk media=A4 number-up=2\n"_s
        << u""_s << 0 << u"LetterDesk"_s << letter << letterTopLeft << u"sides=two-sided-long-edge"_s << u""_s;
    // A choice of a printer the service does not have: told, never printed elsewhere.
    QTest::newRow("chosen printer missing, lpoptions")
        << none << none << u"Default Nowhere\n"_s << u""_s << 0 << u""_s << QSizeF() << QPointF() << u""_s
        << u"The printer \"Nowhere\", chosen as the default one by <home>/.cups/lpoptions, does not exist on the print "
           u"service of this computer.\n\nThe document was saved as a PDF file:\n\n"_s;
    QTest::newRow("chosen instance missing, LPDEST, French")
        << u"Nowhere/draft"_s << none << u""_s << u""_s << 1 << u""_s << QSizeF() << QPointF() << u""_s
        << u"L'imprimante « Nowhere/draft », choisie comme imprimante par défaut par LPDEST, n'existe pas sur le service "
           u"d'impression de cet ordinateur.\n\nLe document a été enregistré en fichier PDF :\n\n"_s;
    // A variable set empty still chooses: no printer, which the service does not have.
    QTest::newRow("empty LPDEST, PRINTER set")
        << u""_s << u"A4Desk"_s << u"Default LetterDesk\n"_s << u""_s << 0 << u""_s << QSizeF() << QPointF() << u""_s
        << u"The default printer is chosen by LPDEST, which is set empty: it names no printer of the print service of this "
           u"computer.\n\nThe document was saved as a PDF file:\n\n"_s;
    QTest::newRow("empty PRINTER, French")
        << none << u""_s << u"Default LetterDesk\n"_s << u""_s << 1 << u""_s << QSizeF() << QPointF() << u""_s
        << u"L'imprimante par défaut est choisie par PRINTER, qui est vide : elle ne désigne aucune imprimante du service "
           u"d'impression de cet ordinateur.\n\nLe document a été enregistré en fichier PDF :\n\n"_s;
}

// The printer the user chose for themselves, found where the desktop's own lp finds it: the job
// goes to that queue with the user's options for it, laid out on its paper, and nothing is saved
// in the documents folder; a choice the service does not have is told by its name, nothing is
// printed anywhere, and the document is saved.
void TstPrintService::userChoice()
{
    QFETCH(QString, lpdest);
    QFETCH(QString, printerVar);
    QFETCH(QString, userFile);
    QFETCH(QString, computerFile);
    QFETCH(int, language);
    QFETCH(QString, queue);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, topLeft);
    QFETCH(QString, option);
    QFETCH(QString, says);
    kivtest::Program program;
    gLanguage = static_cast<std::int16_t>(language);
    TempHome home;
    PrintServer server({{u"Hall"_s, u"Letter"_s, true, true}, {u"LetterDesk"_s, u"Letter"_s, true, false}, {u"A4Desk"_s, u"A4"_s, true, false}});
    const QString started = server.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    const QString homePath = qEnvironmentVariable("HOME");
    const auto write = [](const QString& path, const QString& text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
    };
    if (!userFile.isEmpty())
        QVERIFY(write(homePath + u"/.cups/lpoptions"_s, userFile));
    if (!computerFile.isEmpty())
        QVERIFY(write(server.folder() + u"/conf/lpoptions"_s, computerFile));
    if (!lpdest.isNull())
        qputenv("LPDEST", lpdest.toUtf8()); // put back as it was by the server's end
    if (!printerVar.isNull())
        qputenv("PRINTER", printerVar.toUtf8());

    kiv::QtPrinter printer(kiv::QtPrinter::Target::System, 0);
    program.dialogs.answer(kiv::vbOK);
    const kiv::PrintOutcome outcome = printer.print(shortDocument());

    if (queue.isEmpty()) {
        QCOMPARE(program.dialogs.prompts().size(), std::size_t(1));
        const QString told = program.dialogs.last().text;
        QVERIFY2(told.startsWith(says.replace(u"<home>"_s, QDir::toNativeSeparators(homePath))), qPrintable(told));
        QCOMPARE(outcome.status, kiv::PrintOutcome::Status::SavedAsPdf);
        QCOMPARE(namedFile(told), QDir::toNativeSeparators(outcome.pdfPath));
        QCOMPARE(pdfsIn(home.documents()), QStringList{QFileInfo(outcome.pdfPath).fileName()});
        QVERIFY(wordsOf(outcome.pdfPath).contains(u"word40"_s));
        QCOMPARE(server.jobs(), QStringList());
        // lp refuses it too, and prints nothing anywhere.
        const LpDid lp = lpPrints(outcome.pdfPath);
        QVERIFY2(lp.exitCode > 0, qPrintable(u"lp (package cups-client): "_s + lp.said));
        // ... where the program says the choice was made.
        const QString by = told.contains(u"LPDEST"_s) ? u"LPDEST environment variable"_s
                           : told.contains(u"PRINTER"_s) ? u"PRINTER environment variable"_s
                                                         : u"lpoptions file"_s;
        QVERIFY2(lp.said.contains(by + u" names default destination that does not exist"_s), qPrintable(lp.said));
        QCOMPARE(server.jobs(), QStringList());
        return;
    }
    QVERIFY2(program.dialogs.prompts().empty(), qPrintable(program.dialogs.texts().join(u"\n---\n")));
    QCOMPARE(outcome.status, kiv::PrintOutcome::Status::Printed);
    QCOMPARE(server.jobs(), QStringList{queue + u"-1"_s});
    QVERIFY(!QFileInfo::exists(home.documents()) || pdfsIn(home.documents()).isEmpty());
    const QString document = server.documents().value(0);
    const QSizeF sheet = pageSize(document);
    QVERIFY2(qAbs(sheet.width() - size.width()) < 1 && qAbs(sheet.height() - size.height()) < 1,
             qPrintable(u"%1 x %2"_s.arg(sheet.width()).arg(sheet.height())));
    double left = 1e9, top = 1e9;
    for (const kivtest::PdfWord& w : kivtest::pdfWords(document)) {
        left = std::min(left, w.x);
        top = std::min(top, w.y);
    }
    QVERIFY2(qAbs(left - topLeft.x()) < 0.1, qPrintable(QString::number(left, 'f', 3)));
    QVERIFY2(top >= topLeft.y() - 0.5 && top < topLeft.y() + 3, qPrintable(QString::number(top)));
    const QStringList options = server.options(queue + u"-1"_s);
    if (!option.isEmpty())
        QVERIFY2(options.contains(option), qPrintable(options.join(u' ')));

    // lp prints the same document on the same queue, with the same options.
    const LpDid lp = lpPrints(document);
    QVERIFY2(lp.exitCode == 0, qPrintable(u"lp (package cups-client): "_s + lp.said));
    QCOMPARE(lp.job, queue + u"-2"_s);
    QCOMPARE(server.jobs(), (QStringList{queue + u"-1"_s, queue + u"-2"_s}));
    const QStringList byLp = server.options(lp.job);
    QVERIFY2(userOptionsOf(options) == userOptionsOf(byLp),
             qPrintable(u"the program's: "_s + options.join(u' ') + u"\nlp's: "_s + byLp.join(u' ')));
    // The paper lp names, when it names one, is the one the document was laid out on.
    for (const QString& o : byLp)
        if (o.startsWith(u"media="_s))
            QCOMPARE(o.mid(6).toLower(), sheet.width() < 600 ? u"a4"_s : u"letter"_s);
}

// A print service that takes the connection and never answers: the printout returns within
// seconds, having told so and saved the document, and the windows went on meanwhile.
void TstPrintService::serviceThatNeverAnswers()
{
    kivtest::Program program;
    TempHome home;
    kivtest::HoldingPrintService silent;
    QVERIFY(silent.listening());

    QElapsedTimer sinceLast;
    qint64 longestGap = 0;
    QTimer beat;
    beat.setInterval(20);
    connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceLast.restart());
    });
    kiv::QtPrinter printer;
    program.dialogs.answer(kiv::vbOK);
    QElapsedTimer clock;
    clock.start();
    sinceLast.start();
    beat.start();
    const kiv::PrintOutcome outcome = printer.print(shortDocument());
    beat.stop();
    const qint64 took = clock.elapsed();
    QVERIFY(silent.held() > 0);
    // The service's limit is 5 seconds; a busy machine may add to it, not a minute.
    QVERIFY2(took < 20000, qPrintable(QString::number(took)));
    QVERIFY2(longestGap < 2000, qPrintable(QString::number(longestGap)));
    QCOMPARE(outcome.status, kiv::PrintOutcome::Status::SavedAsPdf);
    const QString text = program.dialogs.last().text;
    QVERIFY2(text.startsWith(u"The print service of this computer does not answer ("_s + silent.socket() + u")."_s), qPrintable(text));
    QCOMPARE(namedFile(text), QDir::toNativeSeparators(outcome.pdfPath));
    QVERIFY(QFileInfo(outcome.pdfPath).size() > 0);
}

// Cancel while a long printout is drawn sends nothing to the printer and says so.
void TstPrintService::cancelWhileDrawn()
{
    kivtest::Program program;
    TempHome home;
    PrintServer server({{u"office"_s, u"Letter"_s, true, true}});
    const QString started = server.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    kiv::QtPrinter printer(kiv::QtPrinter::Target::System, 0);
    program.dialogs.answer(kiv::vbOK);
    int cancelledAt = 0;
    WhileDrawing cancel([&] {
        cancelledAt = pageDrawn();
        kivtest::click(progressDialog()->findChild<QPushButton*>(u"cmdCancel"_s));
    });
    const kiv::PrintOutcome outcome = printer.print(longDocument(120));
    QVERIFY2(cancel.done, "the printout was not cancelled while it was drawn");
    QVERIFY(cancelledAt >= 2 && cancelledAt < 120);
    QCOMPARE(outcome.status, kiv::PrintOutcome::Status::Cancelled);
    QCOMPARE(program.dialogs.texts(), QStringList{u"Printing was cancelled: nothing was printed."_s});
    QCOMPARE(server.jobs(), QStringList());
    QVERIFY(!QFileInfo::exists(home.documents()) || pdfsIn(home.documents()).isEmpty());
}

// Given up while the document is handed over: the job begun is cancelled, nothing is printed.
void TstPrintService::cancelWhileHandedOver()
{
    PrintServer server({{u"office"_s, u"Letter"_s, true, true}});
    const QString started = server.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    QByteArray pdf = "%PDF-1.4\n";
    pdf += QByteArray(4 * 1024 * 1024, ' ');
    std::atomic<bool> giveUp{false};
    qint64 takenWhenGivenUp = 0;
    const auto result = kiv::printservice::handOver(u"office"_s, u"Long report"_s, pdf, QString(), std::chrono::seconds(30), giveUp,
                                                    [&](qint64 taken) {
                                                        if (taken >= 256 * 1024 && !giveUp) {
                                                            takenWhenGivenUp = taken;
                                                            giveUp = true;
                                                        }
                                                    });
    QVERIFY(takenWhenGivenUp > 0 && takenWhenGivenUp < pdf.size());
    QCOMPARE(int(result.status), int(kiv::printservice::Handover::Status::Cancelled));
    QCOMPARE(server.jobs(), QStringList{u"office-1"_s}); // begun, then cancelled
    QCOMPARE(server.state(u"office-1"_s), u"canceled"_s);
    QCOMPARE(server.documents(), QStringList());
}

void TstPrintService::cancelInTheWindow_data()
{
    QTest::addColumn<QString>("when"); // at once, while sent, while the service stops reading, service gone
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("says");
    const QString nothing = u"Printing was cancelled: nothing was printed."_s;
    QTest::newRow("at once") << u"at once"_s << 0 << nothing;
    QTest::newRow("while the document is sent") << u"while sent"_s << 0 << nothing;
    QTest::newRow("while the document is sent, French") << u"while sent"_s << 1 << u"L'impression a été annulée : rien n'a été imprimé."_s;
    QTest::newRow("while the service has stopped reading the document") << u"stops reading"_s << 0 << nothing;
    QTest::newRow("service gone before the job's number came")
        << u"service gone"_s << 0
        << u"Printing was cancelled.\n\nThe printer \"office\" did not confirm that the job was cancelled: a job named "
           "\"Long report\" may remain in its queue and may still be printed. It can be removed in the printer settings of "
           "this computer."_s;
    QTest::newRow("service gone before the job's number came, French")
        << u"service gone"_s << 1
        << u"L'impression a été annulée.\n\nL'imprimante « office » n'a pas confirmé l'annulation de la tâche : une tâche "
           "nommée « Long report » peut rester dans sa file d'attente et être encore imprimée. Elle peut être supprimée dans "
           "les paramètres d'impression de cet ordinateur."_s;
}

// The progress window's Cancel, pressed as the user does, at once or while the document is on its
// way: the printout ends soon after, the windows going on meanwhile, in one message that says
// what the printer keeps; a job begun is cancelled, never left on the printer.
void TstPrintService::cancelInTheWindow()
{
    QFETCH(QString, when);
    QFETCH(int, language);
    QFETCH(QString, says);
    kivtest::Program program;
    gLanguage = static_cast<std::int16_t>(language);
    TempHome home;
    PrintServer server({{u"office"_s, u"Letter"_s, true, true}});
    const QString started = server.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    using Behaviour = kivtest::HoldingPrintService::Behaviour;
    std::unique_ptr<kivtest::HoldingPrintService> service;
    if (when != u"at once") {
        service = std::make_unique<kivtest::HoldingPrintService>(
            server, when == u"while sent" ? Behaviour::Slow : when == u"stops reading" ? Behaviour::StopReading : Behaviour::HoldJobAnswer);
        QVERIFY(service->listening());
    }

    // Cancel, once the window is up and, but at once, the document on its way.
    const auto ready = [&] {
        if (!progressDialog())
            return false;
        if (when == u"while sent")
            return service->passed() >= 64 * 1024;
        if (when == u"stops reading" || when == u"service gone")
            return service->held() > 0;
        return true;
    };
    QElapsedTimer sinceClick, sinceLast;
    qint64 longestGap = 0;
    QTimer beat;
    beat.setInterval(20);
    connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, sinceLast.restart());
        if (sinceClick.isValid() || !ready())
            return;
        if (when == u"service gone")
            server.stop();
        kivtest::click(progressDialog()->findChild<QPushButton*>(u"cmdCancel"_s));
        sinceClick.start();
    });
    kiv::QtPrinter printer(kiv::QtPrinter::Target::System, 0);
    program.dialogs.answer(kiv::vbOK);
    sinceLast.start();
    beat.start();
    // While it is sent, a document of a few hundred kilobytes, a second on its way at the
    // service's pace after the Cancel is due: the Cancel comes during the send, however busy the
    // machine (a short one could be taken whole first, and the printer keep it).
    const kiv::PrintOutcome outcome = printer.print(when == u"while sent" ? bulkyDocument(60) : longDocument(60));
    beat.stop();
    QVERIFY2(sinceClick.isValid(), "Cancel was not pressed");
    const qint64 took = sinceClick.elapsed();

    QCOMPARE(outcome.status, kiv::PrintOutcome::Status::Cancelled);
    QCOMPARE(program.dialogs.texts(), QStringList{says});
    // A cancel the service answers takes a moment, not the stall limit (8 seconds); one that
    // finds no service ends within the printer's limit.
    QVERIFY2(took < (when == u"service gone" ? 18000 : 5000), qPrintable(QString::number(took)));
    QVERIFY2(longestGap < 2000, qPrintable(QString::number(longestGap)));
    QVERIFY(!QFileInfo::exists(home.documents()) || pdfsIn(home.documents()).isEmpty());
    if (when == u"service gone")
        return;
    QCOMPARE(server.documents(), QStringList());
    const QStringList jobs = server.jobs();
    QCOMPARE(jobs.size(), when == u"at once" ? 0 : 1);
    for (const QString& job : jobs)
        QCOMPARE(server.state(job), u"canceled"_s);
}

void TstPrintService::jobWhoseNumberNeverCame_data()
{
    QTest::addColumn<bool>("givenUp"); // else the service's answer is waited for until the stall limit
    QTest::newRow("given up") << true;
    QTest::newRow("stalled") << false;
}

// A job whose creation the service never answered, given up or stalled, is looked for and
// cancelled: the printer keeps none of it.
void TstPrintService::jobWhoseNumberNeverCame()
{
    QFETCH(bool, givenUp);
    PrintServer server({{u"office"_s, u"Letter"_s, true, true}});
    const QString started = server.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    kivtest::HoldingPrintService service(server, kivtest::HoldingPrintService::Behaviour::HoldJobAnswer);
    QVERIFY(service.listening());
    QCOMPARE(kiv::printservice::serverAddress(), service.socket()); // this thread asks it, not the scheduler
    std::atomic<bool> giveUp{false};
    std::atomic<bool> done{false};
    std::thread user([&] {
        if (!givenUp) {
            // A wait that never ends by itself is given up well past the bound checked below, so
            // that it fails here rather than hold the test until its own watchdog.
            QElapsedTimer waited;
            waited.start();
            while (!done && waited.elapsed() < 15000)
                QThread::msleep(10);
            giveUp = !done;
            return;
        }
        while (!done && service.held() == 0)
            QThread::msleep(10);
        QThread::msleep(200); // the job is made meanwhile
        giveUp = true;
    });
    QElapsedTimer clock;
    clock.start();
    const auto result = kiv::printservice::handOver(u"office"_s, u"Long report"_s, "%PDF-1.4\n", QString(), std::chrono::seconds(2),
                                                    giveUp);
    done = true;
    user.join();
    QVERIFY2(clock.elapsed() < 12000, qPrintable(QString::number(clock.elapsed())));
    using S = kiv::printservice::Handover::Status;
    QCOMPARE(int(result.status), int(givenUp ? S::Cancelled : S::NotAnswering));
    QCOMPARE(int(result.left), int(kiv::printservice::Handover::Left::Nothing));
    QCOMPARE(result.job, 1);
    QCOMPARE(server.jobs(), QStringList{u"office-1"_s});
    QCOMPARE(server.state(u"office-1"_s), u"canceled"_s);
}

// Printouts one after another to a service that works, each arriving whole: none fails by chance
// at its handover, and none leaves a job behind. KIV_PRINTOUTS sets how many (a thousand, under
// load, by hand); ctest runs 40.
void TstPrintService::printoutsInARow()
{
    const int count = qEnvironmentVariableIsSet("KIV_PRINTOUTS") ? qEnvironmentVariableIntValue("KIV_PRINTOUTS") : 40;
    kivtest::Program program;
    TempHome home;
    PrintServer server({{u"A6Desk"_s, u"A5"_s, true, true}});
    const QString started = server.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    kiv::QtPrinter printer(kiv::QtPrinter::Target::System, 0);
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= count; ++i) {
        rowGuard.start(u"printoutsInARow(printout %1)"_s.arg(i)); // each within the minute, however many
        PrintDocument doc(u"Printout %1"_s.arg(i));
        doc.print({u"Heading"_s});
        for (int line = 0; line < 40; ++line)
            doc.print({u"Line %1 of printout %2"_s.arg(line + 1).arg(i), Tab(40), u"1234.56"_s});
        const kiv::PrintOutcome outcome = printer.print(doc);
        QVERIFY2(outcome.status == kiv::PrintOutcome::Status::Printed,
                 qPrintable(u"printout %1 of %2: %3"_s.arg(i).arg(count).arg(program.dialogs.texts().join(u"\n---\n"))));
    }
    const qint64 took = clock.elapsed();
    QVERIFY2(program.dialogs.prompts().empty(), qPrintable(program.dialogs.texts().join(u"\n---\n")));
    // Every job the service lists is done (it keeps the last 500; one under way is always
    // listed), and each printout's document reached the queue whole.
    const QStringList jobs = server.jobs();
    QCOMPARE(jobs.size(), std::min(count, 500));
    QCOMPARE(jobs.last(), u"A6Desk-%1"_s.arg(count));
    for (const QString& job : jobs)
        QVERIFY2(server.state(job) == u"completed"_s, qPrintable(job + u' ' + server.state(job)));
    for (int i = 1; i <= count; ++i) {
        const QString job = u"A6Desk-%1"_s.arg(i);
        const QByteArray document = server.document(job);
        QVERIFY2(document.startsWith("%PDF-") && document.trimmed().endsWith("%%EOF"), qPrintable(job));
    }
    // The last one's words, whole.
    const QStringList words = wordsOf(server.folder() + u"/jobs/A6Desk-%1.pdf"_s.arg(count));
    QVERIFY2(words.contains(u"Heading"_s) && words.count(u"1234.56"_s) == 40, qPrintable(words.join(u' ')));
    qInfo("%d printouts in %lld ms", count, took);
}

// A busy scheduler that sends each answer's body a moment after its header: every printout is
// printed, the printer found and the job handed over as on an idle one.
void TstPrintService::answersSlowToComeWhole()
{
    kivtest::Program program;
    TempHome home;
    PrintServer server({{u"A6Desk"_s, u"A5"_s, true, true}});
    const QString started = server.start();
    QVERIFY2(started.isEmpty(), qPrintable(started));
    kivtest::HoldingPrintService slow(server, kivtest::HoldingPrintService::Behaviour::SlowAnswers);
    QVERIFY(slow.listening());
    kiv::QtPrinter printer(kiv::QtPrinter::Target::System, 0);
    const kiv::PrintOutcome outcome = printer.print(shortDocument());
    QVERIFY2(program.dialogs.prompts().empty(), qPrintable(program.dialogs.texts().join(u"\n---\n")));
    QCOMPARE(outcome.status, kiv::PrintOutcome::Status::Printed);
    QCOMPARE(server.jobs(), QStringList{u"A6Desk-1"_s});
    QCOMPARE(server.state(u"A6Desk-1"_s), u"completed"_s);
    QVERIFY(wordsOf(server.documents().value(0)).contains(u"word40"_s));
}

void TstPrintService::cancelWhileConnecting_data()
{
    QTest::addColumn<bool>("handover"); // else the default printer is looked for
    QTest::newRow("looking for the printer") << false;
    QTest::newRow("handing the document over") << true;
}

// A print service slow to take the connection (its queue of connections full, on the loopback
// address): given up, the errand ends at once, not at its limit.
void TstPrintService::cancelWhileConnecting()
{
    QFETCH(bool, handover);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(listener >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener, 0) == 0
            && ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0);
    // Connections never taken fill its queue: the next one waits to be made.
    std::vector<int> waiting;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        waiting.push_back(fd);
    }
    QTemporaryDir settings;
    {
        kivtest::PrintServiceEnvironment environment(u"127.0.0.1:%1"_s.arg(ntohs(address.sin_port)), settings.path());
        QCOMPARE(kiv::printservice::serverAddress(), u"127.0.0.1:%1"_s.arg(ntohs(address.sin_port))); // this thread asks it
        std::atomic<bool> giveUp{false};
        std::thread user([&] {
            QThread::msleep(300);
            giveUp = true;
        });
        QElapsedTimer clock;
        clock.start();
        if (handover) {
            const auto result = kiv::printservice::handOver(u"office"_s, u"Long report"_s, "%PDF-1.4\n", QString(),
                                                            std::chrono::seconds(8), giveUp);
            QCOMPARE(int(result.status), int(kiv::printservice::Handover::Status::Cancelled));
        } else {
            const auto found = kiv::printservice::findDefaultPrinter(std::chrono::seconds(8), giveUp);
            QCOMPARE(int(found.status), int(kiv::printservice::DefaultPrinter::Status::NotAnswering));
        }
        const qint64 took = clock.elapsed();
        user.join();
        // Given up after 0.3 s: a busy machine may add to it, not the 8 s limit.
        QVERIFY2(took < 3000, qPrintable(QString::number(took)));
    }
    for (int fd : waiting)
        ::close(fd);
    ::close(listener);
}

void TstPrintService::printLibraryMissing_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("frenchLoader"); // the C library gives the loader's reasons in French
    QTest::newRow("English") << 0 << false;
    QTest::newRow("French") << 1 << false;
    QTest::newRow("English, the loader's words in French") << 0 << true;
    QTest::newRow("French, the loader's words in French") << 1 << true;
}

// On a computer with a print service but without its client library (given by a preloaded
// library, in a copy of this test): that library is told missing, by its name, not the print
// service unreachable, whatever language the loader gives its reason in; the document is saved
// as a PDF file.
void TstPrintService::printLibraryMissing()
{
    QFETCH(int, language);
    QFETCH(bool, frenchLoader);
    if (!qEnvironmentVariableIsSet("KIV_NO_PRINT_LIBRARY")) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"KIV_NO_PRINT_LIBRARY"_s, u"1"_s);
        env.insert(u"LD_PRELOAD"_s, frenchLoader ? QStringLiteral(KIV_FRENCH_LOADER_SHIM ":" KIV_NO_PRINT_LIBRARY_SHIM)
                                                 : QStringLiteral(KIV_NO_PRINT_LIBRARY_SHIM));
        kivtest::runCaseInCopy("TstPrintService", env);
        return;
    }
    QVERIFY2(kiv::printservice::serviceInstalled(), "the print scheduler is installed with the package cups-daemon");
    kivtest::Program program;
    gLanguage = static_cast<std::int16_t>(language);
    TempHome home;
    kiv::QtPrinter printer(kiv::QtPrinter::Target::System, 0);
    program.dialogs.answer(kiv::vbOK);
    const kiv::PrintOutcome outcome = printer.print(shortDocument());
    QCOMPARE(outcome.status, kiv::PrintOutcome::Status::SavedAsPdf);
    QCOMPARE(program.dialogs.prompts().size(), std::size_t(1));
    const QString told = program.dialogs.last().text;
    QCOMPARE(told.section(u"\n\n"_s, 0, 0),
             language == 0 ? u"The library this program prints through, the print service's client library (libcups.so.2), is not "
                             u"installed on this computer."_s
                           : u"La bibliothèque par laquelle ce programme imprime, la bibliothèque cliente du service d'impression "
                             u"(libcups.so.2), n'est pas installée sur cet ordinateur."_s);
    QVERIFY2(told.contains(language == 0 ? u"\n\nThe document was saved as a PDF file:\n\n"_s
                                         : u"\n\nLe document a été enregistré en fichier PDF :\n\n"_s),
             qPrintable(told));
    QCOMPARE(namedFile(told), QDir::toNativeSeparators(outcome.pdfPath));
    QVERIFY(wordsOf(outcome.pdfPath).contains(u"word40"_s));
}

KIV_TEST_MAIN(TstPrintService)
#include "tst_print_service.moc"
