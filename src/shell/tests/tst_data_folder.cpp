// The data folder: where SetAppPath finds it, and which editions the scan offers.
#include "shell/edition_choice.h"
#include "shell/frm_menuselect.h"
#include "shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using shelltest::ShellProgram;
using namespace Qt::Literals::StringLiterals;

// Qt Test runs these slots in their declared order. Each _data slot supplies the rows for the slot
// of the same name without the suffix.
class TestDataFolder : public QObject {
    Q_OBJECT
private slots:
    void workstationUsesProgramFolder();
    void lanReadsPathFile_data();
    void lanReadsPathFile();
    void lanPathFileErrors_data();
    void lanPathFileErrors();

    void realListing();

    void scanMarksEditions_data();
    void scanMarksEditions();
    void scanKeepsListedLetterCase();
    void nothingFoundUnderWorkstation_data();
    void nothingFoundUnderWorkstation();
    void nothingFoundUnderLan();
    void unlistableFolder_data();
    void unlistableFolder();
};

void TestDataFolder::workstationUsesProgramFolder()
{
    // The fixture provides a program folder and records every box the program asks for in
    // program.dialogs.
    ShellProgram program;
    // The path file is not read: its absence is no error here.
    kiv::setPathFile(program.folder() + QStringLiteral("/absent.txt"));
    // With no install kind set, the data path is the program folder itself and no box appears.
    kiv::SetAppPath();
    QCOMPARE(gDataPath, program.folder());
    QVERIFY(program.dialogs.prompts().empty());
}

void TestDataFolder::lanReadsPathFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("dataPath");
    // The first line of the path file, with its line break and a final separator removed, gets
    // "/Data" appended. For example, "/srv/kiv/" gives "/srv/kiv/Data"; an empty first line gives
    // just "/Data"; blanks inside the line are kept; the kind matches in any letter case; and the
    // bytes are read as UTF-8.
    QTest::newRow("trailing separator") << "lan" << QByteArray("/srv/kiv/\nsecond line\n") << "/srv/kiv/Data";
    QTest::newRow("no trailing separator") << "lan" << QByteArray("/srv/kiv\n") << "/srv/kiv/Data";
    QTest::newRow("no line break at all") << "lan" << QByteArray("/srv/kiv") << "/srv/kiv/Data";
    QTest::newRow("line written elsewhere (CR LF)") << "lan" << QByteArray("/srv/kiv\r\n") << "/srv/kiv/Data";
    QTest::newRow("empty first line") << "lan" << QByteArray("\n/srv/kiv\n") << "/Data";
    QTest::newRow("blanks kept") << "lan" << QByteArray("/srv/my kiv \n") << "/srv/my kiv /Data";
    QTest::newRow("kind in capitals") << "LAN" << QByteArray("/srv/kiv\n") << "/srv/kiv/Data";
    QTest::newRow("accented folder") << "Lan" << QByteArray("/srv/donn\xc3\xa9""es\n") << QStringLiteral("/srv/données/Data");
}

void TestDataFolder::lanReadsPathFile()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, content);
    QFETCH(QString, dataPath);
    ShellProgram program;
    program.writeFile(QStringLiteral("kiv_path.txt"), content);
    kiv::setInstallKind(kind);
    kiv::setPathFile(program.folder() + QStringLiteral("/kiv_path.txt"));
    kiv::SetAppPath();
    QCOMPARE(gDataPath, dataPath);
    QVERIFY(program.dialogs.prompts().empty());
}

void TestDataFolder::lanPathFileErrors_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    // A missing file names the path file in its message. An empty file or a folder in its place
    // gives the general message. Each case is one OK-only box titled "Kiv_2000", after which the
    // program ends.
    QTest::newRow("missing") << "missing" << "Error: could not find 'kiv_path.txt'";
    QTest::newRow("no line at all") << "empty" << "Error in SetAppPath procedure.";
    QTest::newRow("a folder, not a file") << "folder" << "Error in SetAppPath procedure.";
}

