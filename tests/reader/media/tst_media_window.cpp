// Playback on the reader's main window: the template's tracks and clock, the page
// display's narration steps, the start-up's background narration and a template
// switch that takes the tracks away.

#include "../skin/SkinFixture.h"
#include "VdTest.h"

#include "controls/clock/TLumoCTimer.h"
#include "controls/image/TLumoImageEx.h"
#include "platform/media/WaveVolume.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageDisplay.h"
#include "reader/media/MediaWindow.h"
#include "reader/skin/SkinController.h"
#include "reader/skin/TemplateModel.h"

#include <QAudioOutput>
#include <QFile>
#include <QLabel>
#include <QTimer>

using namespace vd::reader;
using namespace vd::reader::skin;
using vd::reader::media::MediaMode;

namespace {

constexpr int kPlayTimeout = 15000;

QString mediaFile(const char *name)
{
    return QStringLiteral(VD_BINARY_DIR "/media-fixtures/") + QLatin1String(name);
}

// Template 1 has both tracks; template 3 has neither.
void writeTemplates(SkinFixture &f)
{
    f.link(1, 1);
    f.link(1, 3);
    using R = SkinFixture::Row;
    int row = 0;
    auto add = [&](R r) {
        r.row = ++row;
        f.add(r);
    };
    R window;
    window.kind = KindWindow;
    window.width = 800;
    window.height = 600;
    add(window);
    R area;
    area.kind = KindPanelMain;
    area.top = 40;
    area.width = 800;
    area.height = 500;
    add(area);
    auto image = [&](int kind, QRect at, int deltaW, const QColor &c, const char *name) {
        R r;
        r.kind = kind;
        r.left = at.left();
        r.top = at.top();
        r.width = at.width();
        r.height = at.height();
        r.deltaW = deltaW;
        r.file = f.picture(QLatin1String(name), c, at.size());
        add(r);
    };
    image(KindPositionBar, QRect(10, 560, 230, 8), 0, Qt::darkGray, "track.png");
    image(KindPositionThumb, QRect(10, 556, 20, 16), 200, Qt::red, "thumb.png");
    image(KindVolumeBar, QRect(300, 575, 110, 8), 0, Qt::gray, "voltrack.png");
    image(KindVolumeThumb, QRect(300, 572, 10, 14), 100, Qt::blue, "volthumb.png");

    R other;
    other.cod = 3;
    other.row = 1;
    other.kind = KindPicture;
    other.file = f.picture(QStringLiteral("t3.png"), Qt::green);
    f.add(other);
}

class Reader
{
public:
    SkinFixture fixture;
    std::unique_ptr<TfrmTree> window;
    SkinController *skin = nullptr;
    PageDisplay *display = nullptr;
    media::MediaSubsystem *media = nullptr;
    QStringList messages;
    bool ok = false;

    explicit Reader(const QString &background = {})
    {
        writeTemplates(fixture);
        QDir().mkpath(fixture.path(QStringLiteral("Data")));
        QFile::copy(mediaFile("tone30s.wav"), fixture.path(QStringLiteral("Data/tone30s.wav")));
        QFile::copy(mediaFile("tone2s.wav"), fixture.path(QStringLiteral("Data/Tone2s.wav")));
        if (!background.isEmpty())
            fixture.book(QStringLiteral("UPDATE App SET ActiveSoundPath = '%1', "
                                        "ActiveSoundAuto = 1")
                             .arg(background));
        window = std::make_unique<TfrmTree>(fixture.arguments(), fixture.dir.path());
        skin = &installSkin(*window);
        display = new PageDisplay(*window);
        media = &media::installMedia(*window, *display, *skin);
        vd::ui::setMessageObserver(
            [this](QMessageBox::Icon, const QString &, const QString &text) { messages << text; });
        ok = window->FormCreate();
    }
    ~Reader() { vd::ui::setMessageObserver({}); }

    media::MediaPlayback &playback() { return media->playback(); }
    QString total() const { return skin->TimerMediaKol->text(); }
};

PageAdvanced narrated(const QString &reference, int autoPlay = 1)
{
    PageAdvanced a;
    a.hasRow = true;
    a.SoundPath = reference;
    a.AutoPlay = autoPlay;
    return a;
}

} // namespace

