// Playback, narration, the commands, the tracks and the clock, over real players that
// play files made at build time (GStreamer falls back to a silent sink where the
// machine has no sound device) and, for exact figures, over a player that answers what
// the test says.

#include "MediaFakes.h"
#include "VdTest.h"

#include "platform/media/WaveVolume.h"
#include "reader/media/MediaPlayback.h"
#include "reader/media/QtMediaDevice.h"

#include <QAudioOutput>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWidget>

using namespace vd::reader::media;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(VD_BINARY_DIR "/media-fixtures/") + QLatin1String(name);
}

constexpr int kPlayTimeout = 15000;

// The window's pieces around playback: a page, two tracks, the clock.
struct Around
{
    RecordedPage page;
    RecordedTrack position, volume;
    RecordedClock clock;

    Around()
    {
        // A horizontal position track 200 px long from (10, 300); a 20 px thumb.
        position.h = {10, 300, 200, 0, 5, 305};
        position.thumb = QRect(10, 300, 20, 10);
        position.bar = QRect(5, 305, 230, 4);
        // A volume track 100 px long from (300, 300).
        volume.h = {300, 300, 100, 0, 300, 305};
        volume.thumb = QRect(300, 300, 10, 10);
        volume.bar = QRect(300, 305, 110, 4);
    }
};

// Real players; MediaPlayer1 draws into a panel.
struct RealRig : Around
{
    QWidget panel;
    QtMediaDevice player1, matn;
    MediaPlayback playback{player1, matn, page, position, volume, clock};

    RealRig()
    {
        player1.setObjectName(QStringLiteral("MediaPlayer1"));
        matn.setObjectName(QStringLiteral("MediaPlayerMatn"));
        panel.resize(page.panel);
        player1.setDisplay(&panel);
    }
};

struct ScriptedRig : Around
{
    ScriptedDevice player1, matn;
    MediaPlayback playback{player1, matn, page, position, volume, clock};
};

} // namespace

class TestMediaPlayback : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void modesFromQtsAnswers_data();
    void modesFromQtsAnswers();
    void formatsPlay_data();
    void formatsPlay();
    void totalTimeWhenTheLengthArrives();
    void answersThatArriveLater();
    void failureKinds_data();
    void failureKinds();
    void nothingOpenShowsZeroTotal();

    void narrationPlaysToItsEndAndMovesOn();
    void autoStoppedHoldsTheMoveBack();
    void repeatStartsAgainFromZero();
    void sameNarrationGoesOn();
    void newNarrationReplacesTheOld();
    void narrationFailureIsOnlyRecorded();
    void backgroundNarrationPlaysAcrossPages();
    void mediaFileClosesTheNarration();
    void videoPictureAtTheFittedSize();
    void zoomedVideoFollowsThePanel();
    void unplayableFileIsReportedInWords_data();
    void unplayableFileIsReportedInWords();
    void filesPointingAtTheNetworkStayUnplayed();

    void pauseTwicePausesAndResumes();
    void playWithoutNarrationScrolls();
    void stopSetsAutoStoppedOnlyWhenNothingStopped();
    void fileNodePauseOrder();
    void fileNodeStopAndPlay();
    void otherNodesDoNothing();
    void narrationCommands();
    void playWhileTheFileLoads();
    void aWaitingNarrationIsLeftWaiting();

    void thumbFollowsThePosition();
    void noLengthKeepsThumbsAtTheStart();
    void positionTrackClick_data();
    void positionTrackClick();
    void volumeTrackClick_data();
    void volumeTrackClick();
    void positionDragSeeks();
    void volumeDragSetsTheVolume();
    void aTemplateWithoutVolumeThumb();
    void templatePlacesTheTrack();
};

void TestMediaPlayback::init()
{
    vd::media::WaveVolume::instance().setVolume(255);
}

// ---- the players -------------------------------------------------------------------------

void TestMediaPlayback::modesFromQtsAnswers_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("mode");
    using P = QMediaPlayer;
    auto row = [](const char *name, bool open, P::PlaybackState st, P::MediaStatus ms,
                  MediaMode m) { QTest::newRow(name) << open << int(st) << int(ms) << int(m); };
    row("nothing open", false, P::StoppedState, P::NoMedia, MediaMode::NotReady);
    row("closed, Qt still stopping", false, P::PlayingState, P::BufferedMedia, MediaMode::NotReady);
    row("loading", true, P::StoppedState, P::LoadingMedia, MediaMode::Open);
    row("asked to play while loading", true, P::PlayingState, P::LoadingMedia, MediaMode::Playing);
    row("loaded", true, P::StoppedState, P::LoadedMedia, MediaMode::Stopped);
    row("playing", true, P::PlayingState, P::BufferedMedia, MediaMode::Playing);
    row("waiting for data", true, P::PlayingState, P::StalledMedia, MediaMode::Playing);
    row("paused", true, P::PausedState, P::BufferedMedia, MediaMode::Paused);
    row("at the end", true, P::StoppedState, P::EndOfMedia, MediaMode::Stopped);
    row("unplayable", true, P::StoppedState, P::InvalidMedia, MediaMode::NotReady);
}

void TestMediaPlayback::modesFromQtsAnswers()
{
    QFETCH(bool, open);
    QFETCH(int, state);
    QFETCH(int, status);
    QFETCH(int, mode);
    QCOMPARE(int(QtMediaDevice::modeOf(open, QMediaPlayer::PlaybackState(state),
                                       QMediaPlayer::MediaStatus(status))),
             mode);
}

