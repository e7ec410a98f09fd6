// A test program that fails on purpose, run by tst_test_support: a test function that lets an
// exception escape, one after it that passes, and one that needs the Access fixtures.
#include "platform/db/database.h"
#include "test_support.h"

#include <stdexcept>

class Probe : public QObject {
    Q_OBJECT
private slots:
    void throwsFirst() { throw std::runtime_error("thrown on purpose"); }
    void passesAfterAThrow() { QVERIFY(true); }
    void readsAFixture()
    {
        KIV_REQUIRE_FIXTURES();
        const auto db = kiv::db::Database::open(kivtest::jetFixture(QStringLiteral("edition-one-year.mdb")), true);
        QVERIFY(db->hasTable(u"KIV_DATA"));
    }
};

KIV_TEST_MAIN(Probe)
#include "support_probe.moc"
