// The assembled reader on the demo library as a Persian reader first meets it: what the
// window paints (the page panels of a heading, the side tabs' captions), how Persian text
// lies in the panes where it is typed or read, the language of Qt's own buttons and
// dialogs, and the demo's own pages, movies and texts.

#include "DemoReader.h"
#include "VdTest.h"

#include "controls/fit/ElidingPushButton.h"
#include "controls/fit/WrappingTabBar.h"
#include "platform/db/Sqlite.h"
#include "platform/text/StoredColor.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/skin/SkinController.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

using namespace vd::reader;

namespace {

// The number of pixels of `image` inside `area` that have `colour`, sampled on a grid of
// about `samples` points.
struct Sampled
{
    int total = 0;
    int matching = 0;
    int black = 0;
};

Sampled sample(const QImage &image, const QRect &area, QRgb colour, int samples = 20000)
{
    Sampled s;
    const double step = std::sqrt(double(area.width()) * area.height() / samples);
    for (double y = area.top() + step / 2; y < area.bottom(); y += step)
        for (double x = area.left() + step / 2; x < area.right(); x += step) {
            const QRgb p = image.pixel(int(x), int(y)) & 0xffffff;
            ++s.total;
            s.matching += p == (colour & 0xffffff);
            s.black += p == 0;
        }
    return s;
}

qint64 bookInteger(const QString &library, const QString &sql)
{
    auto book = vd::db::Database::open(library + "/VellaDex.vdb", vd::db::Database::Mode::ReadOnly);
    vd::db::Statement s = book.prepare(sql);
    return s.next() ? s.integer(0) : -1;
}

} // namespace

class TestReaderLooks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A heading has no page: its panel shows the node's panel colour, which the demo gives
    // as the template's page colour; nothing of it is black.
    void headingPageIsThePageColour_data()
    {
        QTest::addColumn<QString>("cod");
        QTest::newRow("فصل اول: خاک") << "0000000011";
        QTest::newRow("فصل دوم: گیاهان") << "0000000012";
    }
    void headingPageIsThePageColour()
    {
        QFETCH(QString, cod);
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        QVERIFY(r->go(cod));
        TfrmTree &w = *r->w;
        QWidget *page = w.pageArea().PanelLeftFree;
        QTRY_VERIFY(page->isVisible());
        const QRgb expected =
            vd::text::decodeStoredColor(bookInteger(r->path(),
                                                    "SELECT DscBackColor FROM InterfaceOther WHERE "
                                                    "InterfaceCod=1"))
                .rgb();
        const QImage shot = w.grab().toImage();
        const QRect area(page->mapTo(&w, QPoint(0, 0)), page->size());
        const Sampled s = sample(shot, area, expected);
        QVERIFY(s.total >= 15000);
        QCOMPARE(s.black, 0);
        QVERIFY2(s.matching > s.total * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(s.matching).arg(s.total)));
    }

    // At the template's width (1024) the side panel shows every one of its tabs with its
    // whole caption, each tab inside the panel, none covering another; the buttons under
    // the favourites, excerpts and notes lists show theirs too.
    void sideTabsShowWholeCaptions()
    {
        auto r = vd::test::startDemoReader();
        QVERIFY(r);
        TfrmTree &w = *r->w;
        QCOMPARE(w.width(), 1024);
        QTabWidget *tabs = w.sidePanel().myPageControl;
        auto *bar = qobject_cast<vd::controls::WrappingTabBar *>(tabs->tabBar());
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        const QRect panel(w.sidePanel().PanelmyPageControl->mapTo(&w, QPoint(0, 0)),
                          w.sidePanel().PanelmyPageControl->size());
        QList<QRect> shown;
        int visible = 0;
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            ++visible;
            const QString caption = bar->tabText(i);
            QVERIFY(!caption.isEmpty());
            QCOMPARE(bar->shownText(i), caption);
            const QRect rect(bar->mapTo(&w, bar->wrappedTabRect(i).topLeft()),
                             bar->wrappedTabRect(i).size());
            QVERIFY2(panel.contains(rect), qPrintable(caption));
            QVERIFY2(rect.width() >= bar->fontMetrics().horizontalAdvance(caption),
                     qPrintable(caption));
            for (const QRect &other : shown)
                QVERIFY2(!other.intersects(rect), qPrintable(caption));
            shown << rect;
            // The caption is drawn in its tab: the tab's pixels are not all one colour.
            const QImage tab = w.grab(rect).toImage();
            QSet<QRgb> colours;
            for (int y = 0; y < tab.height(); y += 2)
                for (int x = 0; x < tab.width(); x += 2)
                    colours << tab.pixel(x, y);
            QVERIFY2(colours.size() > 3, qPrintable(caption));
        }
        QCOMPARE(visible, 7);
        QVERIFY(bar->rowCount() > 1);
        // The bar's own rectangle holds all its rows, and the page below starts under them.
        QVERIFY(bar->height() >= bar->wrappedTabRect(bar->count() - 1).bottom());
        // A click on a tab of the second row opens it.
        const int last = bar->count() - 1;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->wrappedTabRect(last).center());
        QTRY_COMPARE(tabs->currentIndex(), last);

        for (int tab = 3; tab <= 5; ++tab) {
            tabs->setCurrentIndex(tab);
            for (auto *button : tabs->widget(tab)->findChildren<QPushButton *>()) {
                QTRY_VERIFY(button->isVisible());
                auto *fit = qobject_cast<vd::controls::ElidingPushButton *>(button);
                QVERIFY2(fit, qPrintable(button->objectName()));
                QVERIFY(!button->text().isEmpty());
                QCOMPARE(fit->shownText(), button->text());
                const QRect rect(button->mapTo(&w, QPoint(0, 0)), button->size());
                QVERIFY2(panel.contains(rect), qPrintable(button->objectName()));
            }
        }
    }
};

VD_TEST_MAIN(TestReaderLooks)
#include "tst_reader_looks.moc"