void TestDataFolder::lanPathFileErrors()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    ShellProgram program;
    const QString path = program.folder() + QStringLiteral("/kiv_path.txt");
    if (setup == u"empty")
        program.writeFile(QStringLiteral("kiv_path.txt"), QByteArray());
    else if (setup == u"folder")
        QVERIFY(QDir(program.folder()).mkdir(QStringLiteral("kiv_path.txt")));
    kiv::setInstallKind(QStringLiteral("lan"));
    kiv::setPathFile(path);
    gDataPath = QStringLiteral("untouched");
    // The recorded dialog provider answers the box with OK, so SetAppPath can go on to end the
    // program.
    program.dialogs.answer(kiv::vbOK);
    KIV_VERIFY_ENDS(kiv::SetAppPath());
    QCOMPARE(program.dialogs.texts(), QStringList{message});
    QCOMPARE(program.dialogs.last().style, int(kiv::vbOKOnly));
    QCOMPARE(program.dialogs.last().title, QStringLiteral("Kiv_2000"));
}

// Only files whose names an edition uses are listed, in any letter case, including links that lead
// to a file. Hidden names, other extensions, backups, folders, links to folders or to nothing, and
// the saved-figure store are left out. A folder that cannot be listed gives no value at all rather
// than an empty list.
void TestDataFolder::realListing()
{
    ShellProgram program;
    for (const char* name : {"kiv_vol2.mdb", "Kiv_Vol1.MDB", "KIV_OTHER_Metro.Mdb", ".hidden.mdb", "notes.txt", "kiv_vol3.mdb.bak"})
        program.writeFile(QString::fromLatin1(name), QByteArray("x"));
    QVERIFY(QDir(program.folder()).mkdir(QStringLiteral("folder.mdb")));
    // An edition may be a link to a file elsewhere; a link to a folder or to nothing is none. An
    // Access file no edition is named after (a saved-figure store) is not listed.
    QTemporaryDir elsewhere;
    QVERIFY(kivtest::writeFile(elsewhere.filePath(u"vol3"_s), "x") && QDir().mkdir(elsewhere.filePath(u"folder"_s)));
    QVERIFY(QFile::link(elsewhere.filePath(u"vol3"_s), program.folder() + u"/kiv_vol3.mdb"_s));
    QVERIFY(QFile::link(elsewhere.filePath(u"folder"_s), program.folder() + u"/kiv_ON.mdb"_s));
    QVERIFY(QFile::link(elsewhere.filePath(u"none"_s), program.folder() + u"/kiv_AB.mdb"_s));
    program.writeFile(u"kiv_MyValue_v12.mdb"_s, QByteArray("x"));
    const std::optional<QStringList> listed = kiv::listEditionFiles(program.folder());
    QVERIFY(listed.has_value());
    QStringList names = *listed;
    names.sort();
    QCOMPARE(names, (QStringList{u"KIV_OTHER_Metro.Mdb"_s, u"Kiv_Vol1.MDB"_s, u"kiv_vol2.mdb"_s, u"kiv_vol3.mdb"_s}));
    QVERIFY(!kiv::listEditionFiles(program.folder() + QStringLiteral("/no such folder")).has_value());
}

