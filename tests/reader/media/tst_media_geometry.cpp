// The arithmetic of playback: total time, the video's place, the thumbs' places.

#include "reader/media/MediaGeometry.h"

#include <QtTest>

using namespace vd::reader::media;

// Checks the playback arithmetic on plain values, with no player or window. Qt Test runs each slot
// once for every row that its _data partner adds, so a new case needs only a new row. The slots
// fetch the columns by name, build a TrackHome where one is needed and compare a single result.
// Rounding recurs throughout: the time, the picture and the thumb all send exact halves to the
// even neighbour.
class TestMediaGeometry : public QObject
{
    Q_OBJECT
private slots:
    void roundsHalvesToEven_data();
    void roundsHalvesToEven();
    void totalTime_data();
    void totalTime();
    void displayRect_data();
    void displayRect();
    void thumbForPosition_data();
    void thumbForPosition();
    void dragStaysOnTheTrack_data();
    void dragStaysOnTheTrack();
};

// An exact half goes to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. Rounding
// halves away from zero would give 1 and 3 for the first and last of these. 2.51 is past the half
// and goes up to 3.
void TestMediaGeometry::roundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    // Qt Test wants each value to have exactly its column's type, hence the qint64(...) around the
    // figures; a plain int would stop the run with an assertion.
    QTest::addColumn<qint64>("rounded");
    QTest::newRow("0.5") << 0.5 << qint64(0);
    QTest::newRow("1.5") << 1.5 << qint64(2);
    QTest::newRow("2.5") << 2.5 << qint64(2);
    QTest::newRow("2.51") << 2.51 << qint64(3);
    QTest::newRow("59.5") << 59.5 << qint64(60);
    QTest::newRow("-0.5") << -0.5 << qint64(0);
    QTest::newRow("-1.5") << -1.5 << qint64(-2);
    QTest::newRow("7.49") << 7.49 << qint64(7);
}

void TestMediaGeometry::roundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(qint64, rounded);
    QCOMPARE(roundHalfEven(value), rounded);
}

void TestMediaGeometry::totalTime_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << qint64(0) << "00:00:00";
    // 3,725,000 ms is 3,600 + 120 + 5 seconds.
    QTest::newRow("an hour, two minutes, five seconds") << qint64(3725000) << "01:02:05";
    // The seconds round up without carrying into the minutes.
    QTest::newRow("59.5 s") << qint64(59500) << "00:00:60";
    // 58.5 lies between 58 and 59 and takes the even 58, where 59.5 above takes 60.
    QTest::newRow("58.5 s rounds to even") << qint64(58500) << "00:00:58";
    QTest::newRow("0.5 s rounds to even") << qint64(500) << "00:00:00";
    QTest::newRow("1.5 s") << qint64(1500) << "00:00:02";
    QTest::newRow("2.416 s") << qint64(2416) << "00:00:02";
    QTest::newRow("tens of milliseconds dropped") << qint64(59509) << "00:00:60";
    // 360,000,000 / 3,600,000 = 100: the hours grow to three digits and do not wrap into days.
    QTest::newRow("more than 99 hours") << qint64(360000000) << "100:00:00";
    QTest::newRow("a negative length") << qint64(-5) << "00:00:00";
}

void TestMediaGeometry::totalTime()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(totalTimeText(ms), text);
}

