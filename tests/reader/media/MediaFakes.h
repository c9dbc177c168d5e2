/*
 * Doubles for what surrounds playback, keeping their state in public members: a test sets what
 * playback will read, runs a command and then checks what changed. Setters write the member that
 * the matching getter returns, while calls without a result raise a counter or append to a list.
 * The device changes its mode inside the call and emits no signal of its own, so a test that needs
 * a length or position to arrive emits that signal itself.
 */
#pragma once

// What playback works with, recorded: the page and navigation, the template's tracks
// and the clock. The clock is a real playback clock, so a test sees it count.

#include "controls/clock/TLumoCTimer.h"
#include "reader/media/MediaControls.h"
#include "reader/media/MediaDevice.h"

#include <QStringList>
#include <vector>

class RecordedPage : public vd::reader::media::MediaPage
{
public:
    // With 2 the play, pause and stop commands act on the narration; tests set 5 for a file page.
    // It has 64 bits because one test fills the upper half, which must not count.
    qint64 nodeType = 2;
    bool stopped = false;
    bool moveMedia = false;
    bool stretch = false;
    // The zoom is the fraction zn/zd: 3/1 shows a 160 x 120 film at 480 x 360.
    int zn = 1, zd = 1;
    QString background;
    int scrolls = 0;
    int nextPages = 0;
    QSize panel{400, 300};
    bool panelVisible = false;
    int zoomDisabled = 0;
    QStringList errors;

    qint64 currentNodeType() const override { return nodeType; }
    bool autoStopped() const override { return stopped; }
    void setAutoStopped(bool s) override { stopped = s; }
    bool autoMoveMedia() const override { return moveMedia; }
    bool stretchVideo() const override { return stretch; }
    int zoomNumerator() const override { return zn; }
    int zoomDenominator() const override { return zd; }
    QString backgroundNarration() const override { return background; }
    void scrollDescriptionLine() override { ++scrolls; }
    void nextPage() override { ++nextPages; }
    QSize mediaPanelSize() const override { return panel; }
    void setMediaPanelVisible(bool v) override { panelVisible = v; }
    void disableZoomCommands() override { ++zoomDisabled; }
    void showError(const QString &text) override { errors << text; }
};

// A track whose pictures stand at plain rectangles on a screen whose origin is the
// window's; `present` false is a template without this track.
class RecordedTrack : public vd::reader::media::MediaTrack
{
public:
    bool thumbPresent = true, barPresent = true;
    vd::reader::media::TrackHome h;
    QRect thumb, bar;
    bool enabled = false;
    int fronts = 0;
    int touchedWhileAbsent = 0;

    bool hasThumb() const override { return thumbPresent; }
    bool hasBar() const override { return barPresent; }
    vd::reader::media::TrackHome home() const override { return h; }
    // The comma operator records the call first and then returns the stored rectangle, even for an
    // absent thumb.
    QRect thumbRect() const override { return note(thumbPresent), thumb; }
    void moveThumb(QPoint p) override
    {
        note(thumbPresent);
        thumb.moveTopLeft(p);
    }
    QRect barRect() const override { return note(barPresent), bar; }
    void moveBar(QPoint p) override
    {
        note(barPresent);
        bar.moveTopLeft(p);
    }
    void setEnabled(bool e) override { enabled = e; }
    void bringToFront() override { ++fronts; }
    QPoint mapToBar(QPoint global) const override
    {
        note(barPresent);
        return global - bar.topLeft();
    }

private:
    // The rectangle getters are const, so the counter is raised through a cast. That is defined
    // only while the track itself is not declared const.
    void note(bool present) const
    {
        if (!present)
            ++const_cast<RecordedTrack *>(this)->touchedWhileAbsent;
    }
};

class RecordedClock : public vd::reader::media::MediaClock
{
public:
    vd::controls::TLumoCTimer timer;
    QString total = QStringLiteral("00:00:00");
    int resets = 0;
    std::vector<int> elapsedSet;

    void Start() override { timer.Start(); }
    void Stop() override { timer.Stop(); }
    // Counted because a restart can leave the elapsed time at 0 both before and after.
    void Reset() override
    {
        ++resets;
        timer.Reset();
    }
    void SetElapsed(int seconds) override
    {
        elapsedSet.push_back(seconds);
        timer.SetElapsed(seconds);
    }
    void setTotalTime(const QString &text) override { total = text; }
    bool running() const { return timer.Running(); }
};

// A player that answers at once with what the test sets, and records the seeks.
class ScriptedDevice : public vd::reader::media::MediaDevice
{
public:
    using M = vd::reader::media::MediaMode;
    M mode = M::NotReady;
    qint64 length = 0, position = 0;
    std::vector<qint64> seeks;
    int plays = 0, pauses = 0, closes = 0, opens = 0;
    QSize size;
    QRect rect;

    // Goes straight to Stopped, without passing through M::Open; a test of a loading file sets
    // that mode by hand.
    bool Open() override
    {
        ++opens;
        mode = M::Stopped;
        return true;
    }
    void Close() override
    {
        ++closes;
        mode = M::NotReady;
    }
    // The call is counted even with nothing open, but the mode then stays NotReady.
    void Play() override
    {
        ++plays;
        if (mode != M::NotReady)
            mode = M::Playing;
    }
    void Stop() override
    {
        if (mode != M::NotReady)
            mode = M::Stopped;
    }
    // A toggle: Playing becomes Paused and a second call plays again. Other modes are only
    // counted.
    void Pause() override
    {
        ++pauses;
        if (mode == M::Playing)
            mode = M::Paused;
        else if (mode == M::Paused)
            mode = M::Playing;
    }
    void Resume() override
    {
        if (mode == M::Paused)
            mode = M::Playing;
    }
    // The value is stored as given, not limited to the length, so a seek out of range shows up in
    // the list.
    void setPosition(qint64 ms) override
    {
        seeks.push_back(ms);
        position = ms;
    }
    qint64 Position() const override { return position; }
    qint64 Length() const override { return length; }
    M Mode() const override { return mode; }
    QSize videoSize() const override { return size; }
    QRect DisplayRect() const override { return rect; }
    void setDisplayRect(const QRect &r) override { rect = r; }
};