void TestDataFolder::scanMarksEditions_data()
{
    QTest::addColumn<QStringList>("listing");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("otherCaption");
    QTest::addColumn<QString>("otherDbName");
    const QString cma = QStringLiteral("CMA/RMR");
    // Volume 1 is selected whenever it is listed, whatever its place in the listing. Without it,
    // the first edition listed is selected: in the second row the Yukon file comes before Volume
    // 3, so Yukon wins.
    QTest::newRow("Volume 1 listed last still wins")
        << QStringList{u"kiv_vol2.mdb"_s, u"kiv_AT.mdb"_s, u"kiv_vol1.mdb"_s}
        << QStringList{u"optVol1"_s, u"optVol2"_s, u"optAtlantic"_s} << "optVol1" << cma << "";
    QTest::newRow("no Volume 1: the first listed")
        << QStringList{u"kiv_YK.mdb"_s, u"kiv_vol3.mdb"_s} << QStringList{u"optVol3"_s, u"optYukon"_s} << "optYukon" << cma << "";
    QTest::newRow("any letter case")
        << QStringList{u"Kiv_Vol1.MDB"_s} << QStringList{u"optVol1"_s} << "optVol1" << cma << "";
    // The text between "KIV_OTHER_" and ".mdb" becomes the Other caption, and gOtherDbName keeps
    // the file name exactly as listed. With no other edition the caption stays "CMA/RMR" and the
    // name stays empty.
    QTest::newRow("other edition")
        << QStringList{u"KIV_OTHER_Metro.mdb"_s} << QStringList{u"optOther"_s} << "optOther" << "Metro" << "KIV_OTHER_Metro.mdb";
    QTest::newRow("other edition in small letters")
        << QStringList{u"kiv_other_Harbour.MDB"_s} << QStringList{u"optOther"_s} << "optOther" << "Harbour" << "kiv_other_Harbour.MDB";
    // When several other editions are listed, the last one names the Other option. The selection
    // still goes to the first edition listed, so Other is selected only when it is listed first.
    QTest::newRow("two other editions: the last names it, the first edition is selected")
        << QStringList{u"kiv_NS.mdb"_s, u"KIV_OTHER_Metro.mdb"_s, u"KIV_OTHER_Bay.mdb"_s}
        << QStringList{u"optNovaScotia"_s, u"optOther"_s} << "optNovaScotia" << "Bay" << "KIV_OTHER_Bay.mdb";
    QTest::newRow("other edition found first keeps the selection")
        << QStringList{u"KIV_OTHER_Bay.mdb"_s, u"kiv_QB.mdb"_s} << QStringList{u"optQuebec"_s, u"optOther"_s} << "optOther" << "Bay" << "KIV_OTHER_Bay.mdb";
    QTest::newRow("other edition without a name")
        << QStringList{u"KIV_OTHER_.mdb"_s} << QStringList{u"optOther"_s} << "optOther" << "" << "KIV_OTHER_.mdb";
    // Saved-figure stores and names that match no edition enable nothing; only kiv_NWTN.mdb counts
    // here.
    QTest::newRow("saved figures and strangers ignored")
        << QStringList{u"kiv_MyValue_v12.mdb"_s, u"kiv_MyValue_v3.mdb"_s, u"kiv_vol12.mdb"_s, u"kiv_NWTN.mdb"_s}
        << QStringList{u"optNWT_Nunavut"_s} << "optNWT_Nunavut" << cma << "";
    // The database names of every table entry that has one, reversed so that Volume 1, the first
    // entry, comes last. The option list is not reversed, because the test only asks whether each
    // name is contained in it.
    QStringList all;
    for (const kiv::Edition& e : kiv::editions())
        if (e.database)
            all << QString::fromUtf16(e.database);
    QStringList allOptions;
    for (const kiv::Edition& e : kiv::editions())
        if (e.database)
            allOptions << QString::fromUtf16(e.option);
    std::reverse(all.begin(), all.end());
    QTest::newRow("every edition of the table, Volume 1 last")
        << all << allOptions << "optVol1" << cma << "";
}

// After a scan, the menu is shown without any box. Each found edition is enabled, bold and yellow,
// every other edition is disabled and not bold, and exactly the selected option is checked.
void TestDataFolder::scanMarksEditions()
{
    QFETCH(QStringList, listing);
    QFETCH(QStringList, enabled);
    QFETCH(QString, selected);
    QFETCH(QString, otherCaption);
    QFETCH(QString, otherDbName);
    ShellProgram program;
    program.listing(listing);
    gDataPath = program.folder();
    kiv::ScanDataFolder();

    FrmMenuselect& menu = frmMenuselect();
    QVERIFY(menu.isVisible());
    QVERIFY(program.dialogs.prompts().empty());
    for (kiv::OptionButton* opt : menu.editionOptions()) {
        const bool on = enabled.contains(opt->objectName());
        QCOMPARE(opt->isEnabled(), on);
        QCOMPARE(opt->font().bold(), on);
        if (on)
            QCOMPARE(opt->ForeColor(), QColor(255, 255, 0));
        QCOMPARE(opt->isChecked(), opt->objectName() == selected);
    }
    QCOMPARE(menu.optOther->text(), otherCaption);
    QCOMPARE(gOtherDbName, otherDbName);
    // selectedEdition follows whichever option button is checked.
    QCOMPARE(QString::fromUtf16(kiv::selectedEdition()->option), selected);
}

