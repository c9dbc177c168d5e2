// Sound and film in the assembled reader, on the demo library: the background narration
// at start-up, a narrated page with its total time that moves on to the next page when
// it ends, a zoom that leaves the narration alone, the film page, and the program itself
// starting with its narration and ending with status 0.

#include "DemoReader.h"
#include "ReaderProgram.h"
#include "VdTest.h"

#include "controls/clock/TLumoCTimer.h"
#include "controls/image/TLumoImageEx.h"
#include "platform/db/Sqlite.h"
#include "platform/media/WaveVolume.h"
#include "platform/ui/MessageBox.h"
#include "reader/app/ReaderAssembly.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/core/tree/TreeNavigator.h"
#include "reader/media/MediaGeometry.h"
#include "reader/media/MediaWindow.h"
#include "reader/skin/SkinController.h"

#include <QAudioOutput>
#include <QLabel>
#include <QMediaPlayer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVideoWidget>

#include <memory>

#ifdef Q_OS_LINUX
#include <csignal>
#endif

using namespace vd::reader;
using vd::reader::media::MediaDevice;
using vd::reader::media::MediaMode;

namespace {

const QString kHome = QStringLiteral("0000000013");
const QString kDayOne = QStringLiteral("0000000021"); // narrated; moves on when it ends
const QString kDayTwo = QStringLiteral("0000000022"); // narrated
const QString kFilm = QStringLiteral("0000000025");   // a film fitted to its panel
const QString kRain = QStringLiteral("0000000031");   // narrated, repeating, not played at once

constexpr int kPlayTimeout = 30000;

bool copyDemo(const QString &to)
{
    return vd::files::copyFolder(vd::test::demoLibraryPath(), to) &&
           QFile::exists(to + "/VellaDex.vdb");
}

QString fileName(const MediaDevice &player)
{
    return QFileInfo(QString(player.FileName()).replace('\\', '/')).fileName().toLower();
}

} // namespace

class TestMediaReader : public QObject
{
    Q_OBJECT
    std::unique_ptr<vd::test::DemoLibraryReader> m_r;
    media::MediaSubsystem *m_media = nullptr;

    skin::SkinController &skin() { return *m_r->parts->skin; }
    PageDisplay &page() { return *m_r->parts->page; }
    MediaDevice &matn() { return m_media->MediaPlayerMatn(); }
    MediaDevice &player1() { return m_media->MediaPlayer1(); }
    QString total() { return skin().TimerMediaKol->text(); }
    bool go(const QString &cod) { return page().CurrentCod == cod || m_r->go(cod); }

private Q_SLOTS:
    void init()
    {
        // The program's own test starts the program instead.
        if (QByteArray(QTest::currentTestFunction()) == "programStartsWithItsNarration")
            return;
        vd::media::WaveVolume::instance().setVolume(255);
        m_r = std::make_unique<vd::test::DemoLibraryReader>();
        QVERIFY2(m_r->prepare({}), "the demo library is built with the tests");
        QVERIFY(m_r->open(m_r->path(), {}));
        m_media = m_r->w->findChild<media::MediaSubsystem *>();
        QVERIFY(m_media);
        // The background narration starts once the window has shown its first frame;
        // the tests begin after it, as a user would.
        QTRY_COMPARE_WITH_TIMEOUT(fileName(matn()), QStringLiteral("welcome.mp3"), kPlayTimeout);
    }
    void cleanup()
    {
        QVERIFY2(!m_r || m_r->messages.isEmpty(), qPrintable(m_r ? m_r->messages.join('\n') : ""));
        m_r.reset();
        vd::ui::setMessageObserver({});
    }

