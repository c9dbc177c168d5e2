/*
 * Walks the installer's pages forward with nextPage and back with previousPage for four licence
 * and custom settings, holding both walks to one expected list. A separate test uses a temporary
 * folder to check how a path that does not exist yet is resolved for the free-space probe.
 */
#include "VdTest.h"
#include "setup/core/FreeSpace.h"
#include "setup/core/PageFlow.h"

#include <QDir>
#include <QTemporaryDir>

using namespace vd::setup;

// The installer's own small rules: the order of its pages and the free-space probe.
class TestSetupCore : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void pageOrder_data()
    {
        QTest::addColumn<QString>("licence");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QList<int>>("forward");
        using P = Page;
        QTest::newRow("all pages") << "1"
                                   << "1"
                                   << QList<int>{int(P::Welcome), int(P::License),
                                                 int(P::Customize), int(P::SelectFolder)};
        QTest::newRow("no agreement")
            << "0"
            << "1" << QList<int>{int(P::Welcome), int(P::Customize), int(P::SelectFolder)};
        QTest::newRow("no items") << "1"
                                  << "0"
                                  << QList<int>{int(P::Welcome), int(P::License),
                                                int(P::SelectFolder)};
        // An empty custom value must skip the customize page just as "0" does in the row above.
        QTest::newRow("neither") << "0"
                                 << "" << QList<int>{int(P::Welcome), int(P::SelectFolder)};
    }
    void pageOrder()
    {
        QFETCH(QString, licence);
        QFETCH(QString, custom);
        QFETCH(QList<int>, forward);
        Page page = Page::Welcome;
        QList<int> seen{int(page)};
        // Only reaching SelectFolder ends the walk; with licence "0" and custom "1" it collects
        // Welcome, Customize, SelectFolder.
        while (page != Page::SelectFolder) {
            page = nextPage(page, licence, custom);
            seen.append(int(page));
        }
        QCOMPARE(seen, forward);
        // Back walks the same pages in reverse.
        QList<int> back{int(page)};
        // Starts from the SelectFolder page the first loop ended on; prepending puts the pages in
        // forward order, so the same expected list serves both directions.
        while (page != Page::Welcome) {
            page = previousPage(page, licence, custom);
            back.prepend(int(page));
        }
        QCOMPARE(back, forward);
    }

    void measuresTheNearestExistingFolder()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("exists"))));
        // Two missing levels, "yet" and "not", have to be climbed.
        QCOMPARE(nearestExistingFolder(m_dir.filePath(QStringLiteral("exists/not/yet"))),
                 m_dir.filePath(QStringLiteral("exists")));
        // A relative path yields an empty string, not the current folder.
        QCOMPARE(nearestExistingFolder(QStringLiteral("relative/path")), QString());
        QVERIFY(
            SystemFreeSpace().freeBytes(m_dir.filePath(QStringLiteral("exists/not/yet"))).value() >
            0);
    }
};

VD_TEST_MAIN(TestSetupCore)
#include "tst_setup_core.moc"