void TestMediaPlayback::formatsPlay_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("optional");
    QTest::addColumn<qint64>("tolerance");
    QTest::newRow("WAV") << fixture("tone2s.wav") << qint64(2000) << false << qint64(100);
    QTest::newRow("spoken WAV") << fixture("narration.wav") << qint64(0) << false << qint64(0);
    QTest::newRow("MP3") << fixture("tone2s.mp3") << qint64(2000) << false << qint64(150);
    QTest::newRow("WMA") << fixture("tone2s.wma") << qint64(2000) << true << qint64(150);
    // An MPEG program stream's length is estimated from its bit rate.
    QTest::newRow("MPEG video") << fixture("film.mpg") << qint64(3000) << false << qint64(1000);
    QTest::newRow("AVI video") << fixture("film.avi") << qint64(3000) << false << qint64(100);
    // What the demo library ships: spoken pages, the MP3 background narration, its film.
    const QString demo = QStringLiteral(VD_BINARY_DIR "/demo/Data/");
    QTest::newRow("demo page narration")
        << demo + QStringLiteral("sound/day1.wav") << qint64(0) << false << qint64(0);
    QTest::newRow("demo background narration")
        << demo + QStringLiteral("sound/welcome.mp3") << qint64(0) << false << qint64(0);
    QTest::newRow("demo film") << demo + QStringLiteral("video/film.mpg") << qint64(4000) << false
                               << qint64(1200);
}

void TestMediaPlayback::formatsPlay()
{
    QFETCH(QString, file);
    QFETCH(qint64, length);
    QFETCH(bool, optional);
    QFETCH(qint64, tolerance);
    RealRig r;
    QSignalSpy failures(&r.player1, &MediaDevice::failed);
    QVERIFY(r.playback.OpenFile(r.player1, file));
    r.playback.StartPlayback(r.player1);
    // Loaded (the length is known) and under way.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return (r.player1.Length() > 0 && r.player1.Position() > 100) || !failures.isEmpty();
        },
        kPlayTimeout));
    if (!failures.isEmpty() && optional)
        QSKIP("This machine's GStreamer has no decoder for the format");
    QVERIFY2(failures.isEmpty(), qPrintable(failures.value(0).value(1).toString()));
    QCOMPARE(r.player1.Mode(), MediaMode::Playing);
    if (length > 0)
        QVERIFY2(qAbs(r.player1.Length() - length) <= tolerance,
                 qPrintable(QString::number(r.player1.Length())));
    QVERIFY(r.page.errors.isEmpty());
}

void TestMediaPlayback::totalTimeWhenTheLengthArrives()
{
    RealRig r;
    r.clock.total = QStringLiteral("unchanged");
    QVERIFY(r.playback.OpenFile(r.matn, fixture("tone30s.wav")));
    QCOMPARE(r.playback.ActivePlayer, &r.matn);
    QTRY_COMPARE_WITH_TIMEOUT(r.clock.total, QStringLiteral("00:00:30"), kPlayTimeout);
}

// The steps that read an answer of the player run when it arrives: the total time when
// the length does (for the player the clock follows), the thumb at the first position
// after playback starts (the poll moves it from then on).
void TestMediaPlayback::answersThatArriveLater()
{
    ScriptedRig r;
    r.clock.total = QStringLiteral("unchanged");
    QVERIFY(r.playback.OpenFile(r.matn, QStringLiteral("page.wav")));
    QCOMPARE(r.clock.total, QStringLiteral("unchanged"));
    Q_EMIT r.player1.lengthChanged(5000);
    QCOMPARE(r.clock.total, QStringLiteral("unchanged"));
    r.matn.length = 3725000;
    Q_EMIT r.matn.lengthChanged(3725000);
    QCOMPARE(r.clock.total, QStringLiteral("01:02:05"));

    r.matn.length = 100000;
    r.playback.StartPlayback(r.matn);
    r.matn.position = 50000;
    Q_EMIT r.matn.positionChanged(50000);
    QCOMPARE(r.position.thumb.topLeft(), QPoint(110, 300));
    // Later positions wait for the poll.
    r.matn.position = 75000;
    Q_EMIT r.matn.positionChanged(75000);
    QCOMPARE(r.position.thumb.topLeft(), QPoint(110, 300));
    r.playback.TimerTrackBarTimer();
    QCOMPARE(r.position.thumb.topLeft(), QPoint(160, 300));
}

void TestMediaPlayback::failureKinds_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("failure");
    using P = QMediaPlayer;
    const int noDecoder = int(MediaFailure::NoDecoder), notFound = int(MediaFailure::NotFound),
              unplayable = int(MediaFailure::Unplayable);
    QTest::newRow("a format Qt cannot play")
        << int(P::FormatError) << "Cannot play stream of type: <unknown>" << noDecoder;
    QTest::newRow("a missing plug-in")
        << int(P::ResourceError) << "Your GStreamer installation is missing a plug-in."
        << noDecoder;
    QTest::newRow("no decoder") << int(P::ResourceError)
                                << "No decoder available for type 'audio/x-wma'." << noDecoder;
    QTest::newRow("not allowed") << int(P::AccessDeniedError) << "Permission denied" << notFound;
    QTest::newRow("damaged") << int(P::ResourceError) << "Could not read from resource."
                             << unplayable;
    QTest::newRow("undecodable") << int(P::ResourceError) << "Could not decode stream."
                                 << unplayable;
    QTest::newRow("the network") << int(P::NetworkError) << "" << unplayable;
}

// Each kind of failure gets its own words in the error box, none of them the platform's.
void TestMediaPlayback::failureKinds()
{
    QFETCH(int, error);
    QFETCH(QString, message);
    QFETCH(int, failure);
    const MediaFailure kind = QtMediaDevice::failureOf(QMediaPlayer::Error(error), message);
    QCOMPARE(int(kind), failure);
    // The file by its name, not the folder it was found in.
    const QString text =
        mediaFailureMessage(kind, QStringLiteral(" /media/cdrom/films/Safar.wma "));
    QVERIFY2(text.contains(QStringLiteral("«Safar.wma»")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("cdrom")), qPrintable(text));
    for (const char *word : {"GStreamer", "gst", "codec", "plug", "demux", "stream", "error"})
        QVERIFY2(!text.contains(QLatin1String(word), Qt::CaseInsensitive), qPrintable(text));
    // The three kinds read differently.
    QSet<QString> texts;
    for (MediaFailure f :
         {MediaFailure::NotFound, MediaFailure::NoDecoder, MediaFailure::Unplayable})
        texts.insert(mediaFailureMessage(f, QStringLiteral("a.wav")));
    QCOMPARE(texts.size(), 3);
}

