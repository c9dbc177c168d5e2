/*
 * Checks how TVolumeControl turns the double word of a sound device into a volume from 0 to 255,
 * and how it keeps sliders and scroll bars in step with that volume. Most tests run the control on
 * fake devices that store each level and count the writes, so they see both the exact level and
 * whether a write took place at all. Tests without a fake go through the process-wide WaveVolume
 * instead. A bar's direction is judged by where the style would draw its handle, since the same
 * value can look loud on one bar and quiet on an inverted one.
 */
#include "VdTest.h"

#include "controls/volume/TVolumeControl.h"
#include "controls/volume/VolumeControl1.h"
#include "platform/media/WaveVolume.h"

#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

#include <map>
#include <memory>
#include <type_traits>
#include <vector>

using namespace vd::controls;
using vd::media::WaveVolume;

namespace {

// Devices that behave like the classic volume calls: each keeps the double word it
// was given.
class FakeDevices : public VolumeDevices
{
public:
    // An aggregate, so a test can write {false, 0, 0} for a device without volume support and {}
    // for a working one at level 0.
    struct Device
    {
        bool volume = true;
        std::uint32_t level = 0;
        // Counts calls, not changes: setting the level a device already has still adds one. The
        // tests for unwanted writes depend on this.
        int writes = 0;
    };
    std::map<VolumeKind, std::vector<Device>> devices;

    // A kind without an entry in the map counts as zero devices. The other calls use at(), which
    // throws for an unknown kind or an id past the end.
    int deviceCount(VolumeKind kind) const override
    {
        const auto it = devices.find(kind);
        return it == devices.end() ? 0 : int(it->second.size());
    }
    bool supportsVolume(VolumeKind kind, int id) const override
    {
        return devices.at(kind).at(std::size_t(id)).volume;
    }
    std::uint32_t stereoLevel(VolumeKind kind, int id) const override
    {
        return devices.at(kind).at(std::size_t(id)).level;
    }
    void setStereoLevel(VolumeKind kind, int id, std::uint32_t level) override
    {
        Device &d = devices.at(kind).at(std::size_t(id));
        d.level = level;
        ++d.writes;
    }
    // Gives the device itself, so a test can change its level as another program would: the
    // control gets no notice and no write is counted.
    Device &wave(int id = 0) { return devices.at(VolumeKind::WaveOut).at(std::size_t(id)); }
    int totalWrites() const
    {
        int n = 0;
        for (const auto &[kind, list] : devices)
            for (const Device &d : list)
                n += d.writes;
        return n;
    }
};

std::unique_ptr<FakeDevices> oneOfEach()
{
    auto fake = std::make_unique<FakeDevices>();
    fake->devices[VolumeKind::Auxiliary] = {{}};
    fake->devices[VolumeKind::WaveOut] = {{}};
    fake->devices[VolumeKind::MidiOut] = {{}};
    return fake;
}

// A slider or scroll bar that reports where its style draws the handle.
template <typename Bar> class Probe : public Bar
{
public:
    using Bar::Bar;
    // How loud a value looks: how far up (vertical) or right (horizontal) the handle
    // for that value is drawn.
    int loudness(int value) const
    {
        // The value is put into the style option and not into the bar. The bar therefore sends no
        // valueChanged, and asking for a position cannot change the volume.
        QStyleOptionSlider opt;
        this->initStyleOption(&opt);
        opt.sliderPosition = opt.sliderValue = value;
        const bool slider = std::is_same_v<Bar, QSlider>;
        const QRect handle = this->style()->subControlRect(
            slider ? QStyle::CC_Slider : QStyle::CC_ScrollBar, &opt,
            slider ? QStyle::SC_SliderHandle : QStyle::SC_ScrollBarSlider, this);
        // Widget y grows downwards, so it is negated: a handle centred at y 10 gives -10 and ranks
        // louder than one at y 260, which gives -260.
        return this->orientation() == Qt::Vertical ? -handle.center().y() : handle.center().x();
    }
};

// The bar has to come from makeBar. A plain QSlider or QScrollBar fails both casts and leaves a
// null pointer to call through.
int loudness(const QAbstractSlider *bar, int value)
{
    if (auto *s = dynamic_cast<const Probe<QSlider> *>(bar))
        return s->loudness(value);
    return dynamic_cast<const Probe<QScrollBar> *>(bar)->loudness(value);
}

std::unique_ptr<QAbstractSlider> makeBar(bool scroll, Qt::Orientation orientation, bool inverted,
                                         bool rtl)
{
    std::unique_ptr<QAbstractSlider> bar;
    if (scroll)
        bar = std::make_unique<Probe<QScrollBar>>(orientation);
    else
        bar = std::make_unique<Probe<QSlider>>(orientation);
    bar->setInvertedAppearance(inverted);
    bar->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // The bar is not shown or laid out, so it needs a size here for the style to place the handle.
    // With 276 pixels for 255 steps, one step is about one pixel at most.
    bar->resize(orientation == Qt::Vertical ? QSize(20, 276) : QSize(276, 20));
    return bar;
}

} // namespace

