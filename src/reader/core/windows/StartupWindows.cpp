/*
 * Puts up the frameless windows seen while the reader starts, sizes them from stored settings and
 * takes them down again. The main window calls in through the hooks that attachStartupWindows
 * installs, and StartupWindows answers by creating, reusing or dismissing a logo and a loading
 * window. The loading window's one-second timer also ends the logo, by a signal connected to
 * freeLogo. Both windows are created without a parent, so they go away through dismiss, and the
 * cleared pointers make the next request build new ones. The wait window for long operations is
 * separate: it belongs to the main window and borrows the tree's colours.
 */
#include "reader/core/windows/StartupWindows.h"

#include "controls/flash/TShockwaveFlashEx.h"
#include "platform/ui/Extents.h"
#include "reader/core/Messages.h"
#include "reader/core/TfrmTree.h"

#include "controls/tree/TLumoTreeView.h"
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace vd::reader {

namespace {
// Works from the widget's present size, so callers resize first. On an available area of 1920 x
// 1040 at the origin, a 400 x 300 window goes to (959 - 200, 519 - 150) = (759, 369). Without a
// screen the window stays where it is.
void centreOnDesktop(QWidget *w)
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

// A splash window (and its movie) holds pixels for all of its area: a size the data
// declares is kept within one picture's budget of the screen.
QSize withinScreenBudget(QSize declared, const QWidget *w)
{
    // With no screen at all the budget is asked for with an invalid QSize, so the call still goes
    // through.
    const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return ui::withinPixelBudget(declared,
                                 ui::picturePixelBudget(screen ? screen->size() : QSize()));
}

Qt::WindowFlags splashFlags()
{
    return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}
} // namespace

// ---- TfrmLogo -----------------------------------------------------------------------

TfrmLogo::TfrmLogo(TfrmTree &owner) : QWidget(nullptr, splashFlags()), m_owner(owner)
{
    setObjectName(QStringLiteral("frmLogo"));
    // Closing the logo merely hides it; deletion is left to dismiss, so m_logo does not lose its
    // window to a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    ShockwaveFlash1 = new flash::TShockwaveFlashEx(this);
    ShockwaveFlash1->setObjectName(QStringLiteral("ShockwaveFlash1"));
    connect(ShockwaveFlash1, &flash::TShockwaveFlashEx::OnFSCommand, this,
            &TfrmLogo::ShockwaveFlash1FSCommand);
}

// Hands on the command alone, dropping sender and arguments; the main window decides whether it
// ends the logo.
void TfrmLogo::ShockwaveFlash1FSCommand(QObject *, const QString &command, const QString &)
{
    m_owner.LogoFSCommand(command);
}

void TfrmLogo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ShockwaveFlash1->setGeometry(0, 0, width(), height());
}

// ---- TFrmProgressLoad ---------------------------------------------------------------