void TestMediaPlayback::nothingOpenShowsZeroTotal()
{
    RealRig r;
    r.clock.total = QStringLiteral("00:00:30");
    QVERIFY(r.playback.OpenFile(r.matn, fixture("tone30s.wav")));
    r.playback.AfterFullDisplay();
    QCOMPARE(r.clock.total, QStringLiteral("00:00:30"));
    r.matn.Close();
    r.playback.AfterFullDisplay();
    QCOMPARE(r.clock.total, QStringLiteral("00:00:00"));
}

// ---- narration --------------------------------------------------------------------------

void TestMediaPlayback::narrationPlaysToItsEndAndMovesOn()
{
    RealRig r;
    r.page.moveMedia = true;
    r.playback.OpenPageNarration(fixture("tone2s.wav"), true, 0);
    QCOMPARE(r.matn.Mode(), MediaMode::Playing);
    QVERIFY(r.clock.running());
    QVERIFY(r.playback.TimerTrackBar.isActive());
    QVERIFY(r.position.enabled && r.volume.enabled);
    // The clock counts and the thumb moves along while it plays.
    QTRY_VERIFY_WITH_TIMEOUT(r.clock.timer.Elapsed() >= 1, kPlayTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(r.position.thumb.left() > r.position.h.StartLeft, kPlayTimeout);
    // The end is noticed, the thumb goes home and the next page is shown.
    QTRY_COMPARE_WITH_TIMEOUT(r.page.nextPages, 1, kPlayTimeout);
    QCOMPARE(r.matn.Mode(), MediaMode::Stopped);
    QVERIFY(!r.clock.running());
    QCOMPARE(r.clock.timer.Elapsed(), 0);
    QCOMPARE(r.position.thumb.topLeft(), r.position.h.start());
    QVERIFY(!r.playback.TimerTrackBar.isActive());
}

void TestMediaPlayback::autoStoppedHoldsTheMoveBack()
{
    RealRig r;
    r.page.moveMedia = true;
    r.page.stopped = true;
    r.playback.OpenPageNarration(fixture("tone2s.wav"), true, 0);
    QSignalSpy ends(&r.matn, &MediaDevice::endOfMedia);
    QVERIFY(ends.wait(kPlayTimeout));
    QTRY_VERIFY(!r.playback.TimerTrackBar.isActive());
    QCOMPARE(r.page.nextPages, 0);
}

void TestMediaPlayback::repeatStartsAgainFromZero()
{
    RealRig r;
    r.playback.OpenPageNarration(fixture("tone2s.wav"), true, 1);
    QCOMPARE(r.matn.Tag, 1);
    QSignalSpy ends(&r.matn, &MediaDevice::endOfMedia);
    QTRY_VERIFY_WITH_TIMEOUT(r.clock.timer.Elapsed() >= 1, kPlayTimeout);
    const int resets = r.clock.resets;
    QVERIFY(ends.wait(kPlayTimeout));
    // Playing again from the start, with the clock from 0.
    QTRY_COMPARE_WITH_TIMEOUT(r.matn.Mode(), MediaMode::Playing, kPlayTimeout);
    QVERIFY(r.clock.resets > resets);
    QVERIFY(r.clock.timer.Elapsed() <= 1);
    QVERIFY(r.clock.running());
    QVERIFY(r.playback.TimerTrackBar.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(r.matn.Position() > 0 && r.matn.Position() < 1500, kPlayTimeout);
    QCOMPARE(r.page.nextPages, 0);
}

void TestMediaPlayback::sameNarrationGoesOn()
{
    RealRig r;
    const QString file = fixture("tone30s.wav");
    r.playback.OpenPageNarration(file, true, 0);
    QTRY_VERIFY_WITH_TIMEOUT(r.matn.Position() > 300, kPlayTimeout);
    QSignalSpy modes(&r.matn, &MediaDevice::modeChanged);
    const qint64 before = r.matn.Position();
    // The page again (a zoom), its reference spelt otherwise.
    r.playback.ResetRepeat();
    r.playback.OpenPageNarration(QStringLiteral("  ") + file.toLower() + QStringLiteral(" "), true,
                                 1);
    QCOMPARE(modes.count(), 0);
    QCOMPARE(r.matn.Mode(), MediaMode::Playing);
    QVERIFY(r.matn.Position() >= before);
    // The page's repeat setting holds for the narration that goes on.
    QCOMPARE(r.matn.Tag, 1);
}

void TestMediaPlayback::newNarrationReplacesTheOld()
{
    RealRig r;
    // Both long enough to be still playing on a loaded machine when they are checked.
    r.playback.OpenPageNarration(fixture("tone30s.wav"), true, 0);
    QTRY_VERIFY_WITH_TIMEOUT(r.matn.Position() > 0, kPlayTimeout);
    r.playback.OpenPageNarration(fixture("tone20s.wav"), true, 0);
    QCOMPARE(r.matn.FileName(), fixture("tone20s.wav"));
    QTRY_COMPARE_WITH_TIMEOUT(r.clock.total, QStringLiteral("00:00:20"), kPlayTimeout);
    QCOMPARE(r.matn.Mode(), MediaMode::Playing);
    // A paused narration of the same file is opened again, as a new page would.
    r.matn.Pause();
    QTRY_COMPARE(r.matn.Mode(), MediaMode::Paused);
    QSignalSpy modes(&r.matn, &MediaDevice::modeChanged);
    r.playback.OpenPageNarration(fixture("tone20s.wav"), false, 0);
    QVERIFY(!modes.isEmpty());
    QCOMPARE(modes.first().first().value<MediaMode>(), MediaMode::NotReady);
}

void TestMediaPlayback::narrationFailureIsOnlyRecorded()
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.wav"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    RealRig r;
    r.playback.OpenPageNarration(dir.filePath(QStringLiteral("missing.wav")), true, 0);
    QVERIFY(r.playback.MediaError);
    r.playback.MediaError = false;
    r.playback.OpenPageNarration(bad, true, 0);
    QTRY_VERIFY_WITH_TIMEOUT(r.playback.MediaError, kPlayTimeout);
    QCOMPARE(r.matn.Mode(), MediaMode::NotReady);
    QVERIFY(r.page.errors.isEmpty());
    r.playback.MediaError = false;
    r.playback.StartBackgroundNarration(dir.filePath(QStringLiteral("missing.mp3")), true);
    QVERIFY(r.playback.MediaError);
    QVERIFY(r.page.errors.isEmpty());
}

void TestMediaPlayback::backgroundNarrationPlaysAcrossPages()
{
    RealRig r;
    r.page.background = QStringLiteral("Data\\sound\\welcome.wav");
    r.playback.StartBackgroundNarration(fixture("tone30s.wav"), true);
    QCOMPARE(r.matn.Mode(), MediaMode::Playing);
    // The background narration runs without the clock.
    QVERIFY(!r.clock.running());
    QVERIFY(r.playback.TimerTrackBar.isActive());
    // A page without narration: it plays on.
    r.playback.ResetRepeat();
    r.playback.EndNarration();
    QCOMPARE(r.matn.Mode(), MediaMode::Playing);
    QVERIFY(r.playback.TimerTrackBar.isActive());
    // Without a background narration configured, such a page ends it.
    r.page.background.clear();
    r.position.thumb.moveTopLeft({90, 300});
    r.playback.EndNarration();
    QCOMPARE(r.matn.Mode(), MediaMode::NotReady);
    QVERIFY(!r.playback.TimerTrackBar.isActive());
    QVERIFY(!r.position.enabled && !r.volume.enabled);
    QCOMPARE(r.position.thumb.topLeft(), r.position.h.start());
    QVERIFY(!r.clock.running());

    // Not started unless the settings say so.
    RealRig quiet;
    quiet.playback.StartBackgroundNarration(fixture("tone30s.wav"), false);
    QVERIFY(quiet.matn.Mode() != MediaMode::Playing);
    QVERIFY(!quiet.playback.TimerTrackBar.isActive());
}

void TestMediaPlayback::mediaFileClosesTheNarration()
{
    RealRig r;
    r.page.nodeType = 5;
    r.page.background = QStringLiteral("welcome.wav");
    r.playback.StartBackgroundNarration(fixture("tone30s.wav"), true);
    QTRY_VERIFY_WITH_TIMEOUT(r.matn.Position() > 0, kPlayTimeout);
    r.playback.ShowMediaFile(fixture("film.mpg"), true);
    QCOMPARE(r.matn.Mode(), MediaMode::NotReady);
    QCOMPARE(r.playback.ActivePlayer, &r.player1);
    QCOMPARE(r.player1.Mode(), MediaMode::Playing);
    QVERIFY(r.page.panelVisible);
    QTRY_COMPARE_WITH_TIMEOUT(r.clock.total, QStringLiteral("00:00:03"), kPlayTimeout);

    // A page narration is closed the same way.
    RealRig n;
    n.page.nodeType = 5;
    n.playback.OpenPageNarration(fixture("tone30s.wav"), true, 0);
    n.playback.ShowMediaFile(fixture("tone2s.mp3"), true);
    QCOMPARE(n.matn.Mode(), MediaMode::NotReady);
    QCOMPARE(n.playback.ActivePlayer, &n.player1);

    // Without a file nothing is opened and the panel stays hidden.
    RealRig e;
    e.playback.ShowMediaFile(QString(), true);
    QCOMPARE(e.player1.Mode(), MediaMode::NotReady);
    QVERIFY(!e.page.panelVisible);
}

void TestMediaPlayback::videoPictureAtTheFittedSize()
{
    RealRig r;
    r.page.nodeType = 5;
    r.page.stretch = true;
    r.page.panel = QSize(500, 300);
    r.panel.resize(r.page.panel);
    r.panel.show();
    QVideoFrame frame;
    connect(r.player1.videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, this,
            [&frame](const QVideoFrame &f) {
                if (f.isValid())
                    frame = f;
            });
    r.playback.ShowMediaFile(fixture("film.mpg"), true);
    // 160 x 120 fitted into 500 x 300: the height decides.
    QTRY_COMPARE_WITH_TIMEOUT(r.player1.videoSize(), QSize(160, 120), kPlayTimeout);
    QCOMPARE(r.player1.DisplayRect(), QRect(50, 0, 400, 300));
    QCOMPARE(r.player1.videoWidget()->geometry(), QRect(50, 0, 400, 300));
    QVERIFY(r.page.zoomDisabled > 0);
    QVERIFY(r.page.panelVisible);
    // The picture itself: the film's one colour.
    QTRY_VERIFY_WITH_TIMEOUT(frame.isValid(), kPlayTimeout);
    const QImage picture = frame.toImage();
    QCOMPARE(picture.size(), QSize(160, 120));
    const QColor c = picture.pixelColor(80, 60);
    QVERIFY2(qAbs(c.red() - 0x20) < 24 && qAbs(c.green() - 0x80) < 24 && qAbs(c.blue() - 0xE0) < 24,
             qPrintable(c.name()));
}

void TestMediaPlayback::zoomedVideoFollowsThePanel()
{
    RealRig r;
    r.page.nodeType = 5;
    r.page.panel = QSize(640, 480);
    r.panel.resize(r.page.panel);
    r.playback.ShowMediaFile(fixture("film.avi"), true);
    QTRY_COMPARE_WITH_TIMEOUT(r.player1.videoSize(), QSize(160, 120), kPlayTimeout);
    QCOMPARE(r.player1.DisplayRect(), QRect(240, 180, 160, 120));
    QCOMPARE(r.page.zoomDisabled, 0);
    // Zoomed in twice, shown again (not a first display): sized from the film's own size.
    r.page.zn = 3;
    r.playback.ShowMediaFile(fixture("film.avi"), false);
    QCOMPARE(r.player1.DisplayRect(), QRect(80, 60, 480, 360));
    QCOMPARE(r.player1.Mode(), MediaMode::Playing);
    // A smaller panel shrinks the picture into it.
    r.page.panel = QSize(240, 480);
    r.playback.PanelMediaPlayerResize();
    QCOMPARE(r.player1.DisplayRect(), QRect(0, 150, 240, 180));
    // Another page: the picture no longer follows the panel.
    r.playback.CloseFilePlayer();
    r.page.panel = QSize(100, 100);
    r.playback.PanelMediaPlayerResize();
    QCOMPARE(r.player1.DisplayRect(), QRect(0, 150, 240, 180));
}

void TestMediaPlayback::unplayableFileIsReportedInWords_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("not media at all") << QByteArray(8192, 'x') << "notes.wav" << true;
    // A RIFF file of a kind no decoder knows.
    QTest::newRow("an unknown RIFF kind")
        << QByteArray("RIFF\x24\x10\x00\x00WAVEfmt \x10\x00\x00\x00\x55\x77\x01\x00", 24) +
               QByteArray(4096, '\0')
        << "odd.wav" << true;
    QTest::newRow("missing") << QByteArray() << "gone.mpg" << false;
}