class TestMediaWindow : public QObject
{
    Q_OBJECT
private slots:
    void init() { vd::media::WaveVolume::instance().setVolume(255); }
    void wiredIntoTheWindow();
    void backgroundNarrationAtStartUp();
    void pageNarrationThroughThePageDisplay();
    void tracksOfTheTemplate();
    void templateWithoutTracks();
    void closeStopsBothPlayers();
};

void TestMediaWindow::wiredIntoTheWindow()
{
    Reader r;
    QVERIFY(r.ok);
    using vd::reader::skin::CommandId;
    for (CommandId id : {CommandId::Play, CommandId::Pause, CommandId::Stop, CommandId::PlayMatn,
                         CommandId::PauseMatn})
        QVERIFY(r.skin->commands().handler(id));
    // The template's thumb started the placement timer; the picture goes in the panel.
    QVERIFY(r.playback().TimerSetPositionTrack.isActive());
    QCOMPARE(r.media->MediaPlayer1().Display(), r.window->pageArea().PanelMediaPlayer);
    // No background narration configured: nothing plays.
    QCOMPARE(r.media->MediaPlayerMatn().Mode(), MediaMode::NotReady);
}

void TestMediaWindow::backgroundNarrationAtStartUp()
{
    // Stored references use backslashes and any letter case.
    Reader r(QStringLiteral("data\\TONE30S.WAV"));
    QVERIFY(r.ok);
    // It starts once the window's start-up has returned to the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(r.media->MediaPlayerMatn().Mode(), MediaMode::Playing, kPlayTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(r.total(), QStringLiteral("00:00:30"), kPlayTimeout);
    // A page without its own narration leaves it playing.
    r.media->applyNarration(PageAdvanced{}, true);
    QCOMPARE(r.media->MediaPlayerMatn().Mode(), MediaMode::Playing);

    // A reference that resolves to nothing: the start-up goes on, nothing plays.
    Reader missing(QStringLiteral("Data\\none.wav"));
    QVERIFY(missing.ok);
    // Posted after the start-up's own: when it runs, the narration has been tried.
    bool tried = false;
    QTimer::singleShot(0, [&tried] { tried = true; });
    QTRY_VERIFY(tried);
    QCOMPARE(missing.media->MediaPlayerMatn().Mode(), MediaMode::NotReady);
    QVERIFY(missing.messages.isEmpty());
}

void TestMediaWindow::pageNarrationThroughThePageDisplay()
{
    Reader r;
    QVERIFY(r.ok);
    r.media->applyNarration(narrated(QStringLiteral("Data\\tone2s.wav")), true);
    QVERIFY(r.display->PageHasSound);
    QCOMPARE(QFileInfo(r.window->state().MediaPath).fileName(), QStringLiteral("Tone2s.wav"));
    QCOMPARE(r.media->MediaPlayerMatn().Mode(), MediaMode::Playing);
    QTRY_COMPARE_WITH_TIMEOUT(r.total(), QStringLiteral("00:00:02"), kPlayTimeout);
    QVERIFY(r.skin->TimerMedia->Running());
    QVERIFY(r.skin->PositionThumb->isEnabled() && r.skin->VolumeThumb->isEnabled());
    // The thumb moves along the template's track while it plays.
    QTRY_VERIFY_WITH_TIMEOUT(r.skin->PositionThumb->x() > r.skin->PositionStartLeft, kPlayTimeout);
    // A page of no narration and no background one ends it and puts the thumb home.
    r.media->applyNarration(PageAdvanced{}, true);
    QCOMPARE(r.media->MediaPlayerMatn().Mode(), MediaMode::NotReady);
    QCOMPARE(r.skin->PositionThumb->pos(),
             QPoint(r.skin->PositionStartLeft, r.skin->PositionStartTop));
    QVERIFY(!r.skin->PositionThumb->isEnabled());
    QVERIFY(!r.skin->TimerMedia->Running());
    // A narration file that is not there: no narration, no message.
    r.media->applyNarration(narrated(QStringLiteral("Data\\gone.wav")), true);
    QVERIFY(!r.display->PageHasSound);
    QVERIFY(r.messages.isEmpty());
    r.media->afterFullDisplay();
    QCOMPARE(r.total(), QStringLiteral("00:00:00"));
}