TFrmProgressLoad::TFrmProgressLoad(TfrmTree &owner)
    : QWidget(nullptr, splashFlags()), m_owner(owner)
{
    setObjectName(QStringLiteral("FrmProgressLoad"));
    ShockwaveFlash1 = new flash::TShockwaveFlashEx(this);
    ShockwaveFlash1->setObjectName(QStringLiteral("ShockwaveFlash1"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One shot per start: FormShow starts the timer, and a second later Timer1Timer announces that
    // the logo can go.
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFrmProgressLoad::Timer1Timer);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    // The size kept when the database gives none. The resize comes last because resizeEvent uses
    // both the movie and the bar.
    resize(400, 240);
}

void TFrmProgressLoad::setImportProgress(qint64 done, qint64 total)
{
    // The bar counts in thousandths, so row counts beyond int's range still fit.
    ProgressBar1->setRange(0, 1000);
    // 250 of 2000 rows gives 125 of 1000. More rows done than the total stops at 1000, and a total
    // of zero shows an empty bar instead of dividing by zero.
    ProgressBar1->setValue(total > 0 ? int(std::clamp<qint64>(done * 1000 / total, 0, 1000)) : 0);
    ProgressBar1->show();
    // The movie fills the whole window, so the bar has to be on top of it to be seen.
    ProgressBar1->raise();
}

void TFrmProgressLoad::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the window is hidden and shown; the flag keeps the query,
    // the movie and the timer to the first one.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Looks up the loading movie of the active interface, fits the window to its declared size and
// plays it. Each way of failing leaves a window without a movie and lets the start-up go on.
void TFrmProgressLoad::FormShow()
{
    // Started before any early return, so the logo is released even when there is no database, row
    // or movie.
    Timer1->start();
    // During a first import the window can be shown before the connection is open; it then serves
    // as a plain background for the progress bar.
    if (!m_owner.state().ADOConnection1.isOpen()) {
        ShockwaveFlash1->hide();
        return;
    }
    try {
        db::Statement row = m_owner.state().ADOConnection1.prepare(QStringLiteral(
            "SELECT InterfaceCod,[Row],FilePath,stretch,AutoSize,AnchorTop,AnchorLeft,"
            "AnchorBottom,AnchorRight,[width],[Height],[Left],[Top],kind,Transparent,"
            "CommandIndex,CommandIndexState,BackOrForward,Hint FROM interface "
            "Where WaitSwfFlag=1 and kind=2 And InterfaceCod=?1"));
        row.bind(1, m_owner.state().ActiveInterfaceCod);
        if (!row.next())
            return;
        const QSize declared(ui::clampExtent(row.integer(u"width")),
                             ui::clampExtent(row.integer(u"Height")));
        // A width or height of zero makes the size empty, and the window keeps its 400 x 240 and
        // its place.
        if (!declared.isEmpty()) {
            resize(withinScreenBudget(declared, this));
            // Centred again because the resize changed the size that the first centring used.
            centreOnDesktop(this);
        }
        // The resolved path is left in the shared reader state, replacing the earlier value even
        // when no file was found.
        m_owner.state().MediaPath =
            m_owner.state().Files.FileExistsOnData(row.rawText(u"FilePath"));
        if (!m_owner.state().MediaPath.isEmpty() &&
            ShockwaveFlash1->setMovie(m_owner.state().MediaPath))
            ShockwaveFlash1->play();
        else
            ShockwaveFlash1->hide();
    } catch (const db::DbError &error) {
        // A loading movie is decoration: without its row the window stays empty.
        qWarning("loading movie: %s", qPrintable(error.message()));
        ShockwaveFlash1->hide();
    }
}

void TFrmProgressLoad::Timer1Timer()
{
    Timer1->stop();
    Q_EMIT logoNoLongerNeeded();
}

void TFrmProgressLoad::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ShockwaveFlash1->setGeometry(0, 0, width(), height());
    // Keeps a 16-pixel margin at the sides and below: at 400 x 240 the bar is 368 wide and runs
    // from y = 208 to 224.
    ProgressBar1->setGeometry(16, height() - 32, width() - 32, 16);
}

// ---- TfrmProgress -------------------------------------------------------------------