void TestMediaPlayback::unplayableFileIsReportedInWords()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (exists) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    RealRig r;
    r.page.nodeType = 5;
    r.playback.ShowMediaFile(path, true);
    QTRY_COMPARE_WITH_TIMEOUT(r.page.errors.size(), 1, kPlayTimeout);
    const QString text = r.page.errors.first();
    QVERIFY2(text.contains(name), qPrintable(text));
    // In the reader's own words, not the platform's.
    for (const char *word : {"GStreamer", "gst", "codec", "stream", "error"})
        QVERIFY2(!text.contains(QLatin1String(word), Qt::CaseInsensitive), qPrintable(text));
    QCOMPARE(r.player1.Mode(), MediaMode::NotReady);
    QVERIFY(!r.playback.MediaError);
}

void TestMediaPlayback::filesPointingAtTheNetworkStayUnplayed()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QByteArray playlist = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:10\n"
                                "#EXTINF:10.0,\nhttp://127.0.0.1:" +
                                QByteArray::number(server.serverPort()) +
                                "/seg0.ts\n#EXT-X-ENDLIST\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("narration.wav"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(playlist);
    f.close();

    RealRig r;
    r.playback.OpenPageNarration(path, true, 0);
    QTRY_VERIFY_WITH_TIMEOUT(r.playback.MediaError, kPlayTimeout);
    r.page.nodeType = 5;
    r.playback.ShowMediaFile(path, true);
    QTRY_COMPARE_WITH_TIMEOUT(r.page.errors.size(), 1, kPlayTimeout);
    QVERIFY(!server.hasPendingConnections());
    QVERIFY(!server.waitForNewConnection(0));
}

