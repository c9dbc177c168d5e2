/*
 * Checks how a picture becomes a window shape, first as a plain region and then applied to a real
 * window. pictureRegion splits each row into runs of opaque pixels and joins them in batches; the
 * tests compare the resulting area and the counts of runs and batches. The form tests set up a
 * TQXImageForm, give it a picture and call Loaded, which shapes the parent window. After that a
 * new picture rebuilds the shape, while the tolerance and solid-controls setters only store their
 * values.
 */
#include "VdTest.h"
#include "controls/shape/TQXImageForm.h"
#include "controls/shape/WindowShape.h"

#include <QPainter>

using namespace vd::controls;

namespace {

// Two regions are equal here when no point lies in just one of them, so the way each is cut into
// rectangles does not matter.
bool sameArea(const QRegion &a, const QRegion &b)
{
    return a.xored(b).isEmpty();
}

// A white sheet with a black square on it, and a white pixel inside the square.
QImage squareWithInnerHole()
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The square covers 4 to 15 on both axes, so 16 is the first coordinate outside it.
    p.fillRect(QRect(4, 4, 12, 12), Qt::black);
    // The painter has to be finished before setPixel writes to the image directly.
    p.end();
    image.setPixel(10, 10, qRgb(255, 255, 255));
    return image;
}

// Pixels with an even x + y are magenta, the others black. With magenta see-through, no two opaque
// pixels touch in a row, so an even size gives size / 2 runs per row, the worst case for joining.
QImage checkerboard(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 0, 255));
    return image;
}

} // namespace

