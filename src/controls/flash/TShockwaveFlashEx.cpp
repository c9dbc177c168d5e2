#include "controls/flash/TShockwaveFlashEx.h"

#include "controls/flash/MovieVolume.h"
#include "platform/web/MoviePlayer.h"

#include <QChildEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace vd::flash {

namespace {

// Ruffle's names for the scale modes of the Flash control.
QString ruffleScale(const QString &mode)
{
    const QString m = mode.trimmed().toLower();
    if (m == u"exactfit")
        return QStringLiteral("exactFit");
    if (m == u"noborder")
        return QStringLiteral("noBorder");
    if (m == u"noscale")
        return QStringLiteral("noScale");
    return QStringLiteral("showAll");
}

// +1 for the keys that move the focus to the next control (Tab, Ctrl+Tab), -1 for those that
// move it back (Shift+Tab, Ctrl+Shift+Tab), 0 for any other key.
int tabStep(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers mods =
        key.modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier);
    if (key.key() == Qt::Key_Backtab && (mods & ~Qt::ShiftModifier) == Qt::NoModifier)
        return -1;
    if (key.key() != Qt::Key_Tab)
        return 0;
    if (mods == Qt::NoModifier)
        return 1;
    return mods == Qt::ShiftModifier ? -1 : 0;
}

QString canonicalScale(const QString &mode)
{
    const QString m = ruffleScale(mode);
    return m.left(1).toUpper() + m.mid(1);
}

} // namespace

TShockwaveFlashEx::TShockwaveFlashEx(QWidget *parent)
    : QWidget(parent), m_volume(MovieVolume::instance()->level())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(MovieVolume::instance(), &MovieVolume::levelChanged, this,
            &TShockwaveFlashEx::setVolume);
}

TShockwaveFlashEx::~TShockwaveFlashEx() = default;

void TShockwaveFlashEx::ensurePlayer()
{
    if (m_player)
        return;
    m_player = new web::MoviePlayer(this);
    layout()->addWidget(m_player);
    watch(m_player);
    connect(m_player, &web::MoviePlayer::fsCommand, this,
            [this](const QString &c, const QString &a) { emit OnFSCommand(this, c, a); });
    connect(m_player, &web::MoviePlayer::movieOpened, this, &TShockwaveFlashEx::movieOpened);
    connect(m_player, &web::MoviePlayer::movieLoaded, this, &TShockwaveFlashEx::movieLoaded);
    connect(m_player, &web::MoviePlayer::movieFailed, this, [this](const QString &why) {
        m_loaded = false;
        m_playing = false;
        emit movieFailed(why);
    });
}

// The engine puts its input widget inside the view when the page first renders, and may
// replace it later: every widget that appears below the view is watched.
void TShockwaveFlashEx::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->children()) {
        if (child->isWidgetType())
            watch(child);
    }
}

bool TShockwaveFlashEx::setMovie(const QString &path)
{
    if (path.trimmed().isEmpty()) {
        m_movie.clear();
        m_loadScheduled = false;
        m_loaded = false;
        m_playing = false;
        if (m_player)
            m_player->unloadMovie();
        return true;
    }
    QString why;
    if (!web::MoviePlayer::checkMovie(path, &why)) {
        m_movie.clear();
        m_loadScheduled = false;
        m_loaded = false;
        m_playing = false;
        if (m_player)
            m_player->unloadMovie();
        emit movieFailed(why);
        return false;
    }
    m_movie = QFileInfo(path).absoluteFilePath();
    m_playing = true; // a movie starts playing when it is set
    m_loaded = false;
    scheduleLoad();
    return true;
}

bool TShockwaveFlashEx::loadMovie(int layer, const QString &path)
{
    if (layer != 0)
        return false;
    return setMovie(path);
}

bool TShockwaveFlashEx::hasMovie() const
{
    return !m_movie.isEmpty();
}

// Settings made right after the movie (loop, scale, menu, …) go with it in one load.
void TShockwaveFlashEx::scheduleLoad()
{
    if (m_loadScheduled || m_movie.isEmpty())
        return;
    m_loadScheduled = true;
    QMetaObject::invokeMethod(this, &TShockwaveFlashEx::loadNow, Qt::QueuedConnection);
}

// A window that has been shown but not yet exposed paints its first frame before its
// movies set up their players: a player's page takes much longer to come up than that
// frame, so nothing the user sees starts later, while the window appears sooner.
bool TShockwaveFlashEx::waitForFirstFrame()
{
    QWidget *top = window();
    QWindow *handle = top->windowHandle();
    if (!top->isVisible() || top->isMinimized() || !handle || handle->isExposed())
        return false;
    if (m_waitingFor != handle) {
        if (m_waitingFor)
            m_waitingFor->removeEventFilter(this);
        m_waitingFor = handle;
        handle->installEventFilter(this);
    }
    return true;
}

void TShockwaveFlashEx::loadNow()
{
    if (!m_loadScheduled)
        return;
    if (m_movie.isEmpty()) {
        m_loadScheduled = false;
        return;
    }
    if (waitForFirstFrame())
        return; // the window's exposure schedules the load again
    m_loadScheduled = false;
    ensurePlayer();
    web::MovieOptions o;
    o.scale = ruffleScale(m_scale);
    o.menu = m_menu;
    o.transparent = m_transparent;
    o.stopAtEnd = !m_loop;
    o.playing = m_playing;
    o.zoom = m_zoom;
    o.volume = m_volume / 255.0;
    QString why;
    m_loaded = m_player->loadMovie(m_movie, o, &why);
    if (!m_loaded) {
        m_playing = false;
        emit movieFailed(why);
    }
}