// ---- commands ---------------------------------------------------------------------------

void TestMediaPlayback::pauseTwicePausesAndResumes()
{
    RealRig r;
    r.playback.OpenPageNarration(fixture("tone30s.wav"), true, 0);
    QTRY_VERIFY_WITH_TIMEOUT(r.matn.Position() > 0, kPlayTimeout);
    r.playback.ImgPauseClick();
    QTRY_COMPARE(r.matn.Mode(), MediaMode::Paused);
    QVERIFY(!r.clock.running());
    QVERIFY(!r.playback.TimerTrackBar.isActive());
    const qint64 at = r.matn.Position();
    r.playback.ImgPauseClick();
    QTRY_COMPARE(r.matn.Mode(), MediaMode::Playing);
    QVERIFY(r.clock.running());
    QVERIFY(r.playback.TimerTrackBar.isActive());
    QTRY_VERIFY_WITH_TIMEOUT(r.matn.Position() > at, kPlayTimeout);
}

void TestMediaPlayback::playWithoutNarrationScrolls()
{
    RealRig r;
    r.page.stopped = true;
    r.playback.ImgPlayClick();
    QCOMPARE(r.page.scrolls, 1);
    QVERIFY(r.playback.TimerAutoMove.isActive());
    QCOMPARE(r.playback.TimerAutoMove.interval(), 4000);
    QVERIFY(!r.page.stopped);
    QVERIFY(!r.playback.TimerTrackBar.isActive());
    QTRY_COMPARE_WITH_TIMEOUT(r.page.scrolls, 2, 9000);
    // It runs on across pages; pause stops it.
    r.playback.EndNarration();
    QVERIFY(r.playback.TimerAutoMove.isActive());
    r.playback.ImgPauseClick();
    QVERIFY(!r.playback.TimerAutoMove.isActive());
    // So does stop, which also holds back the timed next page.
    r.playback.ImgPlayClick();
    QVERIFY(r.playback.TimerAutoMove.isActive());
    r.playback.ImgStopClick();
    QVERIFY(!r.playback.TimerAutoMove.isActive());
    QVERIFY(r.page.stopped);
}

void TestMediaPlayback::stopSetsAutoStoppedOnlyWhenNothingStopped()
{
    RealRig r;
    r.playback.OpenPageNarration(fixture("tone30s.wav"), true, 0);
    QTRY_VERIFY_WITH_TIMEOUT(r.matn.Position() > 0, kPlayTimeout);
    r.position.thumb.moveTopLeft({120, 300});
    r.playback.ImgStopClick();
    QTRY_COMPARE(r.matn.Mode(), MediaMode::Stopped);
    QVERIFY(!r.page.stopped);
    QCOMPARE(r.position.thumb.topLeft(), r.position.h.start());
    QVERIFY(!r.clock.running());
    QCOMPARE(r.clock.timer.Elapsed(), 0);
    QVERIFY(!r.playback.TimerTrackBar.isActive());
    // Play after a stop starts it again with the clock; it was not a text-scroll start,
    // so the user stop stays as it was.
    r.page.stopped = true;
    r.playback.ImgPlayClick();
    QTRY_COMPARE(r.matn.Mode(), MediaMode::Playing);
    QVERIFY(r.clock.running());
    QVERIFY(r.page.stopped);
    QCOMPARE(r.page.scrolls, 0);
    // Play while it plays clears the user stop.
    r.playback.ImgPlayClick();
    QVERIFY(!r.page.stopped);
    // Nothing to stop: the user stop is recorded.
    r.matn.Close();
    r.playback.ImgStopClick();
    QVERIFY(r.page.stopped);
}

