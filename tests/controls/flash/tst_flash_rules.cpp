// The Flash control's mouse rules and its volume hook, without a web engine.

#include "VdTest.h"

#include "controls/flash/FlashMouseRules.h"
#include "controls/flash/MovieVolume.h"

using namespace vd::flash;

namespace {

// A volume object as the reader's wave volume looks to the movies: changed(int) only.
class FakeWaveVolume : public QObject
{
    Q_OBJECT
public:
    void set(int v) { emit changed(v); }
signals:
    void changed(int level);
};

// Maps the words used in the test rows to messages. A word not listed here, a misspelt one
// included, falls through to Other, which is also how "other" gets its value.
MouseMessage parse(const QString &step)
{
    if (step == u"move")
        return MouseMessage::Move;
    if (step == u"ldown")
        return MouseMessage::LeftDown;
    if (step == u"rdown")
        return MouseMessage::RightDown;
    if (step == u"lup")
        return MouseMessage::LeftUp;
    if (step == u"rup")
        return MouseMessage::RightUp;
    if (step == u"leave")
        return MouseMessage::Leave;
    return MouseMessage::Other;
}

} // namespace

class TestFlashRules : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void volumeFollowsItsSource();
};

void TestFlashRules::sequences_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("popupMenu");
    QTest::addColumn<bool>("movieMenu");
    QTest::addColumn<bool>("lock");
    // What was raised, one letter each: m move, d down, u up, c click, p popup; and which
    // steps the movie did not see (their indexes).
    QTest::addColumn<QString>("raised");
    // The indexes are joined without a separator, so a row has to stay within ten steps (0 to 9)
    // to be unambiguous.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("pressedAfter");

    QTest::newRow("click") << "move ldown lup" << false << true << false << "mduc"
                           << "" << false;
    // Leaving drops the press, so the later lup raises the up event but no click.
    QTest::newRow("down leave up") << "ldown leave lup" << false << true << false << "du"
                                   << "" << false;
    // The press is not tied to a button: rdown raises no d, yet it sets the press that lup turns
    // into a click.
    QTest::newRow("right down then left up clicks") << "rdown lup" << false << true << false << "uc"
                                                    << "" << false;
    QTest::newRow("right click, menu off, popup") << "rdown rup" << true << false << false << "p"
                                                  << "0" << false;
    // With no popup menu to open, the right release leaves the press set; in the row above it ends
    // cleared.
    QTest::newRow("right click, menu off, no popup") << "rdown rup" << false << false << false << ""
                                                     << "0" << true;
    QTest::newRow("right click, menu on") << "rdown rup" << true << true << false << "p"
                                          << "" << false;
    // The popup needs a press that still stands: neither a lone rup nor, in the next row, one
    // after a leave opens it.
    QTest::newRow("right up without a press") << "rup" << true << false << false << ""
                                              << "" << false;
    QTest::newRow("right down, leave, right up")
        << "rdown leave rup" << true << false << false << ""
        << "0" << false;
    // The lock lets the down through to the movie and holds back the release (index 1), while the
    // control still raises down, up and click.
    QTest::newRow("locked click") << "ldown lup" << false << true << true << "duc"
                                  << "1" << false;
    QTest::newRow("locked right click") << "rdown rup" << true << true << true << "p"
                                        << "1" << false;
    QTest::newRow("up without down") << "lup" << false << true << false << "u"
                                     << "" << false;
    // The press is a flag, not a count: the first lup uses it up for the click, so the second
    // gives only u.
    QTest::newRow("double press") << "ldown ldown lup lup" << false << true << false << "dducu"
                                  << "" << false;
    QTest::newRow("other buttons") << "other other" << true << false << true << ""
                                   << "" << false;
    QTest::newRow("still pressed") << "ldown move" << false << true << false << "dm"
                                   << "" << true;
}

void TestFlashRules::sequences()
{
    QFETCH(QString, steps);
    QFETCH(bool, popupMenu);
    QFETCH(bool, movieMenu);
    QFETCH(bool, lock);
    QFETCH(QString, raised);
    QFETCH(QString, kept);
    QFETCH(bool, pressedAfter);

    // One tracker lives through the whole row, because a step's outcome depends on the press left
    // by the steps before it.
    PressTracker t;
    QString got, notPassed;
    const QStringList list = steps.split(u' ');
    for (qsizetype i = 0; i < list.size(); ++i) {
        const MouseOutcome o = t.handle(parse(list[i]), popupMenu, movieMenu, lock);
        // The order of these checks fixes the order of letters within one step, so a release that
        // clicks reads "uc".
        if (o.raiseMove)
            got += u'm';
        if (o.raiseDown)
            got += u'd';
        if (o.raiseUp)
            got += u'u';
        if (o.raiseClick)
            got += u'c';
        if (o.openPopup)
            got += u'p';
        if (o.raiseClick)
            QVERIFY2(o.raiseUp, "OnClick comes with OnMouseUp");
        if (!o.passToMovie)
            notPassed += QString::number(i);
    }
    QCOMPARE(got, raised);
    QCOMPARE(notPassed, kept);
    QCOMPARE(t.pressed(), pressedAfter);
}

void TestFlashRules::volumeFollowsItsSource()
{
    MovieVolume *v = MovieVolume::instance();
    // The spy is in place before follow, so the starting level is counted too. The three signals
    // are 119, 0 and 255; 300 is capped at 255 and the refused source adds none.
    QSignalSpy spy(v, &MovieVolume::levelChanged);
    FakeWaveVolume wave;
    QVERIFY(MovieVolume::follow(&wave, 119));
    QCOMPARE(v->level(), 119);
    wave.set(0); // "MUTE"
    QCOMPARE(v->level(), 0);
    wave.set(300);
    QCOMPARE(v->level(), 255);
    // A plain QObject has no changed(int) signal, so follow returns false and the level 10 offered
    // with it is not taken over.
    QObject plain;
    QVERIFY(!MovieVolume::follow(&plain, 10));
    QCOMPARE(v->level(), 255);
    QCOMPARE(spy.size(), 3);
}

// The .moc include has to stay below, because the Q_OBJECT classes are defined in this .cpp and
// not in a header.
VD_TEST_MAIN(TestFlashRules)
#include "tst_flash_rules.moc"