// Fitting scales by the smaller of panel width / video width and panel height / video height.
// Zooming scales by zn/zd and then shrinks whatever is too large, keeping the proportions. Both
// centre the result, dropping a half pixel: (100 - 3) / 2 = 48.5 cannot be placed, so rows with
// odd remainders show which side it falls.
void TestMediaGeometry::displayRect_data()
{
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<int>("zn");
    QTest::addColumn<int>("zd");
    QTest::addColumn<QRect>("rect");
    // Fitted: the panel's width decides (rh >= rw) or its height does.
    QTest::newRow("fit, width decides")
        << QSize(320, 240) << QSize(640, 600) << true << 1 << 1 << QRect(0, 60, 640, 480);
    // The ratios are 500 / 160 = 3.125 and 300 / 120 = 2.5. The smaller gives 400 x 300, centred
    // at (500 - 400) / 2 = 50.
    QTest::newRow("fit, height decides")
        << QSize(160, 120) << QSize(500, 300) << true << 1 << 1 << QRect(50, 0, 400, 300);
    // The first row again with zoom 3/1: a fitted picture must ignore the zoom.
    QTest::newRow("fit, whatever the zoom")
        << QSize(320, 240) << QSize(640, 600) << true << 3 << 1 << QRect(0, 60, 640, 480);
    // 5 x 3 in 3 x 100: 3 x 0.6 = 1.8 -> 2.
    QTest::newRow("fit, a narrow panel")
        << QSize(5, 3) << QSize(3, 100) << true << 1 << 1 << QRect(0, 49, 3, 2);
    // 4 x 1 in 2 x 10: height 1 x 0.5 = 0.5 -> 0 (halves to even).
    QTest::newRow("fit, half rounds down to even")
        << QSize(4, 1) << QSize(2, 10) << true << 1 << 1 << QRect(0, 5, 2, 0);
    // 4 x 3 in 6 x 10: height 3 x 1.5 = 4.5 -> 4 (halves to even).
    QTest::newRow("fit, 4.5 rounds to 4")
        << QSize(4, 3) << QSize(6, 10) << true << 1 << 1 << QRect(0, 3, 6, 4);
    // 4 x 5 in 6 x 10: height 5 x 1.5 = 7.5 -> 8.
    QTest::newRow("fit, 7.5 rounds to 8")
        << QSize(4, 5) << QSize(6, 10) << true << 1 << 1 << QRect(0, 1, 6, 8);
    QTest::newRow("zoom 1/1 centred")
        << QSize(320, 240) << QSize(640, 480) << false << 1 << 1 << QRect(160, 120, 320, 240);
    // Odd sides: 160.5 and 120.5 come out as 160 and 120, placed at (640 - 160) / 2 = 240 and (480
    // - 120) / 2 = 180.
    QTest::newRow("zoom 1/2") << QSize(321, 241) << QSize(640, 480) << false << 1 << 2
                              << QRect(240, 180, 160, 120);
    // 2/1 = 640 x 480 in a 500-wide panel: width 500, height round(480 x 500 / 640) = 375.
    QTest::newRow("zoom 2/1 clamped by the width")
        << QSize(320, 240) << QSize(500, 600) << false << 2 << 1 << QRect(0, 112, 500, 375);
    // Then 500 x 375 in 300 high: width round(500 x 300 / 375) = 400.
    QTest::newRow("zoom 2/1 clamped by both")
        << QSize(320, 240) << QSize(500, 300) << false << 2 << 1 << QRect(50, 0, 400, 300);
    // Only the height: 200 x 300 in 400 x 150: width round(200 x 150 / 300) = 100.
    QTest::newRow("zoom clamped by the height")
        << QSize(100, 150) << QSize(400, 150) << false << 2 << 1 << QRect(150, 0, 100, 150);
    // 10 x 5 in 3 wide: height 5 x 3 / 10 = 1.5 -> 2 (even).
    QTest::newRow("zoom clamp, 1.5 rounds to 2")
        << QSize(10, 5) << QSize(3, 100) << false << 1 << 1 << QRect(0, 49, 3, 2);
    // 10 x 5 in 1 wide: 0.5 -> 0 (even).
    QTest::newRow("zoom clamp, 0.5 rounds to 0")
        << QSize(10, 5) << QSize(1, 100) << false << 1 << 1 << QRect(0, 50, 1, 0);
    // A default QSize is -1 x -1, so negative sides must give an empty rectangle too, not only the
    // 0 x 0 of the next row.
    QTest::newRow("no picture yet") << QSize() << QSize(640, 480) << true << 1 << 1 << QRect();
    QTest::newRow("a sound file") << QSize(0, 0) << QSize(640, 480) << false << 1 << 1 << QRect();
    // QRect(0, 0, 0, 0) equals a default QRect(), so these two rows expect the same value as the
    // two without a picture.
    QTest::newRow("a panel of no size, fitted")
        << QSize(320, 240) << QSize(0, 0) << true << 1 << 1 << QRect(0, 0, 0, 0);
    QTest::newRow("a panel of no size, zoomed")
        << QSize(320, 240) << QSize(0, 0) << false << 1 << 1 << QRect(0, 0, 0, 0);
}

void TestMediaGeometry::displayRect()
{
    QFETCH(QSize, video);
    QFETCH(QSize, panel);
    QFETCH(bool, fit);
    QFETCH(int, zn);
    QFETCH(int, zd);
    QFETCH(QRect, rect);
    QCOMPARE(mediaDisplayRect(video, panel, fit, zn, zd), rect);
}

