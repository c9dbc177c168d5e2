#pragma once

// A small writer of SWF movies for tests, benchmarks and the demo library: a stage with a
// background colour, solid shapes, buttons, several frames, and frame or button actions
// (FSCommand, stop, play, go to a frame). Movies are ActionScript 1/2 (AVM1), which is all
// the reader's movies need. Coordinates are pixels; the file stores twips (1/20 pixel).

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

namespace vd::swf {

// A list of AVM1 actions, run in order when a frame is reached or a button event happens.
class Actions
{
public:
    // fscommand(command, argument): Flash sends it as getURL("FSCommand:" + command, argument).
    Actions &fsCommand(const QString &command, const QString &argument = {});
    Actions &getUrl(const QString &url, const QString &target = {});
    Actions &stop();
    Actions &play();
    Actions &gotoFrame(int zeroBasedFrame);
    Actions &nextFrame();

    bool isEmpty() const { return m_bytes.isEmpty(); }
    // The action records, without the closing ActionEndFlag.
    const QByteArray &records() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

struct Placement
{
    QPointF offset;    // translation in pixels
    qreal scale = 1.0; // uniform scale about the shape's own origin
    qreal opacity = 1.0;
};

struct ButtonAction
{
    enum Event { Release, Press, RollOver, RollOut, KeyPress };
    Event event = Release;
    int key = 0; // for KeyPress: the ASCII code of the key
    Actions actions;
};

class MovieWriter
{
public:
    // An invalid background is white; Qt::transparent (alpha 0) writes no background colour.
    explicit MovieWriter(QSize stage = {550, 400}, qreal frameRate = 12.0,
                         QColor background = Qt::white, int version = 8);

    // Characters; each returns its character id for place().
    int defineRect(const QRectF &rect, const QColor &fill, const QColor &line = {},
                   qreal lineWidth = 0);
    int defineEllipse(const QRectF &bounds, const QColor &fill);
    int definePolygon(const QList<QPointF> &points, const QColor &fill);
    // Text drawn as filled outlines (the player needs no font): `text` wrapped to the
    // width of `box` and centred in it, right to left where the text is, in an installed
    // face with the letters it needs at `pixelSize`. Needs a QGuiApplication.
    int defineText(const QString &text, const QRectF &box, const QColor &fill, qreal pixelSize);
    // A button showing `up` (and `over`/`down` when given, else `up`), hit-tested on `up`.
    int defineButton(int up, const QList<ButtonAction> &actions, int over = 0, int down = 0);

    // Display list of the current frame.
    void place(int character, int depth, const Placement &placement = {});
    void move(int depth, const Placement &placement);
    void remove(int depth);
    void doAction(const Actions &actions);
    // Closes the current frame.
    void showFrame();
    // Appends `frames` frames moving the object at `depth` from `from` to `to` (inclusive).
    void tween(int depth, const Placement &from, const Placement &to, int frames);

    int frameCount() const { return m_frames; }
    QSize stage() const { return m_stage; }

    // The whole file. An open frame (content after the last showFrame) is closed first.
    // compressed: zlib body ("CWS"), as most published movies are.
    QByteArray finish(bool compressed = false) const;
    bool save(const QString &path, bool compressed = false, QString *error = nullptr) const;

private:
    void tag(int code, const QByteArray &body);
    int nextId() { return m_nextId++; }

    QSize m_stage;
    qreal m_frameRate;
    QColor m_background;
    int m_version;
    QByteArray m_tags;
    int m_frames = 0;
    bool m_openFrame = false;
    int m_nextId = 1;
};

// Ready-made movies.

// A movie of `frames` frames (at least 1) showing a coloured square, that sends
// fscommand(command, argument) on its last frame and stops there. With command "QUIT" this
// is the logo movie that holds the main window until it ends.
QByteArray commandAfterFrames(int frames, const QString &command = QStringLiteral("QUIT"),
                              const QString &argument = {}, QSize stage = {320, 240},
                              qreal frameRate = 24.0);

// Parses a movie description (see samples/movies/README.md) into a movie. On an error returns
// an empty array and sets *error to "line N: what is wrong".
QByteArray compileDescription(const QString &text, QString *error);

} // namespace vd::swf
