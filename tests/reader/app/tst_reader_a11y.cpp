#include "VdTest.h"

#include "platform/db/Sqlite.h"
#include "platform/ui/MessageBox.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include <QTabWidget>

#include <QAccessible>
#include <QDirIterator>
#include <QTemporaryDir>

using namespace vd::reader;

class TestReaderA11y : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dump()
    {
        const QString demo = QStringLiteral(VD_BINARY_DIR "/demo");
        QTemporaryDir lib;
        QDirIterator it(demo, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = lib.path() + '/' + QDir(demo).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).path());
            QVERIFY(QFile::copy(file, target));
        }
        vd::db::Database::open(lib.path() + "/VellaDex.vdb", vd::db::Database::Mode::ReadWrite)
            .execute("UPDATE App SET LogoFile=''");
        TfrmTree w(QStringList{lib.path(), "", "", "1"}, QString());
        ReaderParts &parts = assembleReader(w);
        QVERIFY(w.FormCreate());
        createSecondaryWindows(parts);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        std::function<void(QAccessibleInterface *, int)> walk = [&](QAccessibleInterface *i, int d) {
            QObject *o = i->object();
            if (!i->state().invisible) qDebug().noquote() << QString(d * 2, ' ') << i->role() << i->text(QAccessible::Name)
                               << "|" << i->text(QAccessible::Description) << "|"
                               << (o ? o->metaObject()->className() : "-")
                               << (o ? o->objectName() : QString()) << "inv" << i->state().invisible;
            if (i->state().invisible || (o && o->inherits("QWebEngineView")))
                return;
            for (int c = 0; c < i->childCount() && c < 400; ++c)
                if (QAccessibleInterface *ch = i->child(c))
                    walk(ch, d + 1);
        };
        for (int t = 1; t < w.sidePanel().myPageControl->count(); ++t) {
            w.sidePanel().myPageControl->setCurrentIndex(t);
            qDebug() << "TAB" << t;
            walk(QAccessible::queryAccessibleInterface(w.sidePanel().myPageControl->currentWidget()), 0);
        }
    }
};

VD_TEST_MAIN(TestReaderA11y)
#include "tst_reader_a11y.moc"