void TShockwaveFlashEx::play()
{
    if (m_movie.isEmpty())
        return;
    m_playing = true;
    if (m_loaded && !m_loadScheduled)
        m_player->play();
}

void TShockwaveFlashEx::stop()
{
    if (m_movie.isEmpty())
        return;
    m_playing = false;
    if (m_loaded && !m_loadScheduled)
        m_player->stop();
}

void TShockwaveFlashEx::zoom(int n)
{
    m_zoom = n >= 1 ? n : 1;
    if (m_player)
        m_player->setZoom(m_zoom);
}

void TShockwaveFlashEx::setLoop(bool on)
{
    if (on == m_loop)
        return;
    m_loop = on;
    if (m_loaded) // the loop switch is part of the served movie: load it again
        scheduleLoad();
}

void TShockwaveFlashEx::setMenu(bool on)
{
    m_menu = on;
    if (m_player)
        m_player->setMenu(on);
}

void TShockwaveFlashEx::setScale(const QString &mode)
{
    const QString s = canonicalScale(mode);
    if (s == m_scale)
        return;
    m_scale = s;
    if (m_loaded)
        scheduleLoad();
}

void TShockwaveFlashEx::setTransparent(bool on)
{
    if (on == m_transparent)
        return;
    m_transparent = on;
    if (m_loaded)
        scheduleLoad();
}

void TShockwaveFlashEx::setVolume(int level)
{
    m_volume = std::clamp(level, 0, 255);
    if (m_player)
        m_player->setVolume(m_volume / 255.0);
}

bool TShockwaveFlashEx::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Leave:
        m_press.reset();
        break;
    case QEvent::EnabledChange:
        if (!isEnabled())
            m_press.reset();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TShockwaveFlashEx::eventFilter(QObject *watched, QEvent *event)
{
    if (m_waitingFor && watched == m_waitingFor) {
        if (event->type() == QEvent::Expose && m_waitingFor->isExposed()) {
            // Queued: the load runs once this exposure has painted the window.
            m_waitingFor->removeEventFilter(this);
            m_waitingFor.clear();
            QMetaObject::invokeMethod(this, &TShockwaveFlashEx::loadNow, Qt::QueuedConnection);
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (auto *child = static_cast<QChildEvent *>(event)->child(); child->isWidgetType())
            watch(child);
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
        if (watched->isWidgetType())
            return handleMouse(static_cast<QWidget *>(watched), event);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (!isEnabled())
            return true;
        if (const int step = tabStep(*static_cast<QKeyEvent *>(event)); step != 0) {
            // A movie is one stop of the window's Tab order: the player would keep Tab for
            // its own buttons (which the arrow keys and Space still reach) and never let go.
            if (event->type() == QEvent::KeyPress)
                focusNextPrevChild(step > 0);
            return true;
        }
        break;
    case QEvent::Wheel:
        if (!isEnabled())
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TShockwaveFlashEx::handleMouse(QWidget *target, QEvent *event)
{
    if (!isEnabled())
        return true; // a disabled control takes no input
    if (event->type() == QEvent::Leave) {
        m_press.handle(MouseMessage::Leave, m_popupMenu, m_menu, m_lockMouseClick);
        return false;
    }
    auto *me = static_cast<QMouseEvent *>(event);
    const QPoint pos = target->mapTo(this, me->position().toPoint());
    const bool inside = rect().contains(pos);
    MouseMessage message = MouseMessage::Other;
    switch (event->type()) {
    case QEvent::MouseMove:
        // The engine keeps the mouse while a button is down; a drag off the control is the
        // pointer leaving it.
        message = inside ? MouseMessage::Move
                         : (m_press.pressed() ? MouseMessage::Leave : MouseMessage::Other);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (me->button() == Qt::LeftButton)
            message = MouseMessage::LeftDown;
        else if (me->button() == Qt::RightButton)
            message = MouseMessage::RightDown;
        break;
    case QEvent::MouseButtonRelease:
        if (!inside) {
            // Released elsewhere: for the control that is the pointer having left.
            m_press.handle(MouseMessage::Leave, m_popupMenu, m_menu, m_lockMouseClick);
            return m_lockMouseClick;
        }
        if (me->button() == Qt::LeftButton)
            message = MouseMessage::LeftUp;
        else if (me->button() == Qt::RightButton)
            message = MouseMessage::RightUp;
        break;
    default:
        break;
    }
    const MouseOutcome outcome = m_press.handle(message, m_popupMenu, m_menu, m_lockMouseClick);
    raise(outcome, pos);
    return !outcome.passToMovie;
}

void TShockwaveFlashEx::raise(const MouseOutcome &o, QPoint pos)
{
    // Handlers may delete or disable the control; stop raising once it is gone.
    QPointer<TShockwaveFlashEx> self(this);
    if (o.raiseMove)
        emit OnMouseMove(this, {}, pos.x(), pos.y());
    if (o.raiseDown && self)
        emit OnMouseDown(this, Qt::LeftButton, {}, pos.x(), pos.y());
    if (o.raiseUp && self)
        emit OnMouseUp(this, Qt::LeftButton, {}, pos.x(), pos.y());
    if (o.raiseClick && self)
        emit OnClick(this);
    if (o.openPopup && self && m_popupMenu)
        m_popupMenu->popup(mapToGlobal(pos));
}

} // namespace vd::flash