class TestWindowShape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void topLeftColourInsideTheDrawingMakesHoles()
    {
        const QImage image = squareWithInnerHole();
        // The colour is matched wherever it occurs, not only where it connects to the border, so
        // the white pixel inside the square becomes a hole as well.
        const WindowShape shape = pictureRegion(image, image.pixelColor(0, 0), 0);
        QVERIFY(!shape.region.contains(QPoint(0, 0)));
        QVERIFY(shape.region.contains(QPoint(4, 4)));
        QVERIFY(shape.region.contains(QPoint(15, 15)));
        QVERIFY(!shape.region.contains(QPoint(16, 15)));
        QVERIFY(!shape.region.contains(QPoint(10, 10))); // the inner white pixel
        QVERIFY(shape.region.contains(QPoint(9, 10)));
        QVERIFY(shape.region.contains(QPoint(11, 10)));
        // Row 10 splits in two runs around the hole; every other row of the square is one.
        QCOMPARE(shape.runs, 13);
        QVERIFY(sameArea(shape.region, QRegion(4, 4, 12, 12).subtracted(QRegion(10, 10, 1, 1))));
    }

    void toleranceBand_data()
    {
        QTest::addColumn<QColor>("transparent");
        QTest::addColumn<int>("tolerance");
        QTest::addColumn<QColor>("pixel");
        QTest::addColumn<bool>("seeThrough");
        QTest::newRow("exact match") << QColor(100, 100, 100) << 0 << QColor(100, 100, 100) << true;
        QTest::newRow("exact, one off")
            << QColor(100, 100, 100) << 0 << QColor(100, 101, 100) << false;
        // The band includes both ends and is checked per channel: 100 with tolerance 10 gives 90
        // to 110, and this pixel sits on an end in all three.
        QTest::newRow("every channel at the edge")
            << QColor(100, 100, 100) << 10 << QColor(110, 90, 110) << true;
        // One channel outside is enough to keep the pixel opaque: 111 is past 110 although green
        // and blue match exactly.
        QTest::newRow("red beyond the band")
            << QColor(100, 100, 100) << 10 << QColor(111, 100, 100) << false;
        QTest::newRow("blue beyond the band")
            << QColor(100, 100, 100) << 10 << QColor(100, 100, 89) << false;
        // Red 250 + 10 stops at 255 and green 5 - 10 stops at 0. If the limits wrapped round
        // instead, this pixel would fall outside its own band.
        QTest::newRow("band clamped at 255 and 0")
            << QColor(250, 5, 0) << 10 << QColor(255, 0, 0) << true;
        // A negative tolerance counts as 0. Taken literally, -5 would give a band from 25 down to
        // 15, which nothing could match.
        QTest::newRow("negative tolerance is exact")
            << QColor(20, 20, 20) << -5 << QColor(20, 20, 20) << true;
    }
    void toleranceBand()
    {
        QFETCH(QColor, transparent);
        QFETCH(int, tolerance);
        QFETCH(QColor, pixel);
        QFETCH(bool, seeThrough);
        // The tested pixel sits between two opaque ones, so a see-through result splits the row
        // into two runs and an opaque one leaves a single run.
        QImage image(3, 1, QImage::Format_RGB32);
        image.fill(QColor(1, 2, 3)); // far from every band above
        image.setPixelColor(1, 0, pixel);
        const WindowShape shape = pictureRegion(image, transparent, tolerance);
        QCOMPARE(!shape.region.contains(QPoint(1, 0)), seeThrough);
        QCOMPARE(shape.runs, seeThrough ? 2 : 1);
    }

    void fullyTransparentPixelsAreSeeThrough()
    {
        QImage image(4, 1, QImage::Format_ARGB32);
        image.fill(qRgba(10, 10, 10, 255));
        // The colour is the same as its neighbours' and far from white, so only the zero alpha can
        // make this pixel see-through.
        image.setPixel(2, 0, qRgba(10, 10, 10, 0));
        const WindowShape shape = pictureRegion(image, Qt::white, 0);
        QVERIFY(sameArea(shape.region, QRegion(0, 0, 2, 1) + QRegion(3, 0, 1, 1)));
    }

    void manyRunsGiveTheSameShapeAsTheRowsJoined()
    {
        const QImage image = checkerboard(100); // 50 runs per row, 5000 in all
        const WindowShape shape = pictureRegion(image, QColor(255, 0, 255), 0);
        QCOMPARE(shape.runs, 5000);
        QCOMPARE(shape.batches, 3); // 2000 + 2000 + 1000

        // The reference shape is built the slow way, adding one run at a time, so it does not
        // depend on the batching under test.
        QRegion rows;
        for (const QRect &run : opaqueRuns(image, QColor(255, 0, 255), 0))
            rows += run;
        QVERIFY(sameArea(shape.region, rows));
        // The last argument is the batch size. One huge batch and batches of 7 (715 of them for
        // 5000 runs) have to give the same area as the default.
        QVERIFY(
            sameArea(shape.region, pictureRegion(image, QColor(255, 0, 255), 0, 1 << 30).region));
        QVERIFY(sameArea(shape.region, pictureRegion(image, QColor(255, 0, 255), 0, 7).region));
        // Opaque pixels have an odd x + y: (1, 0) and (99, 98) are inside, (0, 0) and (98, 98) are
        // not.
        for (const QPoint &at : {QPoint(0, 0), QPoint(1, 0), QPoint(99, 98), QPoint(98, 98)})
            QCOMPARE(shape.region.contains(at), (at.x() + at.y()) % 2 == 1);
    }

    void emptyPictureHasNoShape()
    {
        QVERIFY(pictureRegion(QImage(), Qt::white, 0).region.isEmpty());
    }

    void seeThroughOnePixelPictureHidesTheWindow()
    {
        QWidget window;
        // The window is the parent and owns the form, so the form goes when the window leaves
        // scope.
        auto *form = new TQXImageForm(&window);
        form->setAutoSize(true);
        form->setAutoRender(TAutoRender::arNone); // the picture is set before the window loads
        QImage pixel(1, 1, QImage::Format_RGB32);
        pixel.fill(Qt::red);
        form->setPicture(pixel);
        window.show();
        QVERIFY(window.isVisible());
        // The only pixel is also the top left one, so its own colour is see-through and nothing of
        // the picture is left. The window is already visible here, which lets the test see it
        // being hidden.
        form->setAutoRender(TAutoRender::arTopLeft);
        form->Loaded();
        QVERIFY(form->isShapeEmpty());
        QVERIFY(!window.isVisible());
        // A mask outside the window, not an empty one (which would show everything).
        QVERIFY(!window.mask().isEmpty());
        QVERIFY(!window.mask().intersects(window.rect()));
    }

    void shapingMovesControlsToTheOriginAndSizesTheWindow()
    {
        QWidget window;
        window.resize(300, 300);
        auto *form = new TQXImageForm(&window);
        form->move(10, 20);
        form->setAutoSize(true);
        auto *button = new QWidget(&window);
        button->setGeometry(30, 40, 5, 5);
        auto *hidden = new QWidget(&window);
        hidden->setGeometry(200, 200, 5, 5);
        hidden->hide();
        form->setPicture(squareWithInnerHole());
        form->Loaded();

        // The form's old position (10, 20) is taken off its sibling too, so the button goes from
        // (30, 40) to (20, 20). The window shrinks from 300 by 300 to the picture's 20 by 20.
        QCOMPARE(form->pos(), QPoint(0, 0));
        QCOMPARE(button->pos(), QPoint(20, 20));
        QCOMPARE(window.size(), QSize(20, 20));
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
        // No mode was set, so this also shows that by default the colour comes from the picture.
        QCOMPARE(form->TransparentColor(), QColor(Qt::white));
        QVERIFY(sameArea(window.mask(), form->windowRegion()));
        // The button covers 20 to 24 on both axes, just past the picture's last pixel at 19, so
        // (21, 21) can be in the mask only through the button.
        QVERIFY(!window.mask().contains(QPoint(21, 21))); // the button is not solid

        form->setSolidControls(true);
        form->setPicture(squareWithInnerHole()); // a new picture rebuilds the shape
        QVERIFY(window.mask().contains(QPoint(21, 21)));
        QVERIFY(!window.mask().contains(QPoint(0, 0)));
        // The position is read after shaping, since shaping moves controls. A hidden control adds
        // nothing to the mask even with solid controls on.
        QVERIFY(!window.mask().contains(QPoint(hidden->x(), hidden->y())));
    }

    void autoRenderTakesTheColourOfItsCorner_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QColor>("expected");
        QTest::addColumn<QPoint>("hole"); // the only pixel of that colour
        QTest::newRow("top left") << int(TAutoRender::arTopLeft) << QColor(255, 0, 0)
                                  << QPoint(0, 0);
        QTest::newRow("top right")
            << int(TAutoRender::arTopRight) << QColor(0, 255, 0) << QPoint(8, 0);
        QTest::newRow("bottom left")
            << int(TAutoRender::arBottomLeft) << QColor(0, 0, 255) << QPoint(0, 6);
        QTest::newRow("bottom right")
            << int(TAutoRender::arBottomRight) << QColor(255, 255, 0) << QPoint(8, 6);
        // The centre is found by whole division: 9 / 2 = 4 and 7 / 2 = 3. The odd sizes make it a
        // single pixel.
        QTest::newRow("centre") << int(TAutoRender::arCenter) << QColor(0, 255, 255)
                                << QPoint(4, 3);
        // This colour does not occur in the picture, so the shape stays the full rectangle; the
        // hole at (-1, -1) stands for none.
        QTest::newRow("given colour")
            << int(TAutoRender::arColor) << QColor(1, 2, 3) << QPoint(-1, -1);
    }
    void autoRenderTakesTheColourOfItsCorner()
    {
        QFETCH(int, mode);
        QFETCH(QColor, expected);
        QFETCH(QPoint, hole);
        QImage image(9, 7, QImage::Format_RGB32);
        image.fill(Qt::gray);
        image.setPixelColor(0, 0, QColor(255, 0, 0));
        image.setPixelColor(8, 0, QColor(0, 255, 0));
        image.setPixelColor(0, 6, QColor(0, 0, 255));
        image.setPixelColor(8, 6, QColor(255, 255, 0));
        image.setPixelColor(4, 3, QColor(0, 255, 255));

        QWidget window;
        auto *form = new TQXImageForm(&window);
        form->setAutoSize(true);
        // Set for every row: the corner and centre modes have to replace this colour, and only
        // arColor keeps it.
        form->setTransparentColor(QColor(1, 2, 3));
        form->setAutoRender(TAutoRender(mode));
        form->setPicture(image);
        form->Loaded();
        QCOMPARE(form->TransparentColor(), expected);
        QRegion expectedShape(0, 0, 9, 7);
        if (hole.x() >= 0)
            expectedShape -= QRegion(hole.x(), hole.y(), 1, 1);
        QVERIFY(sameArea(form->windowRegion(), expectedShape));
    }

    void noAutoRenderLeavesTheWindowAlone()
    {
        QWidget window;
        auto *form = new TQXImageForm(&window);
        form->setAutoRender(TAutoRender::arNone);
        form->setPicture(squareWithInnerHole());
        form->Loaded();
        // With arNone, Loaded neither sets a mask nor removes the window frame.
        QVERIFY(window.mask().isEmpty());
        QVERIFY(!(window.windowFlags() & Qt::FramelessWindowHint));
    }

    void moveFormDragsTheWindow()
    {
        QWidget window;
        auto *form = new TQXImageForm(&window);
        form->setAutoSize(true);
        form->setPicture(squareWithInnerHole());
        form->Loaded();
        window.move(100, 100);
        int downs = 0;
        connect(form, &TQXImageForm::OnMouseDown, this, [&] { ++downs; });

        auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            // The local position is worked out anew for each event, because the window, and the
            // form with it, may have moved since the last one.
            const QPointF local = form->mapFromGlobal(global);
            QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(form, &event);
        };
        // Off: a press is the control's own.
        send(QEvent::MouseButtonPress, QPoint(105, 105), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(105, 105), Qt::NoButton);
        QCOMPARE(downs, 1);

        // On: the window follows the pointer (by the system, or by hand where the
        // platform cannot move windows itself, as offscreen).
        form->setMoveForm(true);
        // The position is read again here so that the drag is measured from where the window
        // really is.
        const QPoint start = window.pos();
        send(QEvent::MouseButtonPress, start + QPoint(5, 5), Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(35, 25), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPoint(35, 25), Qt::NoButton);
        // While the form is dragging, the press belongs to the move and is not reported, so the
        // count stays at 1 from the first press.
        QCOMPARE(downs, 1);
        // The window moves by the pointer's travel: (35, 25) - (5, 5) = (30, 20).
        QCOMPARE(window.pos(), start + QPoint(30, 20));
    }

    void settersOnlyStoreTheirValue()
    {
        QWidget window;
        auto *form = new TQXImageForm(&window);
        form->setAutoSize(true);
        form->setPicture(squareWithInnerHole());
        form->Loaded();
        const QRegion before = window.mask();
        // No rebuild follows these setters, so the mask has to stay as Loaded made it.
        form->setTolerance(255); // everything would be see-through now
        form->setSolidControls(true);
        QVERIFY(sameArea(window.mask(), before));
    }
};

VD_TEST_MAIN(TestWindowShape)
#include "tst_window_shape.moc"