void TestMediaPlayback::fileNodePauseOrder()
{
    ScriptedRig r;
    r.page.nodeType = 5;
    r.playback.ActivePlayer = &r.player1;
    r.player1.mode = MediaMode::Playing;
    r.matn.mode = MediaMode::Playing;
    // The file's own player first; the narration is left alone.
    r.playback.ImgPauseClick();
    QCOMPARE(r.player1.mode, MediaMode::Paused);
    QCOMPARE(r.matn.mode, MediaMode::Playing);
    QVERIFY(!r.playback.TimerTrackBar.isActive());
    r.playback.ImgPauseClick();
    QCOMPARE(r.player1.mode, MediaMode::Playing);
    QCOMPARE(r.matn.mode, MediaMode::Playing);
    QVERIFY(r.playback.TimerTrackBar.isActive());
    // With the file's player closed, the narration.
    r.player1.mode = MediaMode::NotReady;
    r.playback.ImgPauseClick();
    QCOMPARE(r.matn.mode, MediaMode::Paused);
    r.playback.ImgPauseClick();
    QCOMPARE(r.matn.mode, MediaMode::Playing);
    QVERIFY(!r.page.stopped);
    // Nothing to pause: the user stop is recorded.
    r.matn.mode = MediaMode::Stopped;
    r.playback.ImgPauseClick();
    QVERIFY(r.page.stopped);
}

void TestMediaPlayback::fileNodeStopAndPlay()
{
    RealRig r;
    r.page.nodeType = 5;
    r.playback.ShowMediaFile(fixture("tone30s.wav"), true);
    QTRY_VERIFY_WITH_TIMEOUT(r.player1.Position() > 0, kPlayTimeout);
    r.playback.ImgStopClick();
    QTRY_COMPARE(r.player1.Mode(), MediaMode::Stopped);
    QVERIFY(r.page.stopped);
    QVERIFY(!r.clock.running());
    r.playback.ImgPlayClick();
    QTRY_COMPARE(r.player1.Mode(), MediaMode::Playing);
    QVERIFY(!r.page.stopped);
    QVERIFY(r.clock.running());
    QVERIFY(r.playback.TimerTrackBar.isActive());
    // Stop with nothing playing still records the user stop on a file page.
    r.player1.Close();
    r.page.stopped = false;
    r.playback.ImgStopClick();
    QVERIFY(r.page.stopped);
}

void TestMediaPlayback::otherNodesDoNothing()
{
    ScriptedRig r;
    r.page.nodeType = 3;
    r.matn.mode = MediaMode::Playing;
    r.playback.ImgPauseClick();
    r.playback.ImgStopClick();
    QCOMPARE(r.matn.mode, MediaMode::Playing);
    r.matn.mode = MediaMode::Paused;
    r.playback.ImgPlayClick();
    QCOMPARE(r.matn.mode, MediaMode::Paused);
    QCOMPARE(r.page.scrolls, 0);
    QVERIFY(!r.page.stopped);
    // The type's upper 32 bits do not count.
    r.page.nodeType = (qint64(7) << 32) | 2;
    r.playback.ImgPlayClick();
    QCOMPARE(r.matn.mode, MediaMode::Playing);
}

void TestMediaPlayback::narrationCommands()
{
    ScriptedRig r;
    r.playback.ImgPlayMatnClick();
    QCOMPARE(r.matn.plays, 0);
    QVERIFY(!r.playback.TimerTrackBar.isActive());
    r.matn.mode = MediaMode::Paused;
    r.playback.ImgPlayMatnClick();
    QCOMPARE(r.matn.mode, MediaMode::Playing);
    QVERIFY(r.playback.TimerTrackBar.isActive());
    QVERIFY(r.position.enabled && r.volume.enabled);
    QVERIFY(!r.clock.running());
    r.playback.ImgPauseMatnClick();
    QCOMPARE(r.matn.mode, MediaMode::Paused);
    r.playback.ImgPauseMatnClick();
    QCOMPARE(r.matn.mode, MediaMode::Paused);
}

// A file the player is still loading takes play as a stopped one would: it plays, and
// the text does not start scrolling instead.
void TestMediaPlayback::playWhileTheFileLoads()
{
    ScriptedRig r;
    r.matn.mode = MediaMode::Open;
    r.playback.ImgPlayClick();
    QCOMPARE(r.matn.plays, 1);
    QCOMPARE(r.page.scrolls, 0);
    QVERIFY(!r.playback.TimerAutoMove.isActive());
    QVERIFY(r.clock.running());
    QVERIFY(r.playback.TimerTrackBar.isActive());

    ScriptedRig f;
    f.page.nodeType = 5;
    f.player1.mode = MediaMode::Open;
    f.playback.ImgPlayClick();
    QCOMPARE(f.player1.plays, 1);
    QCOMPARE(f.matn.plays, 0);
    QVERIFY(f.playback.TimerTrackBar.isActive());
}