void TestDataFolder::scanKeepsListedLetterCase()
{
    ShellProgram program;
    program.listing({QStringLiteral("Kiv_Vol1.MDB"), QStringLiteral("KIV_AT.MDB"), QStringLiteral("KIV_OTHER_Metro.mdb")});
    gDataPath = program.folder();
    kiv::ScanDataFolder();
    FrmMenuselect& menu = frmMenuselect();
    // The database is opened by the name on disk, not by the name of the edition table.
    QCOMPARE(kiv::editionDatabaseFileName(), QStringLiteral("Kiv_Vol1.MDB"));
    QCOMPARE(kiv::editionDatabasePath(), program.folder() + QStringLiteral("/Kiv_Vol1.MDB"));
    // Checking another option changes the database path at once, with no new scan: the path comes
    // from the checked button and the name that was listed for it.
    menu.optAtlantic->setChecked(true);
    QCOMPARE(kiv::editionDatabasePath(), program.folder() + QStringLiteral("/KIV_AT.MDB"));
    menu.optOther->setChecked(true);
    QCOMPARE(kiv::editionDatabasePath(), program.folder() + QStringLiteral("/KIV_OTHER_Metro.mdb"));
    QCOMPARE(kiv::selectedEdition()->kind, kiv::EditionKind::ThreeYear);
    // An option selected without a scan (as other windows' tests do) opens the table's name.
    menu.optVol2->setChecked(true);
    QCOMPARE(kiv::editionDatabaseFileName(), QStringLiteral("kiv_vol2.mdb"));
}

void TestDataFolder::nothingFoundUnderWorkstation_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("English") << 0 << "Please copy all files in the 'Data' folder from the CD-ROM to the directory: ";
    QTest::newRow("French") << 1 << "Copier s'il vous plaît tous les fichiers du répertoire 'Data' du CD-ROM au répertoire: ";
}

void TestDataFolder::nothingFoundUnderWorkstation()
{
    QFETCH(int, language);
    QFETCH(QString, message);
    ShellProgram program;
    // gLanguage is a 16-bit value, hence the cast from the row's int.
    gLanguage = static_cast<std::int16_t>(language);
    // Under a workstation install, a folder holding only saved-figure stores counts as empty. The
    // box, in the user's language, ends with the folder path, and the program then ends.
    program.listing({QStringLiteral("kiv_MyValue_v12.mdb"), QStringLiteral("kiv_MyValue_v3.mdb")});
    gDataPath = program.folder();
    program.dialogs.answer(kiv::vbOK);
    KIV_VERIFY_ENDS(kiv::ScanDataFolder());
    QCOMPARE(program.dialogs.texts(), QStringList{message + program.folder()});
    QCOMPARE(program.dialogs.last().style, int(kiv::vbOKOnly));
    QCOMPARE(program.dialogs.last().title, QStringLiteral("Kiv_2000"));
}

// Under a LAN install, an empty folder raises no box and still shows the menu with nothing enabled
// or checked. No edition is selected and the database path is empty, which is the case
// Startapp_Click answers with its message.
void TestDataFolder::nothingFoundUnderLan()
{
    ShellProgram program;
    kiv::setInstallKind(QStringLiteral("lan"));
    program.listing({});
    gDataPath = program.folder();
    kiv::ScanDataFolder();
    QVERIFY(program.dialogs.prompts().empty());
    QVERIFY(frmMenuselect().isVisible());
    for (kiv::OptionButton* opt : frmMenuselect().editionOptions()) {
        QVERIFY(!opt->isEnabled());
        QVERIFY(!opt->isChecked());
    }
    QVERIFY(kiv::selectedEdition() == nullptr);
    QVERIFY(kiv::editionDatabasePath().isEmpty());
}

void TestDataFolder::unlistableFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("lan") << "lan";
    QTest::newRow("workstation") << "workstation";
}

// Under either install kind, a folder that cannot be listed gives exactly one box naming that
// folder, and the program goes on with the menu shown and every edition disabled.
void TestDataFolder::unlistableFolder()
{
    QFETCH(QString, kind);
    ShellProgram program;
    kiv::setInstallKind(kind);
    gDataPath = program.folder() + QStringLiteral("/Data"); // a drive that is not there
    program.dialogs.answer(kiv::vbOK);
    kiv::ScanDataFolder(); // does not end
    QCOMPARE(program.dialogs.prompts().size(), std::size_t(1));
    QVERIFY(program.dialogs.last().text.contains(gDataPath));
    QVERIFY(frmMenuselect().isVisible());
    for (kiv::OptionButton* opt : frmMenuselect().editionOptions())
        QVERIFY(!opt->isEnabled() && !opt->isChecked());
}

KIV_TEST_MAIN(TestDataFolder)
#include "tst_data_folder.moc"