    // The library's welcome speaks as soon as the window is up, its length in the total
    // time; a page without narration of its own leaves it speaking.
    void backgroundNarrationAtStartUp()
    {
        QCOMPARE(page().CurrentCod, kHome);
        QTRY_COMPARE_WITH_TIMEOUT(matn().Mode(), MediaMode::Playing, kPlayTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(matn().Length() > 0, kPlayTimeout);
        QTRY_COMPARE(total(), media::totalTimeText(matn().Length()));
        QVERIFY(total() != QStringLiteral("00:00:00"));
        QVERIFY(go(QStringLiteral("0000000014")));
        QCOMPARE(fileName(matn()), QStringLiteral("welcome.mp3"));
        QCOMPARE(matn().Mode(), MediaMode::Playing);
    }

    // "روز نخست" speaks its own text with its length in the total time and the clock
    // running; when it ends, the reader moves on to "روز دوم", which speaks in turn.
    void narratedPageMovesOnWhenItEnds()
    {
        QVERIFY(go(kDayOne));
        QVERIFY(page().PageHasSound);
        QVERIFY(page().AutoMoveMedia);
        QCOMPARE(fileName(matn()), QStringLiteral("day1.wav"));
        QTRY_COMPARE_WITH_TIMEOUT(matn().Mode(), MediaMode::Playing, kPlayTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(matn().Length() > 0, kPlayTimeout);
        const qint64 length = matn().Length();
        QTRY_COMPARE(total(), media::totalTimeText(length));
        QVERIFY(skin().TimerMedia->Running());
        QTRY_VERIFY_WITH_TIMEOUT(skin().PositionThumb->x() > skin().PositionStartLeft,
                                 kPlayTimeout);

        QTRY_COMPARE_WITH_TIMEOUT(page().CurrentCod, kDayTwo, int(length) + kPlayTimeout);
        QCOMPARE(fileName(matn()), QStringLiteral("day2.wav"));
        QTRY_COMPARE_WITH_TIMEOUT(matn().Mode(), MediaMode::Playing, kPlayTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(matn().Length() > 0, kPlayTimeout);
        QTRY_COMPARE(total(), media::totalTimeText(matn().Length()));
        // "روز دوم" does not move on by itself.
        QVERIFY(!page().AutoMoveMedia);
    }

    // "باران آمد" opens its repeating narration and waits for the reader, though the
    // welcome was playing and followed by the track when the page came up.
    void waitingNarrationWaits()
    {
        QTRY_COMPARE_WITH_TIMEOUT(matn().Mode(), MediaMode::Playing, kPlayTimeout);
        QVERIFY(m_media->playback().TimerTrackBar.isActive());
        QVERIFY(go(kRain));
        QCOMPARE(fileName(matn()), QStringLiteral("rain.wav"));
        QCOMPARE(matn().Tag, 1);
        QTRY_COMPARE_WITH_TIMEOUT(matn().Mode(), MediaMode::Stopped, kPlayTimeout);
        // Nothing follows it until it is played, so nothing starts it either.
        QVERIFY(!m_media->playback().TimerTrackBar.isActive());
        QVERIFY(!skin().TimerMedia->Running());
        skin().FlashFSCommand(nullptr, QStringLiteral("VELLAPLAY"));
        QTRY_COMPARE_WITH_TIMEOUT(matn().Mode(), MediaMode::Playing, kPlayTimeout);
        QVERIFY(m_media->playback().TimerTrackBar.isActive());
        QVERIFY(skin().TimerMedia->Running());
    }

    // A zoom shows the page again without touching its narration.
    void zoomLeavesTheNarrationSpeaking()
    {
        QVERIFY(go(kDayTwo));
        QTRY_VERIFY_WITH_TIMEOUT(matn().Position() > 200, kPlayTimeout);
        QSignalSpy modes(&matn(), &MediaDevice::modeChanged);
        skin().FlashFSCommand(nullptr, QStringLiteral("VELLAZOOMIN"));
        QCOMPARE(m_r->w->state().zoomNumerator(), 2);
        QCOMPARE(modes.count(), 0);
        QCOMPARE(matn().Mode(), MediaMode::Playing);
        QCOMPARE(fileName(matn()), QStringLiteral("day2.wav"));
    }

    // The film page: the film plays in its panel, fitted to it, and the narration that
    // spoke before (the background one) is closed; the next text page closes the film.
    void filmPlaysInItsPanel()
    {
        QTRY_COMPARE_WITH_TIMEOUT(matn().Mode(), MediaMode::Playing, kPlayTimeout);
        QVERIFY(go(kFilm));
        QCOMPARE(matn().Mode(), MediaMode::NotReady);
        QCOMPARE(fileName(player1()), QStringLiteral("film.mpg"));
        QTRY_COMPARE_WITH_TIMEOUT(player1().Mode(), MediaMode::Playing, kPlayTimeout);
        QCOMPARE(m_media->playback().ActivePlayer, &player1());
        QWidget *panel = m_r->w->pageArea().PanelMediaPlayer;
        QVERIFY(panel->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!player1().videoSize().isEmpty(), kPlayTimeout);
        QTRY_VERIFY(!m_media->MediaPlayer1().videoWidget()->geometry().isEmpty());
        const QRect picture = m_media->MediaPlayer1().videoWidget()->geometry();
        QVERIFY2(picture.width() == panel->width() || picture.height() == panel->height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(picture.width())
                                .arg(picture.height())
                                .arg(panel->width())
                                .arg(panel->height())));
        QTRY_VERIFY_WITH_TIMEOUT(total() != QStringLiteral("00:00:00"), kPlayTimeout);

        QVERIFY(go(kHome));
        QCOMPARE(player1().Mode(), MediaMode::NotReady);
        QVERIFY(!panel->isVisible());
    }

    // The template's volume thumb sets the narration's volume; "MUTE" silences it and
    // the second "MUTE" brings back the thumb's setting.
    void volumeThumbAndMute()
    {
        QTRY_COMPARE_WITH_TIMEOUT(matn().Mode(), MediaMode::Playing, kPlayTimeout);
        QAudioOutput *out = m_media->MediaPlayerMatn().mediaPlayer()->audioOutput();
        QVERIFY(out);
        vd::controls::TLumoImageEx *thumb = skin().VolumeThumb;
        QVERIFY2(thumb && skin().VolumeDeltaW > 0, "the demo template has a volume track");
        // Half way along the track, as the thumb's own mouse events report a drag.
        const QPoint press(2, 2);
        Q_EMIT thumb->OnMouseDown(Qt::LeftButton, {}, press);
        Q_EMIT thumb->OnMouseMove({}, press + QPoint(skin().VolumeDeltaW / 2, 0));
        Q_EMIT thumb->OnMouseUp(Qt::LeftButton, {}, press);
        const int half = vd::media::WaveVolume::instance().volume();
        QVERIFY2(half > 96 && half < 160, qPrintable(QString::number(half)));
        const float level = out->volume();
        QVERIFY(level > 0.0f && level < 1.0f);

        skin().FlashFSCommand(nullptr, QStringLiteral("VELLAMUTE"));
        QCOMPARE(out->volume(), 0.0f);
        QCOMPARE(matn().Mode(), MediaMode::Playing);
        skin().FlashFSCommand(nullptr, QStringLiteral("VELLAMUTE"));
        QCOMPARE(vd::media::WaveVolume::instance().volume(), half);
        QCOMPARE(out->volume(), level);
    }

    // The reader closes its players with its window.
    void closeLetsTheFilesGo()
    {
        QTRY_COMPARE_WITH_TIMEOUT(matn().Mode(), MediaMode::Playing, kPlayTimeout);
        m_r->w->close();
        QCOMPARE(matn().Mode(), MediaMode::NotReady);
        QCOMPARE(player1().Mode(), MediaMode::NotReady);
    }

    // The program as a user starts it on the demo library (logo and all): once its
    // window has painted, it holds the library's welcome narration open, and a
    // termination signal ends it with status 0.
    void programStartsWithItsNarration()
    {
#ifndef Q_OS_LINUX
        QSKIP("reads the program's open files from /proc");
#else
        QTemporaryDir library;
        QVERIFY(copyDemo(library.path()));
        QProcess reader;
        QByteArray log;
        vd::test::startUntilFirstFrame(reader, {library.path()}, log, library.path());
        if (QTest::currentTestFailed())
            return;

        const QString welcome =
            QFileInfo(library.path() + "/Data/sound/welcome.mp3").canonicalFilePath();
        QVERIFY(!welcome.isEmpty());
        const QString fds = QStringLiteral("/proc/%1/fd").arg(reader.processId());
        auto holdsWelcome = [&] {
            const QFileInfoList links = QDir(fds).entryInfoList(QDir::Files | QDir::System);
            for (const QFileInfo &link : links)
                if (link.symLinkTarget() == welcome)
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(holdsWelcome() || reader.state() != QProcess::Running, 60000);
        QVERIFY2(holdsWelcome(), "the reader plays the library's welcome narration");

        ::kill(pid_t(reader.processId()), SIGTERM);
        QVERIFY(reader.waitForFinished(30000));
        log += reader.readAllStandardError();
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QVERIFY2(reader.exitCode() == 0, log.right(2000).constData());
        // No message box was shown on the way.
        QVERIFY2(!log.contains("خطا"), log.right(2000).constData());
#endif
    }
};

VD_TEST_MAIN(TestMediaReader)
#include "tst_media_reader.moc"