// The thumb stands at its start plus the played share of the track: 10 + 200 x 25,000 / 100,000 =
// 60. The vertical row does the same downwards, 5 + 90 / 2 = 50.
void TestMediaGeometry::thumbForPosition_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("deltaW");
    QTest::addColumn<int>("deltaH");
    QTest::addColumn<QPoint>("thumb");
    QTest::newRow("a quarter of 200 px")
        << qint64(25000) << qint64(100000) << 200 << 0 << QPoint(60, 5);
    QTest::newRow("at the start") << qint64(0) << qint64(100000) << 200 << 0 << QPoint(10, 5);
    QTest::newRow("at the end") << qint64(100000) << qint64(100000) << 200 << 0 << QPoint(210, 5);
    QTest::newRow("a vertical track")
        << qint64(50000) << qint64(100000) << 0 << 90 << QPoint(10, 50);
    // A length of 0 must leave the thumb at the start instead of dividing by it.
    QTest::newRow("no length known") << qint64(25000) << qint64(0) << 200 << 0 << QPoint(10, 5);
    // Half of 3 px is 1.5, which rounds to 2.
    QTest::newRow("half a pixel to even") << qint64(1) << qint64(2) << 3 << 0 << QPoint(12, 5);
}

void TestMediaGeometry::thumbForPosition()
{
    QFETCH(qint64, position);
    QFETCH(qint64, length);
    QFETCH(int, deltaW);
    QFETCH(int, deltaH);
    QFETCH(QPoint, thumb);
    TrackHome home;
    home.StartLeft = 10;
    home.StartTop = 5;
    home.DeltaW = deltaW;
    home.DeltaH = deltaH;
    // The full qualification is needed: inside this slot the bare name finds the slot itself,
    // which hides the function under test.
    QCOMPARE(vd::reader::media::thumbForPosition(position, length, home), thumb);
}

void TestMediaGeometry::dragStaysOnTheTrack_data()
{
    QTest::addColumn<int>("deltaW");
    QTest::addColumn<int>("deltaH");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QPoint>("thumb");
    const int position = int(TrackKind::Position), volume = int(TrackKind::Volume);
    // A horizontal track starting at (100, 40), 200 long.
    QTest::newRow("on the row") << 200 << 0 << position << QPoint(150, 40) << QPoint(150, 40);
    QTest::newRow("drifting off the row")
        << 200 << 0 << position << QPoint(150, 57) << QPoint(150, 40);
    // The position thumb stops 5 px short of the end, 100 + 200 - 5 = 295, whereas the volume
    // thumb in the next row reaches 300.
    QTest::newRow("position past the end")
        << 200 << 0 << position << QPoint(360, 40) << QPoint(295, 40);
    QTest::newRow("volume past the end")
        << 200 << 0 << volume << QPoint(360, 44) << QPoint(300, 40);
    QTest::newRow("before the start") << 200 << 0 << position << QPoint(60, 30) << QPoint(100, 40);
    QTest::newRow("vertical track") << 0 << 100 << position << QPoint(130, 90) << QPoint(100, 90);
    QTest::newRow("vertical past the end")
        << 0 << 100 << position << QPoint(100, 200) << QPoint(100, 135);
    // From the start the wanted point is (70, 50) away. Its projection onto the diagonal is (60,
    // 60), which gives (160, 100).
    QTest::newRow("diagonal track") << 100 << 100 << volume << QPoint(170, 90) << QPoint(160, 100);
    // With no length there is no direction to project onto, so the start is the answer whatever
    // was wanted.
    QTest::newRow("a track of no length")
        << 0 << 0 << volume << QPoint(160, 100) << QPoint(100, 40);
}

void TestMediaGeometry::dragStaysOnTheTrack()
{
    QFETCH(int, deltaW);
    QFETCH(int, deltaH);
    QFETCH(int, kind);
    QFETCH(QPoint, wanted);
    QFETCH(QPoint, thumb);
    TrackHome home;
    home.StartLeft = 100;
    home.StartTop = 40;
    home.DeltaW = deltaW;
    home.DeltaH = deltaH;
    // Projection comes first and removes the drift sideways; the clamp then limits how far along
    // the track the thumb may stand. The kind travels through the table as an int and is cast back
    // here.
    const QPoint placed =
        clampToTrack(projectOntoTrack(wanted, home), home, static_cast<TrackKind>(kind));
    QCOMPARE(placed, thumb);
}

QTEST_GUILESS_MAIN(TestMediaGeometry)
#include "tst_media_geometry.moc"