// The next page's narration waits for the reader (no automatic play) while the track
// still follows the previous one: it is not started by the repeat step nor moved past by
// the move on the end of the media, and the clock and thumb go back to the start.
void TestMediaPlayback::aWaitingNarrationIsLeftWaiting()
{
    ScriptedRig r;
    r.page.moveMedia = true;
    r.playback.OpenPageNarration(QStringLiteral("day1.wav"), true, 0);
    r.matn.length = 100000;
    r.matn.position = 50000;
    r.playback.TimerTrackBarTimer();
    QCOMPARE(r.position.thumb.left(), 110);
    QVERIFY(r.playback.TimerTrackBar.isActive() && r.clock.running());
    r.playback.ResetRepeat();
    r.playback.OpenPageNarration(QStringLiteral("rain.wav"), false, 1);
    QCOMPARE(r.matn.mode, MediaMode::Stopped);
    QCOMPARE(r.matn.Tag, 1);
    QVERIFY(!r.playback.TimerTrackBar.isActive());
    QVERIFY(!r.clock.running());
    QCOMPARE(r.clock.timer.Elapsed(), 0);
    QCOMPARE(r.position.thumb.topLeft(), r.position.h.start());
    QCOMPARE(r.matn.plays, 1);
    QCOMPARE(r.page.nextPages, 0);
    // The reader starts it; now it is followed, and repeats at its end.
    r.playback.ImgPlayClick();
    QCOMPARE(r.matn.mode, MediaMode::Playing);
    QVERIFY(r.playback.TimerTrackBar.isActive());
    r.matn.mode = MediaMode::Stopped;
    r.playback.TimerTrackBarTimer();
    QCOMPARE(r.matn.mode, MediaMode::Playing);
    QCOMPARE(r.page.nextPages, 1);
}

// ---- tracks -----------------------------------------------------------------------------

void TestMediaPlayback::thumbFollowsThePosition()
{
    ScriptedRig r;
    r.playback.ActivePlayer = &r.matn;
    r.matn.mode = MediaMode::Playing;
    r.matn.length = 100000;
    r.matn.position = 25000;
    r.playback.TimerTrackBarTimer();
    // 25,000 of 100,000 ms over 200 px.
    QCOMPARE(r.position.thumb.left() - r.position.h.StartLeft, 50);
    QCOMPARE(r.position.thumb.top(), r.position.h.StartTop);
    QVERIFY(r.position.enabled);
    // Paused: the poll stops and the thumb stays.
    r.playback.TimerTrackBar.start();
    r.matn.mode = MediaMode::Paused;
    r.playback.TimerTrackBarTimer();
    QVERIFY(!r.playback.TimerTrackBar.isActive());
    QCOMPARE(r.position.thumb.left(), 60);
}

void TestMediaPlayback::noLengthKeepsThumbsAtTheStart()
{
    ScriptedRig r;
    r.playback.ActivePlayer = &r.matn;
    r.matn.mode = MediaMode::Playing;
    r.matn.position = 5000;
    r.playback.TimerTrackBarTimer();
    QCOMPARE(r.position.thumb.topLeft(), r.position.h.start());
    // Clicks and drags on the track have nothing to seek to.
    r.playback.imgPosTrackClick(QPoint(105, 306));
    r.playback.imgTrackMouseDown(QPoint(15, 305));
    r.playback.imgTrackMouseMove(QPoint(80, 305));
    QVERIFY(r.matn.seeks.empty());
    QCOMPARE(r.matn.plays, 0);
}

void TestMediaPlayback::positionTrackClick_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("thumbLeft");
    QTest::addColumn<qint64>("seek");
    // Bar at x 5, so the click's screen x is 5 + cx; thumb 20 wide: left = x - 10.
    // Start 10, 200 px for 100,000 ms.
    QTest::newRow("in the middle") << 120 << 110 << qint64(50000);
    QTest::newRow("at the start") << 20 << 10 << qint64(-1);
    QTest::newRow("just after the start") << 21 << 11 << qint64(500);
    QTest::newRow("at the end") << 220 << 210 << qint64(-1);
    QTest::newRow("past the end") << 235 << 225 << qint64(-1);
    QTest::newRow("before the start") << 13 << 3 << qint64(-1);
}

void TestMediaPlayback::positionTrackClick()
{
    QFETCH(int, x);
    QFETCH(int, thumbLeft);
    QFETCH(qint64, seek);
    ScriptedRig r;
    r.playback.ActivePlayer = &r.matn;
    r.matn.mode = MediaMode::Playing;
    r.matn.length = 100000;
    r.playback.imgPosTrackClick(QPoint(x, 306));
    // The thumb goes where the click was, kept off the track's ends or not.
    QCOMPARE(r.position.thumb.left(), thumbLeft);
    QCOMPARE(r.position.thumb.top(), 300);
    if (seek < 0) {
        QVERIFY(r.matn.seeks.empty());
        QCOMPARE(r.matn.pauses, 0);
    } else {
        QCOMPARE(r.matn.seeks, std::vector<qint64>{seek});
        QCOMPARE(r.matn.mode, MediaMode::Playing);
        QCOMPARE(r.clock.elapsedSet, std::vector<int>{int(seek / 1000)});
    }
}

void TestMediaPlayback::volumeTrackClick_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("thumbLeft");
    QTest::addColumn<int>("volume");
    // Bar at 300, thumb 10 wide: left = 300 + cx - 5. Start 300, 100 px for 255.
    QTest::newRow("in the middle") << 355 << 350 << 128; // 127.5 rounds to even
    QTest::newRow("at the start") << 305 << 300 << 200;
    QTest::newRow("at the end") << 405 << 400 << 200;
    QTest::newRow("past the end") << 409 << 404 << 200;
    QTest::newRow("near the end") << 404 << 399 << 252;
    QTest::newRow("near the start") << 306 << 301 << 3;
}

void TestMediaPlayback::volumeTrackClick()
{
    QFETCH(int, x);
    QFETCH(int, thumbLeft);
    QFETCH(int, volume);
    ScriptedRig r;
    vd::media::WaveVolume::instance().setVolume(200);
    r.playback.imgPosVolumeTrackClick(QPoint(x, 306));
    QCOMPARE(r.volume.thumb.left(), thumbLeft);
    QCOMPARE(vd::media::WaveVolume::instance().volume(), volume);
}