TfrmProgress::TfrmProgress(TfrmTree &owner)
    : QWidget(&owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_owner(owner)
{
    setObjectName(QStringLiteral("frmProgress"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Without this the panel would not paint the Window colour that FormCreate gives it.
    Panel1->setAutoFillBackground(true);
    auto *inner = new QVBoxLayout(Panel1);
    lblOnvan = new QLabel(pleaseWaitText(), Panel1);
    lblOnvan->setObjectName(QStringLiteral("lblOnvan"));
    lblOnvan->setAlignment(Qt::AlignCenter);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    inner->addWidget(lblOnvan);
    inner->addWidget(ProgressBar1);
    layout->addWidget(Panel1);
    // The selector limits the border to the panel itself; a bare rule would also frame the label
    // and the bar inside. It matches by the object name set above.
    Panel1->setStyleSheet(QStringLiteral("#Panel1 { border: 1px solid palette(dark); }"));
    resize(320, 90);
    hide();
}

// Copies the tree's base and text colours as they are at the time of the call, so the side panel's
// tree must exist by then and a later change of its palette needs another call.
void TfrmProgress::FormCreate()
{
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, m_owner.sidePanel().MainTree->palette().color(QPalette::Base));
    Panel1->setPalette(p);
    QPalette l = lblOnvan->palette();
    l.setColor(QPalette::WindowText, m_owner.sidePanel().MainTree->palette().color(QPalette::Text));
    lblOnvan->setPalette(l);
}

// ---- StartupWindows -----------------------------------------------------------------

StartupWindows::StartupWindows(TfrmTree &owner) : QObject(&owner), m_owner(owner) {}

// Reuses a window that is still there, in which case FormShow does not run again. The signal is
// connected before the first show, which starts the timer behind it.
void StartupWindows::showLoadingWindow()
{
    if (!m_loading) {
        m_loading = new TFrmProgressLoad(m_owner);
        connect(m_loading, &TFrmProgressLoad::logoNoLongerNeeded, this, &StartupWindows::freeLogo);
        centreOnDesktop(m_loading);
    }
    m_loading->show();
}

// Returns true once the logo is on screen and playing, false when the movie is refused and the
// logo is already freed. A stored width or height of zero or less falls back to 400 or 300 on its
// own: 0 x 500 becomes 400 x 500 before the limits apply.
bool StartupWindows::showLogoMovie(const QString &movie)
{
    if (!m_logo)
        m_logo = new TfrmLogo(m_owner);
    const int w = m_owner.state().AppRec.LogoWidth > 0
                      ? ui::clampExtent(m_owner.state().AppRec.LogoWidth)
                      : 400;
    const int h = m_owner.state().AppRec.LogoHeight > 0
                      ? ui::clampExtent(m_owner.state().AppRec.LogoHeight)
                      : 300;
    m_logo->resize(withinScreenBudget(QSize(w, h), m_logo));
    centreOnDesktop(m_logo);
    // Tried before show, so a refused movie never flashes an empty window.
    if (!m_logo->ShockwaveFlash1->setMovie(movie)) {
        // A movie that cannot be played must not hold up the start-up.
        freeLogo();
        return false;
    }
    // The movie failing later (a truncated file the player rejects) ends the logo too.
    connect(m_logo->ShockwaveFlash1, &flash::TShockwaveFlashEx::movieFailed, this,
            [this] { m_owner.logoMovieEnded(); });
    m_logo->show();
    m_logo->ShockwaveFlash1->play();
    return true;
}

namespace {
// A freed splash window goes off the screen at once and its movie is dropped before it
// loads: the start-up usually frees these windows before any event has been processed,
// and their paint, the set-up of their movie player and their deletion must not wait in
// the queue to run ahead of the main window's first paint. The deletion itself stays
// deferred, as the window may be freed from inside one of its own handlers.
void dismiss(QWidget *window, flash::TShockwaveFlashEx *movie)
{
    window->hide();
    movie->setMovie(QString());
    window->deleteLater();
}
} // namespace

// Reached from the loading window's timer, from a refused movie and from freeWindows, in whichever
// order they come; once the pointer is cleared, further calls do nothing.
void StartupWindows::freeLogo()
{
    if (m_logo)
        dismiss(m_logo, m_logo->ShockwaveFlash1);
    m_logo.clear();
}

void StartupWindows::freeWindows()
{
    if (m_loading)
        dismiss(m_loading, m_loading->ShockwaveFlash1);
    m_loading.clear();
    freeLogo();
}

// The first call with a total of zero or more opens the window and sets the wait cursor, later
// ones move the bar, and a negative total ends the import.
void StartupWindows::showImportProgress(qint64 done, qint64 total)
{
    if (total < 0) {
        // Override cursors stack, so the flag pairs one set with one restore. A negative total
        // with no import under way leaves the cursor and any loading window alone.
        if (m_importShown) {
            m_importShown = false;
            QGuiApplication::restoreOverrideCursor();
            if (m_loading)
                dismiss(m_loading, m_loading->ShockwaveFlash1);
            m_loading.clear();
        }
        return;
    }
    if (!m_importShown) {
        m_importShown = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        showLoadingWindow();
    }
    // The window may have been freed while the import runs; its progress is then dropped and the
    // window is not opened again.
    if (m_loading)
        m_loading->setImportProgress(done, total);
}

void attachStartupWindows(TfrmTree &frmTree)
{
    // A child of the main window, so the raw pointer held by the hooks needs no owner of its own.
    auto *windows = new StartupWindows(frmTree);
    windows->setObjectName(QStringLiteral("StartupWindows"));
    StartupWindowHooks hooks;
    hooks.ShowLoadingWindow = [windows](TfrmTree &) { windows->showLoadingWindow(); };
    hooks.ShowLogoMovie = [windows](TfrmTree &, const QString &movie) {
        return windows->showLogoMovie(movie);
    };
    hooks.FreeLogoWindows = [windows](TfrmTree &) { windows->freeWindows(); };
    hooks.ShowImportProgress = [windows](TfrmTree &, qint64 done, qint64 total) {
        windows->showImportProgress(done, total);
    };
    frmTree.setStartupWindows(std::move(hooks));
}

} // namespace vd::reader
