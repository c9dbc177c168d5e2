/*
 * Checks how the image control reports the mouse and how it sizes and paints its picture. Mouse
 * tests send events straight to the widget and count signals with spies. Painting tests render the
 * control into a green QImage and read single pixels, so green means that nothing was painted
 * there. Each test builds its own control, so no state passes between them.
 */
#include "VdTest.h"
#include "controls/image/TLumoImageEx.h"

#include <QEnterEvent>
#include <QSignalSpy>

using vd::controls::TLumoImageEx;

class TestLumoImage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enterAndLeaveAreReported()
    {
        TLumoImageEx image;
        QSignalSpy enter(&image, &TLumoImageEx::OnMouseEnter);
        QSignalSpy leave(&image, &TLumoImageEx::OnMouseLeave);
        QEnterEvent in(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&image, &in);
        QEvent out(QEvent::Leave);
        QCoreApplication::sendEvent(&image, &out);
        // A second enter without a second leave tells the two counters apart: 2 against 1.
        // sendEvent delivers at once, so no event loop has to run before the counts are read.
        QCoreApplication::sendEvent(&image, &in);
        QCOMPARE(enter.count(), 2);
        QCOMPARE(leave.count(), 1);
    }

    void click_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("clicked");
        QTest::newRow("released over the image") << QPoint(10, 10) << true;
        // x = 80 lies outside the 40 by 40 control. The release still reaches it and raises
        // OnMouseUp, but it makes no click.
        QTest::newRow("dragged off and released") << QPoint(80, 10) << false;
    }
    void click()
    {
        QFETCH(QPoint, release);
        QFETCH(bool, clicked);
        TLumoImageEx image;
        image.resize(40, 40);
        image.show();
        QSignalSpy click(&image, &TLumoImageEx::OnClick);
        QSignalSpy down(&image, &TLumoImageEx::OnMouseDown);
        QSignalSpy up(&image, &TLumoImageEx::OnMouseUp);
        QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(&image, Qt::LeftButton, {}, release);
        QCOMPARE(down.count(), 1);
        QCOMPARE(up.count(), 1);
        QCOMPARE(click.count(), clicked ? 1 : 0);
    }

    void autoSizeTakesThePictureSize()
    {
        TLumoImageEx image;
        image.resize(5, 5);
        image.setAutoSize(true);
        // Width and height differ from each other and from the starting 5 by 5, so a swapped or
        // unchanged size would fail.
        QPixmap p(33, 17);
        p.fill(Qt::red);
        image.setPicture(p);
        QCOMPARE(image.size(), QSize(33, 17));
    }

    void transparentDropsTheBottomLeftColour()
    {
        QImage picture(10, 10, QImage::Format_RGB32);
        // The bottom left pixel (0, 9) is white, so white is the colour that drops out and the
        // blue pixel stays.
        picture.fill(Qt::white);
        picture.setPixelColor(5, 5, Qt::blue);
        TLumoImageEx image;
        image.resize(10, 10);
        image.setPicture(picture);
        image.setTransparent(true);
        QImage shot(10, 10, QImage::Format_ARGB32);
        shot.fill(Qt::green);
        // The empty render flags leave out DrawWindowBackground, which would otherwise paint over
        // the green that has to show through.
        image.render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());
        QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(1, 1), QColor(Qt::green));
        image.setTransparent(false);
        shot.fill(Qt::green);
        image.render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());
        QCOMPARE(shot.pixelColor(1, 1), QColor(Qt::white));
    }

    void stretchFillsTheControl()
    {
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        TLumoImageEx image;
        image.resize(20, 20);
        image.setPicture(picture);
        QImage shot(20, 20, QImage::Format_ARGB32);
        shot.fill(Qt::green);
        image.render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());
        // The unstretched 2 by 2 picture does not reach (15, 15). The second render goes over the
        // same image, so the red found there can only come from the stretched picture.
        QCOMPARE(shot.pixelColor(15, 15), QColor(Qt::green));
        image.setStretch(true);
        image.render(&shot, QPoint(), QRegion(), QWidget::RenderFlags());
        QCOMPARE(shot.pixelColor(15, 15), QColor(Qt::red));
    }
};

VD_TEST_MAIN(TestLumoImage)
#include "tst_lumoimage.moc"
