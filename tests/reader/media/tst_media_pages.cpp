// Narration and film pages as the reader shows them: the page display over the content
// tree, with the players plugged in, moving on when a narration ends.

#include "PlayedPages.h"
#include "VdTest.h"

#include "platform/ui/MessageBox.h"
#include "reader/core/page/NavigatorPageTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/media/MediaWindow.h"
#include "reader/skin/SkinController.h"

#include <QLabel>
#include <QSignalSpy>
#include <QVideoWidget>

using namespace vd::reader;
using vd::reader::media::MediaDevice;
using vd::reader::media::MediaMode;

namespace {

// An upper limit in milliseconds, not a delay: the waits below return as soon as their condition
// holds.
constexpr int kPlayTimeout = 15000;

QString mediaFile(const char *name)
{
    return QStringLiteral(VD_BINARY_DIR "/media-fixtures/") + QLatin1String(name);
}

} // namespace

// Runs whole pages through the reader, from a selection in the tree to the player and the total
// time on the skin. Each test gets a fresh fixture from init. QObject has to stand first among the
// bases for moc, and PlayedPages is inherited privately, so its members read as the test's own.
class TestMediaPages : public QObject, PlayedPages
{
    Q_OBJECT

    QStringList messages;

    MediaDevice &matn() { return media->MediaPlayerMatn(); }
    MediaDevice &player1() { return media->MediaPlayer1(); }

private slots:
    // The order matters: the media files and page records are written first, then the tree is
    // built, and only then are the players installed over it.
    void init()
    {
        f = std::make_unique<PageFixture>();
        QVERIFY(QDir().mkpath(f->dir.path() + QStringLiteral("/Data")));
        for (const char *name : {"tone2s.wav", "tone30s.wav", "film.mpg"})
            QVERIFY(QFile::copy(mediaFile(name),
                                f->dir.path() + QStringLiteral("/Data/") + QLatin1String(name)));
        // Under one heading: a short narrated page that moves on, a plain page, a long
        // narrated page, a film.
        f->node(10, 1, 0, 0, QStringLiteral("سرفصل"));
        f->node(1, 2, 10, 2, QStringLiteral("یک"), QStringLiteral("متن یک"));
        f->node(2, 2, 10, 2, QStringLiteral("دو"), QStringLiteral("متن دو"));
        f->node(3, 2, 10, 2, QStringLiteral("سه"), QStringLiteral("متن سه"));
        f->node(4, 2, 10, 5, QStringLiteral("فیلم"));
        const QString columns = QStringLiteral("SoundPath, AutoPlay, RepeatPlay, AutoMoveMedia");
        // The values follow the column list: play by itself, no repeat, move on at the end. The
        // backslash and capitals differ from the copied Data/tone2s.wav, so on a case-sensitive
        // file system the page has sound only if the reader resolves both.
        f->advanced(1, columns, {QStringLiteral("Data\\TONE2S.wav"), 1, 0, 1});
        f->advanced(3, columns, {QStringLiteral("Data\\tone30s.wav"), 1, 0, 0});
        f->advanced(4, QStringLiteral("BigStretch"), {1});
        f->file(4, QStringLiteral("Data\\film.mpg"), 6);
        f->buildTree();

        installPlayers();
        // Collects the text of message boxes so that a test can require that none came up. The
        // lambda captures this object, so cleanup has to take it out again.
        vd::ui::setMessageObserver(
            [this](QMessageBox::Icon, const QString &, const QString &text) { messages << text; });
        f->showPageArea(500, 300);
    }

    void cleanup()
    {
        vd::ui::setMessageObserver({});
        releasePages();
        messages.clear();
    }