void TestMediaPlayback::positionDragSeeks()
{
    ScriptedRig r;
    r.playback.ActivePlayer = &r.matn;
    r.matn.mode = MediaMode::Playing;
    r.matn.length = 100000;
    r.playback.TimerTrackBar.start();
    // Pressed on the thumb's middle, 8 px right of its left edge.
    r.playback.imgTrackMouseDown(QPoint(18, 305));
    QCOMPARE(r.playback.DragOffsetX, -8);
    QCOMPARE(r.playback.DragOffsetY, -5);
    // Moving right while drifting 15 px below the row: the thumb stays on the track.
    r.playback.imgTrackMouseMove(QPoint(68, 320));
    QCOMPARE(r.position.thumb.topLeft(), QPoint(60, 300));
    QCOMPARE(r.matn.seeks, std::vector<qint64>{25000});
    QCOMPARE(r.matn.mode, MediaMode::Playing);
    QVERIFY(r.playback.TimerTrackBar.isActive());
    // Far past the end: 5 px short of it, which still seeks inside the media.
    r.playback.imgTrackMouseMove(QPoint(400, 305));
    QCOMPARE(r.position.thumb.topLeft(), QPoint(205, 300));
    QCOMPARE(r.matn.seeks.back(), qint64(97500));
    // Back before the start: at the start, no seek.
    r.playback.imgTrackMouseMove(QPoint(9, 305));
    QCOMPARE(r.position.thumb.topLeft(), QPoint(10, 300));
    QCOMPARE(r.matn.seeks.size(), std::size_t(2));
    QVERIFY(r.playback.TimerTrackBar.isActive());
    // Released: further moves do nothing.
    r.playback.imgTrackMouseUp(false);
    r.playback.imgTrackMouseMove(QPoint(100, 305));
    QCOMPARE(r.position.thumb.topLeft(), QPoint(10, 300));
    // Still held (the release of another button): the drag goes on.
    r.playback.imgTrackMouseDown(QPoint(18, 305));
    r.playback.imgTrackMouseUp(true);
    QVERIFY(r.playback.positionDragging());
}

void TestMediaPlayback::volumeDragSetsTheVolume()
{
    ScriptedRig r;
    r.playback.imgVolumeTrackMouseDown(QPoint(305, 305));
    r.playback.imgVolumeTrackMouseMove(QPoint(355, 330));
    QCOMPARE(r.volume.thumb.topLeft(), QPoint(350, 300));
    QCOMPARE(vd::media::WaveVolume::instance().volume(), 128);
    // Past the end: exactly at the end, full volume.
    r.playback.imgVolumeTrackMouseMove(QPoint(480, 305));
    QCOMPARE(r.volume.thumb.topLeft(), QPoint(400, 300));
    QCOMPARE(vd::media::WaveVolume::instance().volume(), 255);
    // Before the start: silence.
    r.playback.imgVolumeTrackMouseMove(QPoint(301, 305));
    QCOMPARE(r.volume.thumb.topLeft(), QPoint(300, 300));
    QCOMPARE(vd::media::WaveVolume::instance().volume(), 0);
    r.playback.imgVolumeTrackMouseUp(false);
    QVERIFY(!r.playback.volumeDragging());

    // Real players follow the wave volume (and so MUTE, which sets it to 0).
    RealRig real;
    vd::media::WaveVolume::instance().setVolume(51);
    QCOMPARE(real.matn.mediaPlayer()->audioOutput()->volume(), 0.2f);
    QCOMPARE(real.player1.mediaPlayer()->audioOutput()->volume(), 0.2f);
}

void TestMediaPlayback::aTemplateWithoutVolumeThumb()
{
    ScriptedRig r;
    r.playback.imgVolumeTrackMouseDown(QPoint(305, 305));
    // The template is switched for one without a volume track mid-drag.
    r.volume.thumbPresent = r.volume.barPresent = false;
    r.playback.imgVolumeTrackMouseMove(QPoint(355, 305));
    r.playback.imgPosVolumeTrackClick(QPoint(355, 305));
    r.playback.imgVolumeTrackMouseDown(QPoint(305, 305));
    QCOMPARE(r.volume.touchedWhileAbsent, 0);
    QCOMPARE(vd::media::WaveVolume::instance().volume(), 255);
    // And one without a position track.
    r.position.thumbPresent = r.position.barPresent = false;
    r.playback.ActivePlayer = &r.matn;
    r.matn.mode = MediaMode::Stopped;
    r.playback.OpenPageNarration(QStringLiteral("x.wav"), true, 0);
    r.playback.TimerTrackBarTimer();
    r.playback.imgTrackMouseDown(QPoint(18, 305));
    r.playback.imgTrackMouseMove(QPoint(68, 305));
    r.playback.imgPosTrackClick(QPoint(68, 305));
    r.playback.TimerSetPositionTrackTimer();
    r.page.background.clear();
    r.playback.EndNarration();
    r.playback.ImgStopClick();
    QCOMPARE(r.position.touchedWhileAbsent, 0);
}

void TestMediaPlayback::templatePlacesTheTrack()
{
    ScriptedRig r;
    r.position.barPresent = false;
    r.playback.startTimerSetPositionTrack();
    QCOMPARE(r.playback.TimerSetPositionTrack.interval(), 2000);
    r.playback.TimerSetPositionTrackTimer();
    // No track yet: the timer stays on.
    QVERIFY(r.playback.TimerSetPositionTrack.isActive());
    r.position.barPresent = true;
    r.position.thumb.moveTopLeft({77, 301});
    r.position.bar.moveTopLeft({0, 0});
    r.playback.TimerSetPositionTrackTimer();
    QVERIFY(!r.playback.TimerSetPositionTrack.isActive());
    QCOMPARE(r.position.thumb.topLeft(), QPoint(10, 300));
    QCOMPARE(r.position.bar.topLeft(), QPoint(5, 305));
    QCOMPARE(r.position.fronts, 1);
}

VD_TEST_MAIN(TestMediaPlayback)
#include "tst_media_playback.moc"