void TestMediaWindow::tracksOfTheTemplate()
{
    Reader r;
    QVERIFY(r.ok);
    TLumoImageEx *thumb = r.skin->VolumeThumb;
    QVERIFY(thumb);
    // A drag of the volume thumb, as the thumb's own mouse events report it.
    const QPoint press(5, 7);
    Q_EMIT thumb->OnMouseDown(Qt::LeftButton, {}, press);
    Q_EMIT thumb->OnMouseMove({}, press + QPoint(50, 9));
    QCOMPARE(thumb->pos(), QPoint(350, 572));
    QCOMPARE(vd::media::WaveVolume::instance().volume(), 128);
    Q_EMIT thumb->OnMouseUp(Qt::LeftButton, {}, press);
    QVERIFY(!r.playback().volumeDragging());
    // MUTE silences the players and brings them back to where the thumb stands.
    r.skin->Mute();
    QCOMPARE(r.media->MediaPlayerMatn().mediaPlayer()->audioOutput()->volume(), 0.0f);
    r.skin->Mute();
    QCOMPARE(vd::media::WaveVolume::instance().volume(), 128);
    // The placement timer puts the position track and thumb at their template places.
    r.skin->PositionBar->move(0, 0);
    r.playback().TimerSetPositionTrackTimer();
    QCOMPARE(r.skin->PositionBar->pos(), QPoint(10, 560));
    QVERIFY(!r.playback().TimerSetPositionTrack.isActive());
}

void TestMediaWindow::templateWithoutTracks()
{
    Reader r;
    QVERIFY(r.ok);
    r.media->applyNarration(narrated(QStringLiteral("Data\\tone30s.wav")), true);
    TLumoImageEx *thumb = r.skin->VolumeThumb;
    Q_EMIT thumb->OnMouseDown(Qt::LeftButton, {}, QPoint(5, 7));
    // The next template has no tracks: the old pictures are freed.
    r.skin->ImgTemplateClick();
    QTRY_COMPARE_WITH_TIMEOUT(r.skin->builtInterfaceCod(), 3, 5000);
    QVERIFY(!r.skin->VolumeThumb && !r.skin->PositionThumb && !r.skin->PositionBar);
    // Everything that used them carries on without them.
    r.playback().imgVolumeTrackMouseMove(QPoint(400, 600));
    r.playback().imgPosVolumeTrackClick(QPoint(400, 600));
    r.skin->Mute();
    r.skin->Mute();
    QCOMPARE(vd::media::WaveVolume::instance().volume(), 119);
    r.playback().TimerTrackBarTimer();
    r.playback().TimerSetPositionTrackTimer();
    r.playback().imgPosTrackClick(QPoint(100, 560));
    r.playback().ImgStopClick();
    r.media->applyNarration(PageAdvanced{}, true);
    QCOMPARE(r.media->MediaPlayerMatn().Mode(), MediaMode::NotReady);
}

void TestMediaWindow::closeStopsBothPlayers()
{
    Reader r(QStringLiteral("Data\\tone30s.wav"));
    QVERIFY(r.ok);
    QTRY_COMPARE_WITH_TIMEOUT(r.media->MediaPlayerMatn().Mode(), MediaMode::Playing, kPlayTimeout);
    r.window->FormClose();
    QCOMPARE(r.media->MediaPlayerMatn().Mode(), MediaMode::NotReady);
    QCOMPARE(r.media->MediaPlayer1().Mode(), MediaMode::NotReady);
    QVERIFY(!r.playback().TimerTrackBar.isActive());

    // Closed before the background sound had its turn: it never starts.
    Reader early(QStringLiteral("Data\\tone30s.wav"));
    QVERIFY(early.ok);
    early.window->FormClose();
    bool tried = false;
    QTimer::singleShot(0, [&tried] { tried = true; });
    QTRY_VERIFY(tried);
    QCOMPARE(early.media->MediaPlayerMatn().Mode(), MediaMode::NotReady);
}

VD_TEST_MAIN(TestMediaWindow)
#include "tst_media_window.moc"