    void narrationEndsAndTheNextPageIsShown()
    {
        show(1);
        QVERIFY(page->PageHasSound);
        QVERIFY(page->AutoMoveMedia);
        QCOMPARE(matn().Mode(), MediaMode::Playing);
        // The length arrives after playback has started, hence the wait. It must be seen within
        // the two seconds of sound, since moving on sets the text back to zero.
        QTRY_COMPARE_WITH_TIMEOUT(skin->TimerMediaKol->text(), QStringLiteral("00:00:02"),
                                  kPlayTimeout);
        // The end of the narration moves on to page 2, which has none of its own: the
        // narration is closed and the total time reads zero.
        QTRY_COMPARE_WITH_TIMEOUT(page->CurrentCod, codeText(2), kPlayTimeout);
        QVERIFY(!page->PageHasSound);
        // NotReady rather than Stopped shows that the file was closed, not merely played out.
        QCOMPARE(matn().Mode(), MediaMode::NotReady);
        QCOMPARE(skin->TimerMediaKol->text(), QStringLiteral("00:00:00"));
        QVERIFY(messages.isEmpty());
    }

    void userStopHoldsTheNextPage()
    {
        show(1);
        page->AutoStopped = true;
        QSignalSpy ends(&matn(), &MediaDevice::endOfMedia);
        QVERIFY(ends.wait(kPlayTimeout));
        // The end is acted on by the track timer's poll, not by the signal itself. Checking the
        // page before the timer has stopped would pass even if the move were still to come.
        QTRY_VERIFY(!media->playback().TimerTrackBar.isActive());
        QCOMPARE(page->CurrentCod, codeText(1));
    }

    void zoomKeepsTheNarrationGoing()
    {
        show(3);
        QTRY_VERIFY_WITH_TIMEOUT(matn().Position() > 200, kPlayTimeout);
        // Set up once the sound is under way, so a single close or reopen during the refresh would
        // be counted.
        QSignalSpy modes(&matn(), &MediaDevice::modeChanged);
        page->refresh();
        QCOMPARE(modes.count(), 0);
        QCOMPARE(matn().Mode(), MediaMode::Playing);
        // Another narrated page replaces it.
        show(1);
        // Only the name is compared, because the player holds a resolved path; it is spelt as on
        // the disk, not as in the page's record.
        QCOMPARE(QFileInfo(matn().FileName()).fileName(), QStringLiteral("tone2s.wav"));
        QTRY_COMPARE_WITH_TIMEOUT(skin->TimerMediaKol->text(), QStringLiteral("00:00:02"),
                                  kPlayTimeout);
    }

    void filmReplacesTheNarrationAndFitsItsPanel()
    {
        show(3);
        QCOMPARE(matn().Mode(), MediaMode::Playing);
        show(4);
        QCOMPARE(matn().Mode(), MediaMode::NotReady);
        QCOMPARE(player1().Mode(), MediaMode::Playing);
        QCOMPARE(media->playback().ActivePlayer, &player1());
        QWidget *panel = f->window->pageArea().PanelMediaPlayer;
        QVERIFY(panel->isVisible());
        // The video's size is known only once the film is loaded, so the geometry below is read
        // after this wait.
        QTRY_COMPARE_WITH_TIMEOUT(player1().videoSize(), QSize(160, 120), kPlayTimeout);
        // Fitted: as wide as the panel, or as high, and centred.
        const QRect picture = media->MediaPlayer1().videoWidget()->geometry();
        const QSize room = panel->size();
        QVERIFY2(picture.width() == room.width() || picture.height() == room.height(),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(picture.width())
                                .arg(picture.height())
                                .arg(room.width())
                                .arg(room.height())));
        QCOMPARE(picture.left(), (room.width() - picture.width()) / 2);
        QCOMPARE(picture.top(), (room.height() - picture.height()) / 2);
        // Compares the proportions without dividing: 400 x 300 gives 48,000 on both sides. The
        // slack of 160 allows one pixel of rounding in the height.
        QVERIFY(qAbs(picture.width() * 120 - picture.height() * 160) <= 160);
        // The page area narrows: the picture follows.
        f->window->pageArea().PanelMain->resize(room.width() / 2, room.height());
        // At half the width the width decides the fit: for a 250 x 300 panel, 250 / 160 is less
        // than 300 / 120.
        QTRY_COMPARE(media->MediaPlayer1().videoWidget()->width(), panel->width());
        QCOMPARE(panel->width(), room.width() / 2);
        // Another page closes the film.
        show(2);
        QCOMPARE(player1().Mode(), MediaMode::NotReady);
        QVERIFY(!panel->isVisible());
    }
};

VD_TEST_MAIN(TestMediaPages)
#include "tst_media_pages.moc"