// Each test that uses a fake creates it before the control, so that the control, which works on it
// by reference, is destroyed first.
class TestVolumeControl : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init() before each test function and each data row. WaveVolume is one object
    // for the whole process, so without this a level set by one test would be the start level of
    // the next.
    void init() { WaveVolume::instance().setVolume(WaveVolume::kInitial); }

    void everyLevelReadsBackAsSet_data()
    {
        // The index is also cast to VolumeKind when the stored level is looked up, so the
        // control's indexes and the values of that enum must run in the same order.
        QTest::addColumn<int>("index");
        QTest::newRow("CD") << 0;
        QTest::newRow("wave") << 1;
        QTest::newRow("MIDI") << 2;
    }
    void everyLevelReadsBackAsSet()
    {
        QFETCH(int, index);
        auto fake = oneOfEach();
        TVolumeControl control(*fake);
        // The volume fills the high byte of each channel: 200 is 0xC8, the level becomes
        // 0xC800C800, and reading gives (0xC800 + 0xC800) >> 9 = 200 again.
        for (int v = 0; v <= 255; ++v) {
            control.setVolume(index, v);
            QCOMPARE(control.Volume(index), v);
            // Both channels at value x 256.
            QCOMPARE(fake->devices.at(VolumeKind(index)).at(0).level,
                     std::uint32_t(v) << 8 | std::uint32_t(v) << 24);
        }
        // Values out of range stop at the ends. Cut to a byte instead, 300 would come back as 44
        // and -3 as 253.
        control.setVolume(index, 300);
        QCOMPARE(control.Volume(index), 255);
        control.setVolume(index, -3);
        QCOMPARE(control.Volume(index), 0);
    }

    void meanOfTheTwoChannels_data()
    {
        QTest::addColumn<quint32>("level");
        QTest::addColumn<int>("volume");
        // The sum of two full channels is 0x1FFFE, which needs 17 bits; shifted right by 9 it
        // gives 255. Adding in 16 bits would lose the top bit.
        QTest::newRow("both full") << quint32(0xFFFFFFFF) << 255;
        // 65535 >> 9 is 127, as the mean is cut and not rounded. This row and the next one
        // together show that both halves of the double word count.
        QTest::newRow("left only") << quint32(0x0000FFFF) << 127;
        QTest::newRow("right only") << quint32(0xFFFF0000) << 127;
        QTest::newRow("both half") << quint32(0x80008000) << 128;
        QTest::newRow("uneven") << quint32(0x40001000) << 40; // (0x1000 + 0x4000) >> 9
        QTest::newRow("silent") << quint32(0) << 0;
    }
    void meanOfTheTwoChannels()
    {
        QFETCH(quint32, level);
        auto fake = oneOfEach();
        fake->wave().level = level;
        TVolumeControl control(*fake);
        QTEST(control.WaveVolume(), "volume");
    }

    void firstVolumeCapableDevice()
    {
        FakeDevices fake;
        fake.devices[VolumeKind::WaveOut] = {{false, 0, 0}, {true, 0, 0}, {true, 0, 0}};
        // A kind whose devices all lack volume support must end up like a kind with no devices at
        // all: both give the id -1.
        fake.devices[VolumeKind::MidiOut] = {{false, 0, 0}};
        TVolumeControl control(fake);
        QCOMPARE(control.deviceId(TVolumeControl::kWave), 1);
        QCOMPARE(control.deviceId(TVolumeControl::kMidi), -1);
        QCOMPARE(control.deviceId(TVolumeControl::kCD), -1);
        control.setWaveVolume(77);
        QCOMPARE(fake.wave(0).writes, 0);
        QCOMPARE(fake.wave(1).writes, 1);
        QCOMPARE(fake.wave(2).writes, 0);
        // No device: reads 0, ignores writes.
        fake.devices[VolumeKind::MidiOut][0].level = 0xFFFFFFFF;
        // The MIDI device now holds a full level, so a read that reached it in spite of the id -1
        // would give 255.
        QCOMPARE(control.MidiVolume(), 0);
        control.setMidiVolume(100);
        control.setCDVolume(100);
        // The one write is the wave volume of 77; those for MIDI and CD were dropped without
        // falling back to some other device.
        QCOMPARE(fake.totalWrites(), 1);
    }

    void readerOutputs()
    {
        TVolumeControl control;
        configureVolumeControl1(&control);
        QCOMPARE(control.objectName(), QStringLiteral("VolumeControl1"));
        // Starts at the wave volume's defined level; the desktop's mixer is not read.
        QCOMPARE(control.WaveVolume(), WaveVolume::kInitial);
        for (int v = 0; v <= 255; ++v) {
            control.setWaveVolume(v);
            QCOMPARE(control.WaveVolume(), v);
            QCOMPARE(WaveVolume::instance().volume(), v);
        }
        // No CD-audio or MIDI device here: they read 0 and leave the wave level alone.
        control.setWaveVolume(90);
        control.setCDVolume(200);
        control.setMidiVolume(200);
        QCOMPARE(control.CDVolume(), 0);
        QCOMPARE(control.MidiVolume(), 0);
        QCOMPARE(WaveVolume::instance().volume(), 90);
        // A player that sets the shared level is seen by the control.
        WaveVolume::instance().setVolume(33);
        QCOMPARE(control.WaveVolume(), 33);
    }

    void trackBars_data()
    {
        QTest::addColumn<bool>("scroll");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<bool>("rtl");
        for (bool scroll : {false, true})
            for (bool vertical : {false, true})
                for (bool inverted : {false, true})
                    for (bool rtl : {false, true}) {
                        // The layout direction turns only horizontal bars round, so four of the
                        // sixteen combinations would repeat others. Twelve rows remain.
                        if (vertical && rtl)
                            continue;
                        QTest::addRow("%s %s%s%s", scroll ? "scroll bar" : "slider",
                                      vertical ? "vertical" : "horizontal",
                                      inverted ? ", inverted" : "", rtl ? ", right to left" : "")
                            << scroll << vertical << inverted << rtl;
                    }
    }
    void trackBars()
    {
        QFETCH(bool, scroll);
        QFETCH(bool, vertical);
        QFETCH(bool, inverted);
        QFETCH(bool, rtl);
        auto fake = oneOfEach();
        TVolumeControl control(*fake);
        auto bar = makeBar(scroll, vertical ? Qt::Vertical : Qt::Horizontal, inverted, rtl);
        // The volume is set before the bar is bound, so the handle position checked below is the
        // one that binding itself gives.
        control.setWaveVolume(200);
        control.setWaveTrackBar(bar.get());
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 255);
        // The end drawn at the top (vertical) or on the right (horizontal).
        const int loud = loudness(bar.get(), 255) > loudness(bar.get(), 0) ? 255 : 0;
        // On a bar that draws its low values at the loud end, loud is 0 and the quiet end is 255.
        // Volume 200 then has to appear there as the value 55.
        const double quietAt = loudness(bar.get(), 255 - loud);
        const double loudAt = loudness(bar.get(), loud);
        QVERIFY(loudAt > quietAt);
        // Volume 200 puts the handle 200/255 of the way from the quiet end.
        const double fraction = (loudness(bar.get(), bar->value()) - quietAt) / (loudAt - quietAt);
        // The margin of 0.02 is about five steps, enough for rounding to pixels. A bar turned the
        // wrong way would give about 0.22 instead of 0.78.
        QVERIFY2(qAbs(fraction - 200.0 / 255.0) < 0.02, qPrintable(QString::number(fraction)));

        // The user moves the bar to its top or right end: full volume; the other end: 0.
        bar->setValue(loud);
        QCOMPARE(control.WaveVolume(), 255);
        bar->setValue(255 - loud);
        QCOMPARE(control.WaveVolume(), 0);
    }

    void bindingDoesNotWriteTheVolume()
    {
        auto fake = oneOfEach();
        TVolumeControl control(*fake);
        control.setWaveVolume(100);
        const int before = fake->totalWrites();
        QSlider bar(Qt::Horizontal);
        bar.setRange(0, 1000);
        bar.setValue(900); // narrowing the range clamps this
        // Going from 0..1000 to 0..255 makes Qt move the value from 900 to 255 and signal it. If
        // that signal reached the device, the volume would jump from 100 to full.
        control.setWaveTrackBar(&bar);
        QCOMPARE(bar.value(), 100);
        control.UpdateTrackBars();
        QCOMPARE(fake->totalWrites(), before);
        QCOMPARE(control.WaveVolume(), 100);
    }

    void pollsNeverStackConnections()
    {
        auto fake = oneOfEach();
        TVolumeControl control(*fake);
        QSlider bar(Qt::Horizontal);
        control.setWaveTrackBar(&bar);
        // If each update connected the bar again, the binding and five polls would add up to six
        // connections, and one move would write six times.
        for (int i = 0; i < 5; ++i)
            control.UpdateTrackBars();
        const int before = fake->totalWrites();
        bar.setValue(42);
        QCOMPARE(fake->totalWrites(), before + 1);
        QCOMPARE(control.WaveVolume(), 42);
    }

    void eachBarSetsItsOwnDevice()
    {
        auto fake = oneOfEach();
        TVolumeControl control(*fake);
        QSlider cd(Qt::Horizontal), wave(Qt::Horizontal), midi(Qt::Vertical);
        control.setCDTrackBar(&cd);
        control.setWaveTrackBar(&wave);
        control.setMidiTrackBar(&midi);
        // Three different values, so that a bar wired to another bar's device shows up in the
        // comparisons.
        cd.setValue(10);
        wave.setValue(20);
        midi.setValue(30);
        QCOMPARE(control.CDVolume(), 10);
        QCOMPARE(control.WaveVolume(), 20);
        QCOMPARE(control.MidiVolume(), 30);
    }

    void removedBarIsSkipped()
    {
        auto fake = oneOfEach();
        TVolumeControl control(*fake);
        auto removed = std::make_unique<QSlider>(Qt::Horizontal);
        QSlider kept(Qt::Horizontal);
        control.setWaveTrackBar(removed.get());
        control.setCDTrackBar(&kept);
        removed.reset();
        QCOMPARE(control.WaveTrackBar(), nullptr);
        // (0x4000 + 0x4000) >> 9 is 64, the value the remaining bar must take. It shows that the
        // update goes on past the empty place.
        fake->devices[VolumeKind::Auxiliary][0].level = 0x40004000;
        control.UpdateTrackBars(); // must not touch the freed bar
        QCOMPARE(kept.value(), 64);
        // A new bar can take the free place.
        QSlider next(Qt::Horizontal);
        control.setWaveTrackBar(&next);
        QCOMPARE(control.WaveTrackBar(), &next);
    }

    void replacedBarNoLongerSetsTheVolume()
    {
        auto fake = oneOfEach();
        TVolumeControl control(*fake);
        QSlider first(Qt::Horizontal), second(Qt::Horizontal);
        control.setWaveTrackBar(&first);
        control.setWaveTrackBar(&second);
        const int before = fake->totalWrites();
        // The bar stood at 0, so 5 is a real change and sends valueChanged. An unchanged value
        // would send nothing and prove nothing.
        first.setValue(5);
        QCOMPARE(fake->totalWrites(), before);
        second.setValue(6);
        QCOMPARE(control.WaveVolume(), 6);
        control.setWaveTrackBar(nullptr);
        second.setValue(7);
        QCOMPARE(control.WaveVolume(), 6);
    }

    void destructionReleasesTheBars()
    {
        auto fake = oneOfEach();
        QSlider bar(Qt::Horizontal);
        int otherHandler = 0;
        // A second listener on the same signal. If the control cleared all connections of the bar
        // instead of its own, this counter would stay at 0.
        connect(&bar, &QSlider::valueChanged, this, [&] { ++otherHandler; });
        {
            TVolumeControl control(*fake);
            control.setWaveTrackBar(&bar);
        }
        const int before = fake->totalWrites();
        bar.setValue(99);
        QCOMPARE(fake->totalWrites(), before);
        // Handlers that others connected stay.
        QVERIFY(otherHandler > 0);
    }

    void pollingFollowsTheDevice()
    {
        auto fake = oneOfEach();
        TVolumeControl control(*fake);
        auto *timer = control.findChild<QTimer *>();
        QVERIFY(timer);
        QVERIFY(timer->isActive()); // from creation, bars or not
        QCOMPARE(control.Interval(), 500);
        QCOMPARE(timer->interval(), 500);
        QSlider bar(Qt::Horizontal);
        control.setWaveTrackBar(&bar);
        // Shortens the wait from half a second per poll; the 30 seconds below are only an upper
        // limit for a busy machine.
        control.setInterval(5);
        // Changed behind the control's back, with no signal: only a poll can see it.
        fake->wave().level = 0x20002000;
        QTRY_COMPARE_WITH_TIMEOUT(bar.value(), 32, 30000);
        // An interval of 0 has to stop the timer. A running QTimer with interval 0 would fire on
        // each pass of the event loop.
        control.setInterval(0);
        QVERIFY(!timer->isActive());
    }

    void readerLevelChangesShowAtOnce()
    {
        TVolumeControl control;
        QSlider bar(Qt::Vertical);
        control.setWaveTrackBar(&bar);
        // The event loop does not run between this call and the comparison, so the change must
        // reach the bar by a direct call.
        WaveVolume::instance().setVolume(12);
        QCOMPARE(bar.value(), 12); // no poll needed
    }

    void barInTheUsersHandIsNotMoved()
    {
        auto fake = oneOfEach();
        TVolumeControl control(*fake);
        QSlider bar(Qt::Horizontal);
        // Without tracking, a held slider changes its position but not its value, so nothing
        // reaches the control until the release.
        bar.setTracking(false);
        control.setWaveTrackBar(&bar);
        bar.setSliderDown(true);
        bar.setSliderPosition(180);
        // This level reads as 16. A poll that ignored the held handle would pull it from 180 to
        // 16.
        fake->wave().level = 0x10001000;
        control.UpdateTrackBars();
        QCOMPARE(bar.sliderPosition(), 180);
        bar.setSliderDown(false); // released: the value is taken
        QCOMPARE(control.WaveVolume(), 180);
    }
};

VD_TEST_MAIN(TestVolumeControl)
#include "tst_volume_control.moc"
