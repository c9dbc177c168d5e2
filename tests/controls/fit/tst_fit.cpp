// Tabs that wrap onto rows and buttons that elide only what does not fit.

#include "VdTest.h"
#include "controls/fit/ElidingPushButton.h"
#include "controls/fit/WrappingTabBar.h"

#include <QAccessible>

using vd::controls::layoutTabRows;

class TestFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<bool>>("visible");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rtl");
        QTest::addColumn<QList<QRect>>("rects");
        const QList<bool> all3{true, true, true};
        QTest::newRow("one row keeps the natural widths")
            << QList<int>{30, 40, 20} << all3 << 100 << false
            << QList<QRect>{{0, 0, 30, 10}, {30, 0, 40, 10}, {70, 0, 20, 10}};
        QTest::newRow("right to left starts at the right edge")
            << QList<int>{30, 40, 20} << all3 << 100 << true
            << QList<QRect>{{70, 0, 30, 10}, {30, 0, 40, 10}, {10, 0, 20, 10}};
        // 60 + 60 > 100: the second tab opens a row; both rows are stretched to the width.
        QTest::newRow("wraps and fills both rows")
            << QList<int>{60, 60, 20} << all3 << 100 << false
            << QList<QRect>{{0, 0, 100, 10}, {0, 10, 75, 10}, {75, 10, 25, 10}};
        QTest::newRow("a tab wider than the bar gets a row of its bar's width")
            << QList<int>{30, 150, 20} << all3 << 100 << false
            << QList<QRect>{{0, 0, 100, 10}, {0, 10, 100, 10}, {0, 20, 100, 10}};
        QTest::newRow("hidden tabs take no room")
            << QList<int>{60, 60, 30} << QList<bool>{true, false, true} << 100 << false
            << QList<QRect>{{0, 0, 60, 10}, {}, {60, 0, 30, 10}};
    }
    void rows()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<bool>, visible);
        QFETCH(int, width);
        QFETCH(bool, rtl);
        QFETCH(QList<QRect>, rects);
        QList<QSize> sizes;
        for (int w : widths)
            sizes << QSize(w, 10);
        const auto rows = layoutTabRows(sizes, visible, width, rtl);
        QCOMPARE(rows.rects, rects);
        int bottom = 0;
        for (const QRect &r : rects)
            bottom = qMax(bottom, r.isEmpty() ? 0 : r.bottom() + 1);
        QCOMPARE(rows.height, bottom);
    }

    // A button shows its whole caption where it has the room, and only then has no
    // tooltip of its own; narrower, it elides and the tooltip is the whole caption.
    void buttonElidesOnlyWhatDoesNotFit()
    {
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        vd::controls::ElidingPushButton button(&window);
        const QString caption = QStringLiteral("افزودن به علاقه‌مندی‌ها");
        button.setText(caption);
        button.resize(button.sizeHint());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(button.shownText(), caption);
        QVERIFY(button.toolTip().isEmpty());
        QVERIFY(button.minimumSizeHint().width() < button.sizeHint().width() / 2);
        button.resize(button.sizeHint().width() / 2, button.height());
        QVERIFY(button.shownText() != caption);
        QVERIFY(button.shownText().endsWith(QChar(0x2026)));
        QCOMPARE(button.toolTip(), caption);
        button.resize(button.sizeHint());
        QCOMPARE(button.shownText(), caption);
        QVERIFY(button.toolTip().isEmpty());
    }

    // A screen reader finds every tab by its whole caption where it is painted, and the
    // press action opens it.
    void accessibleTabsLieWherePainted()
    {
        vd::controls::WrappingTabWidget tabs;
        tabs.setLayoutDirection(Qt::RightToLeft);
        for (const char *caption :
             {"فهرست مطالب", "فهرست موضوعی", "جستجو", "علاقه‌مندی‌ها",
              "برگزیده‌ها", "یادداشت‌ها", "امکانات"})
            tabs.addTab(new QWidget, QString::fromUtf8(caption));
        tabs.resize(220, 300);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        vd::controls::WrappingTabBar *bar = tabs.wrappingTabBar();
        QVERIFY(bar->rowCount() > 1);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::PageTabList);
        QCOMPARE(list->childCount(), 7);
        for (int i = 0; i < 7; ++i) {
            QAccessibleInterface *tab = list->child(i);
            QVERIFY(tab);
            QCOMPARE(tab->text(QAccessible::Name), bar->tabText(i));
            const QRect painted(bar->mapToGlobal(bar->wrappedTabRect(i).topLeft()),
                                bar->wrappedTabRect(i).size());
            QCOMPARE(tab->rect(), painted);
            QCOMPARE(list->childAt(painted.center().x(), painted.center().y()), tab);
            QCOMPARE(list->indexOfChild(tab), i);
        }
        list->child(6)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(tabs.currentIndex(), 6);
        QVERIFY(list->child(6)->state().selected);
    }

    // Whichever tab is open, every other tab shows its caption where it lies: the open tab
    // paints nothing over the row below it (a style's open tab reaches down to join its
    // page, which in a bar of one row is the page itself).
    void openTabLeavesTheOtherTabsPainted()
    {
        vd::controls::WrappingTabWidget tabs;
        tabs.setLayoutDirection(Qt::RightToLeft);
        for (const char *caption :
             {"فهرست مطالب", "فهرست موضوعی", "جستجو", "علاقه‌مندی‌ها",
              "برگزیده‌ها", "یادداشت‌ها", "امکانات"})
            tabs.addTab(new QWidget, QString::fromUtf8(caption));
        tabs.resize(220, 300);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        vd::controls::WrappingTabBar *bar = tabs.wrappingTabBar();
        QVERIFY(bar->rowCount() > 2);
        // Ink: pixels as dark as a caption's letters, inside a tab's rectangle.
        auto ink = [](const QImage &picture, const QRect &rect) {
            int n = 0;
            const QRect inside = rect.adjusted(3, 3, -3, -3);
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                for (int x = inside.left(); x <= inside.right(); ++x)
                    n += qGray(picture.pixel(x, y)) < 110 ? 1 : 0;
            return n;
        };
        for (int open = 0; open < bar->count(); ++open) {
            tabs.setCurrentIndex(open);
            const QImage picture = bar->grab().toImage();
            for (int i = 0; i < bar->count(); ++i)
                QVERIFY2(ink(picture, bar->wrappedTabRect(i)) > 20,
                         qPrintable(QStringLiteral("tab %1 with tab %2 open").arg(i).arg(open)));
        }
    }
};

VD_TEST_MAIN(TestFit)
#include "tst_fit.moc"
