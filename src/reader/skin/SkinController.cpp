#include "reader/skin/SkinController.h"

#include "controls/clock/TLumoCTimer.h"
#include "controls/clock/TimeLabel.h"
#include "controls/clock/TimerMedia.h"
#include "controls/flash/TShockwaveFlashEx.h"
#include "controls/image/TLumoImageEx.h"
#include "controls/tree/TLumoTreeView.h"
#include "controls/volume/TVolumeControl.h"
#include "controls/volume/VolumeControl1.h"
#include "platform/db/Sqlite.h"
#include "platform/files/PathResolver.h"
#include "platform/text/DisplayText.h"
#include "platform/text/StoredColor.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Extents.h"
#include "platform/ui/MessageBox.h"
#include "platform/web/MoviePlayer.h"
#include "reader/core/RunAndWait.h"
#include "reader/core/TfrmTree.h"
#include "reader/skin/CommandKeys.h"
#include "reader/skin/CommandWords.h"

#include <QAccessible>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <thread>

namespace vd::reader::skin {

TemplateError::TemplateError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{}

namespace {

QColor color(std::int64_t stored)
{
    return text::decodeStoredColor(stored);
}

void setBackground(QWidget *w, std::int64_t stored)
{
    ui::paintBackground(w, color(stored));
}

void setTextColor(QWidget *w, std::int64_t stored)
{
    ui::paintText(w, color(stored));
}

QScreen *screenOf(const QWidget &w)
{
    if (QScreen *s = w.screen())
        return s;
    return QGuiApplication::primaryScreen();
}

int screenHeight(const QWidget &w)
{
    QScreen *s = screenOf(w);
    return s ? s->geometry().height() : 768;
}

std::int64_t picturePixelBudget(const QWidget &w)
{
    QScreen *s = screenOf(w);
    return ui::picturePixelBudget(s ? s->geometry().size() : QSize());
}

// A picture's file decoded at most at `size` (scaled down when its own is larger; an
// empty size: as it is).
QImage readImage(const QString &path, QSize size = QSize())
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (size.isValid() && reader.size().isValid() && size != reader.size())
        reader.setScaledSize(size);
    return reader.read();
}

// The size each file is decoded at: its own, scaled down to the budget of one picture and
// then, all together, to the template's.
std::vector<QSize> decodedSizes(const std::vector<QString> &paths, std::int64_t perPicture,
                                std::int64_t total)
{
    std::vector<QSize> sizes(paths.size());
    std::int64_t sum = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        QImageReader reader(paths[i]);
        reader.setDecideFormatFromContent(true);
        const QSize own = reader.size();
        if (!own.isValid())
            continue;
        sizes[i] = ui::withinPixelBudget(own, perPicture);
        sum += std::int64_t(sizes[i].width()) * sizes[i].height();
    }
    if (sum > total)
        for (QSize &s : sizes)
            if (s.isValid())
                s = ui::withinPixelBudget(
                    s, std::int64_t(double(s.width()) * s.height() * double(total) / double(sum)));
    return sizes;
}

QPixmap readPicture(const QString &path, std::int64_t perPicture)
{
    const QImage image = readImage(path, decodedSizes({path}, perPicture, perPicture).front());
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// The images of `paths`, in their order (a null image for one that cannot be read), each
// within the pixel budgets. A template holds a hundred or more small pictures, decoded on
// every start before the window can show: a few threads decode them side by side.
std::vector<QImage> readImages(const std::vector<QString> &paths, std::int64_t perPicture,
                               std::int64_t total)
{
    const std::vector<QSize> sizes = decodedSizes(paths, perPicture, total);
    std::vector<QImage> images(paths.size());
    std::atomic<size_t> next{0};
    auto decode = [&] {
        for (size_t i = next++; i < paths.size(); i = next++)
            images[i] = readImage(paths[i], sizes[i]);
    };
    // Too few pictures are not worth a thread; a thread that cannot be had is done without.
    const size_t helpers = std::min<size_t>(
        {paths.size() / 16, size_t(std::max(0, QThread::idealThreadCount() - 1)), 3});
    std::vector<std::thread> threads;
    for (size_t t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(decode);
        } catch (const std::system_error &) {
            break;
        }
    }
    decode();
    for (std::thread &t : threads)
        t.join();
    return images;
}

// Covers a canvas of `size` with copies of `tile` from the top-left corner: columns
// 0 .. width div tile width and rows 0 .. height div tile height, both inclusive. The
// painter repeats the tile itself, so a tiny tile costs no more than a large one. A null
// pixmap when the canvas cannot be made (the caller keeps what it had).
QPixmap tiled(const QPixmap &tile, QSize size)
{
    if (tile.isNull() || size.isEmpty())
        return tile;
    QPixmap canvas(size);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    p.drawTiledPixmap(QRect(QPoint(0, 0), size), tile);
    p.end();
    return canvas;
}

// The part of a child that its parent can show, from the child's own top-left corner:
// what lies beyond the parent's right or bottom edge is never seen.
QSize visiblePart(const QWidget *w)
{
    QSize size = w->size();
    // No window shows more than the desktop holds.
    if (const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->virtualSize());
    if (const QWidget *parent = w->parentWidget()) {
        const qint64 right = qint64(parent->width()) - w->x();
        const qint64 bottom = qint64(parent->height()) - w->y();
        size = size.boundedTo(QSize(ui::clampExtent(right), ui::clampExtent(bottom)));
    }
    return size;
}

QString missingFileText(const QString &path)
{
    return QStringLiteral("فایل قالب خوانده نشد: %1").arg(QDir::toNativeSeparators(path));
}

QFont pageFont(const FontTable &fonts, const AppFont &f)
{
    QFont font(fonts.faceName(f.fontRow));
    if (f.size > 0)
        font.setPointSize(f.size);
    font.setBold(f.bold());
    font.setItalic(f.italic());
    return font;
}

} // namespace

struct SkinController::Prepared
{
    TemplateData data;
    TemplatePlan plan;
    std::vector<QPixmap> rowPictures; // by row index, for image rows
    std::vector<QString> rowMovies;   // by row index, for movie rows
    QPixmap stripPicture;
    QString sideMovie;
    // Movies the player cannot take: the template goes on without them, and says so once.
    QStringList movieErrors;
};

// --- construction --------------------------------------------------------------------

SkinController::SkinController(TfrmTree &frmTree)
    : QObject(&frmTree), CommandImages(m_commands.looks()), m_w(frmTree)
{
    setObjectName(QStringLiteral("SkinController"));

    m_desktop.runAndWait = [](const QString &program, const QString &folder) {
        return RunAndWait(program, {}, folder);
    };
    m_desktop.openAddress = [this](const QString &address) {
        // An address in the browser, a file of the library with its program; nothing
        // else is opened, and nothing is guessed into an address.
        const QUrl url = goUrlTarget(address, m_w.state().Files);
        if (!url.isEmpty())
            QDesktopServices::openUrl(url);
    };
    m_desktop.quitNow = [] { QCoreApplication::exit(0); };

    auto timer = [this](const char *name, int interval, void (SkinController::*slot)()) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, slot);
        return t;
    };
    TimerChangeTemplate =
        timer("TimerChangeTemplate", 1000, &SkinController::TimerChangeTemplateTimer);
    TimerRunCommand = timer("TimerRunCommand", 1000, &SkinController::TimerRunCommandTimer);
    TimerClose = timer("TimerClose", 200, &SkinController::TimerCloseTimer);
    TimerMinimize = timer("TimerMinimize", 100, &SkinController::TimerMinimizeTimer);

    // The controls the template places on the window.
    TimerMedia = m_w.clock().TimerMedia;
    if (!TimerMedia) {
        TimerMedia = new controls::TLumoCTimer(&m_w);
        controls::configureTimerMedia(TimerMedia);
        TimerMedia->setObjectName(QStringLiteral("TimerMedia"));
        TimerMedia->hide();
    }
    TimerMediaKol = m_w.findChild<QLabel *>(QStringLiteral("TimerMediaKol"));
    if (!TimerMediaKol) {
        TimerMediaKol = new controls::TimeLabel(QStringLiteral("00:00:00"), &m_w);
        TimerMediaKol->setObjectName(QStringLiteral("TimerMediaKol"));
        TimerMediaKol->setAlignment(Qt::AlignCenter);
        TimerMediaKol->setAutoFillBackground(true);
        TimerMediaKol->setLayoutDirection(Qt::LeftToRight);
        TimerMediaKol->hide();
    }
    VolumeControl1 = m_w.clock().VolumeControl1;
    if (!VolumeControl1) {
        VolumeControl1 = new controls::TVolumeControl(&m_w);
        controls::configureVolumeControl1(VolumeControl1);
        VolumeControl1->setObjectName(QStringLiteral("VolumeControl1"));
    }

    // Until a template places it, the reading area is where the window laid it out.
    m_readingArea =
        m_w.pageArea().PanelMain->geometry().united(m_w.sidePanel().PanelmyPageControl->geometry());
    m_sideWidth = m_w.sidePanel().PanelmyPageControl->width();

    // The window previews every key press, wherever the focus is (a web page or a movie
    // included): Escape must leave the full-page mode.
    qApp->installEventFilter(this);
    // The tree's hint follows the mouse over the tree.
    m_treeHint = new TreeHint(m_w.sidePanel(), this);
    // The splitter beside the side panel moves the panel's edge.
    m_w.pageArea().Splitter3->installEventFilter(this);
    // These filters read the window's members, which die before this object does.
    connect(&m_w, &TfrmTree::destroying, this, [this] {
        qApp->removeEventFilter(this);
        m_treeHint->stop();
        m_w.pageArea().Splitter3->removeEventFilter(this);
    });
    // Another side tab leaves the tree behind: its hint goes.
    connect(m_w.sidePanel().myPageControl, &QTabWidget::currentChanged, m_treeHint,
            &TreeHint::hideTreeHint);

    registerOwnCommands();
    // Every command from the keyboard too, through the same handlers as the buttons.
    m_commands.installKeys(m_w, [this](CommandId id, QObject *sender) {
        // The full-page key toggles: in full page it leaves as Escape does. The button
        // and the word only enter.
        if (id == CommandId::FullScreen && PanelMaximised) {
            FormKeyPress(QChar(27));
            return;
        }
        runCommand(m_commands.handler(id), sender);
    });
    installFindKey();
    nameOwnControls();
    m_w.state().Commands = this;
    connect(&m_w.state(), &ReaderState::languageChanged, this,
            [this] { m_languageChanged = true; });
}

SkinController::~SkinController() = default;

void SkinController::registerOwnCommands()
{
    // The commands of the window itself; the other parts set theirs.
    CommandRegistry &c = m_commands;
    c.setHandler(CommandId::Exit, [this] { ImgExitClick(); });
    c.setHandler(CommandId::Minimize, [this] { ImgMinimizeClick(); });
    // From a movie the window minimises once the movie's event has returned.
    c.setWordHandler(CommandId::Minimize, [this](QObject *) { TimerMinimize->start(); });
    c.setHandler(CommandId::GoURL, [this](QObject *sender) { ImgGoURLClick(sender); });
    // The word's address is the main window's hint, whatever movie sent it.
    c.setWordHandler(CommandId::GoURL, [this](QObject *) { ImgGoURLClick(&m_w); });
    c.setHandler(CommandId::Template, [this](QObject *sender) { ImgTemplateClick(sender); });
    c.setHandler(CommandId::HideTree, [this] { ImgHideTreeClick(); });
    c.setHandler(CommandId::FullScreen, [this] { ImgFullScreenClick(); });
    c.setHandler(CommandId::About, [this] { About(false); });
    c.setHandler(CommandId::AboutCD, [this] { About(true); });
    c.setHandler(CommandId::Mute, [this] { Mute(); });
}

SkinController *SkinController::of(const TfrmTree &frmTree)
{
    return frmTree.findChild<SkinController *>(QString(), Qt::FindDirectChildrenOnly);
}

// --- building --------------------------------------------------------------------------

SkinController::Prepared SkinController::prepare(int interfaceCod) const
{
    Prepared p;
    try {
        p.data = loadTemplate(m_w.state().ADOConnection1, interfaceCod);
    } catch (const db::DbError &e) {
        throw TemplateError(e.message());
    }
    // No template holds more than the screen can show, whatever it declares.
    const std::int64_t perPicture = picturePixelBudget(m_w);
    fitToPixelBudgets(p.data, perPicture, ui::kTemplatePixelBudget);
    p.plan = planTemplate(p.data.rows);
    for (const QString &refused : p.plan.refused)
        std::fprintf(stderr, "VellaDexRead: %s\n", qPrintable(refused));

    // Every file is read before anything on the window changes, so that a template that
    // cannot be built leaves the previous one in place.
    p.rowPictures.resize(p.data.rows.size());
    p.rowMovies.resize(p.data.rows.size());
    std::vector<int> pictureRows; // each row once, in the plan's order
    std::vector<QString> picturePaths;
    std::vector<bool> listed(p.data.rows.size());
    for (const PlannedImage &img : p.plan.images) {
        if (listed[std::size_t(img.rowIndex)])
            continue;
        listed[std::size_t(img.rowIndex)] = true;
        pictureRows.push_back(img.rowIndex);
        picturePaths.push_back(
            templateFilePath(m_w.state().AppDir, p.data.rows[std::size_t(img.rowIndex)].FilePath));
    }
    const std::vector<QImage> images =
        readImages(picturePaths, perPicture, ui::kTemplatePixelBudget);
    for (size_t i = 0; i < images.size(); ++i) {
        // The first picture of the plan that cannot be read is the one reported.
        if (images[i].isNull())
            throw TemplateError(missingFileText(picturePaths[i]));
        p.rowPictures[std::size_t(pictureRows[i])] = QPixmap::fromImage(images[i]);
    }
    auto checkMovie = [&](const TemplateRow &row) {
        const QString path = templateFilePath(m_w.state().AppDir, row.FilePath);
        QString why;
        if (!QFileInfo(path).isFile() || !web::MoviePlayer::checkMovie(path, &why)) {
            p.movieErrors << missingFileText(path) +
                                 (why.isEmpty() ? QString() : QStringLiteral("\n") + why);
            return QString();
        }
        return path;
    };
    for (const PlannedFlash &f : p.plan.flashes)
        p.rowMovies[std::size_t(f.rowIndex)] = checkMovie(p.data.rows[std::size_t(f.rowIndex)]);
    if (const auto &strip = p.data.windowRow(KindSideStrip)) {
        const QString path = templateFilePath(m_w.state().AppDir, strip->FilePath);
        p.stripPicture = readPicture(path, perPicture);
        if (p.stripPicture.isNull())
            throw TemplateError(missingFileText(path));
    }
    if (const auto &side = p.data.windowRow(KindSideFlash))
        p.sideMovie = checkMovie(*side);
    return p;
}

void SkinController::SetImages()
{
    Prepared p = prepare(m_w.state().ActiveInterfaceCod);

    // The new template is laid out on the window as it is outside the full page: what the
    // full page saved and hid belongs to the old one.
    if (PanelMaximised)
        FormKeyPress(QChar(27));

    // The side movie goes; the window rows make the new one.
    delete myFlashPageControl.data();
    myFlashPageControl = nullptr;

    applyWindowRows(p.data, p); // colours, window, reading area, clock, strip, side movie

    // Nothing may refer to a freed control. Painting waits until the build is done
    // (the window stays mapped, so it keeps its place and state on the desktop).
    const bool updates = m_w.updatesEnabled();
    m_w.setUpdatesEnabled(false);
    freeTemplateControls();

    // The template's pictures, movies and labels.
    createControls(p.data, p);

    // Thumbs above their bars, the template's stacking, the commands' looks.
    for (TLumoImageEx *img : {PositionBar, PositionThumb, VolumeBar, VolumeThumb})
        if (img)
            img->raise();
    restack();
    m_commands.reapplyAvailability();
    m_builtCod = p.data.InterfaceCod;

    // The window paints again.
    m_w.setUpdatesEnabled(updates);
    m_w.update();

    m_movieErrorShown = false;
    if (!p.movieErrors.isEmpty())
        reportMovieError(p.movieErrors.join(QLatin1Char('\n')));
}

void SkinController::reportMovieError(const QString &text)
{
    // Once per build: a template of several broken movies, or a movie that fails again
    // while it loops, does not bury the window under boxes.
    if (m_movieErrorShown)
        return;
    m_movieErrorShown = true;
    showError(text);
}

void SkinController::applyWindowRows(const TemplateData &data, const Prepared &p)
{
    // Colours.
    if (const auto &c = data.colors) {
        setBackground(m_w.sidePanel().MainTree, c->TreeBackColor);
        setBackground(m_w.sidePanel().MainTree->viewport(), c->TreeBackColor);
        setBackground(m_w.pageArea().RichDsc, c->DscBackColor);
        setBackground(m_w.pageArea().RichBook, c->DscBackColor);
        setBackground(m_w.pageArea().RichSubDsc, c->SubDscBackColor);
        TemplateTreeColor = c->TreeBackColor;
        TemplateDscColor = c->DscBackColor;
        TemplateSubDscColor = c->SubDscBackColor;
        m_w.state().AppRec.BackSrchColor = c->BackSrchColor;
        m_w.state().AppRec.HeadPanelSrchColor = c->HeadPanelSrchColor;
        m_w.state().AppRec.PanelSrchColor = c->PanelSrchColor;
        m_w.state().AppRec.PanelSrchFontColor = c->PanelSrchFontColor;
        // The button face of this application; the desktop's colours stay as they are.
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Button, color(c->BtnFaceColor));
        QApplication::setPalette(palette);
        for (QWidget *w : {static_cast<QWidget *>(m_w.indexTab().ListNamaye),
                           static_cast<QWidget *>(m_w.userTabs().GridFavorite),
                           static_cast<QWidget *>(m_w.userTabs().GridFish),
                           static_cast<QWidget *>(m_w.userTabs().GridYaddasht)})
            setBackground(w, c->TreeBackColor);
        if (QWidget *domain = m_w.findChild<QWidget *>(QStringLiteral("MainTreeDomain")))
            setBackground(domain, c->TreeBackColor);
    }

    // The window. Its frame follows FormBorder once the build is done; it is set here
    // already so that the window is not re-created twice.
    if (const auto &r = data.windowRow(KindWindow)) {
        const bool frameless = m_w.state().AppRec.FormBorder != 1;
        if (m_w.windowFlags().testFlag(Qt::FramelessWindowHint) != frameless) {
            const bool visible = m_w.isVisible();
            m_w.setWindowFlag(Qt::FramelessWindowHint, frameless);
            if (visible)
                m_w.show();
        }
        m_w.move(r->Left, r->Top);
        m_w.resize(qMax(1, r->Width), qMax(1, r->Height));
        m_templateWindowSize = m_w.size();
        setBackground(&m_w, r->BackColor);
    }

    // The reading area: the page panels with the side panel beside them.
    if (const auto &r = data.windowRow(KindPanelMain)) {
        setBackground(m_w.pageArea().PanelMain, r->BackColor);
        m_areaFromTemplate = true;
        m_templateArea = QRect(r->Left, r->Top, r->Width, r->Height);
        if (!data.windowRow(KindWindow))
            m_templateWindowSize = m_w.size();
        setReadingArea(areaForWindow());
    }

    // The page panels' background.
    if (const auto &r = data.windowRow(KindPanelLeft)) {
        setBackground(m_w.pageArea().PanelLeft, r->BackColor);
        setBackground(m_w.pageArea().PanelLeftFree, r->BackColor);
    }

    // The playback clock.
    if (const auto &r = data.windowRow(KindClock)) {
        m_anchors.erase(TimerMedia);
        TimerMedia->setGeometry(r->Left, r->Top, r->Width, r->Height);
        TimerMedia->setColor(color(r->BackColor));
        TimerMedia->setBorderColor(color(r->BackColor));
        TimerMedia->setFontColor(color(r->ForeColor));
        TimerMedia->show();
        setAnchors(TimerMedia, *r);
    }

    // The total time. A template that never placed it has none on the window.
    if (!data.windowRow(KindTotalTime) && !m_totalTimePlaced)
        TimerMediaKol->hide();
    if (const auto &r = data.windowRow(KindTotalTime)) {
        m_totalTimePlaced = true;
        m_anchors.erase(TimerMediaKol);
        TimerMediaKol->setGeometry(r->Left, r->Top, r->Width, r->Height);
        setBackground(TimerMediaKol, r->BackColor);
        setTextColor(TimerMediaKol, r->ForeColor);
        TimerMediaKol->show();
        TimerMediaKol->raise();
        setAnchors(TimerMediaKol, *r);
    }

    // The strip beside the side panel; it is always as tall as the screen, so that no
    // window height shows its end.
    if (const auto &r = data.windowRow(KindSideStrip)) {
        QLabel *strip = m_w.sidePanel().imgMyPageControl;
        const int height = screenHeight(m_w);
        // As tall as the screen, so only as wide as one picture's budget allows.
        const int width =
            int(qMin<std::int64_t>(r->AutoSize == 1 ? p.stripPicture.width() : r->Width,
                                   picturePixelBudget(m_w) / qMax(1, height)));
        // Made at the screen's pixel density, smoothly: a label draws its picture pixel
        // for pixel and would otherwise blow it up blocky on a dense screen.
        const qreal dpr = m_w.devicePixelRatioF();
        const QSize own = (QSizeF(p.stripPicture.size()) * dpr).toSize();
        QPixmap dense =
            own == p.stripPicture.size()
                ? p.stripPicture
                : p.stripPicture.scaled(own, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPixmap shown = dense;
        if (r->tiled())
            shown = tiled(dense, (QSizeF(width, height) * dpr).toSize());
        else if (r->Stretch == 1)
            shown = p.stripPicture.scaled((QSizeF(width, height) * dpr).toSize(),
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shown.setDevicePixelRatio(dpr);
        strip->setPixmap(shown);
        strip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        strip->setFixedWidth(qMax(0, width));
        strip->setMinimumHeight(0);
        strip->setProperty("Tag", r->tiled() ? 1 : 0);
        strip->show();
    }

    // The side movie.
    if (const auto &r = data.windowRow(KindSideFlash); r && !p.sideMovie.isEmpty()) {
        QWidget *parent = m_w.sidePanel().imgMyPageControl->parentWidget();
        TShockwaveFlashEx *movie =
            newFlash(QStringLiteral("myFlashPageControl"), parent, *r, p.sideMovie);
        movie->move(r->Left, (parent->height() - r->Height) / 2);
        movie->setEnabled(true);
        QWidget *w = movie; // the control's own raise() is its mouse rule
        if (r->BackOrForward == 1)
            w->lower();
        else if (r->BackOrForward == 2)
            w->raise();
        w->show();
        w->raise();
        myFlashPageControl = movie;
        if (movie->width() > m_w.sidePanel().imgMyPageControl->width())
            m_w.sidePanel().imgMyPageControl->setFixedWidth(movie->width());
    }
}

void SkinController::freeTemplateControls()
{
    for (int i = 1; i <= kMaxTemplateFlashes; ++i) {
        delete TemplateFlashes[std::size_t(i)].data();
        TemplateFlashes[std::size_t(i)] = nullptr;
    }
    for (int i = 1; i <= kMaxTemplateImages; ++i) {
        delete TemplateImages[std::size_t(i)].data();
        TemplateImages[std::size_t(i)] = nullptr;
        TileFlags[std::size_t(i)] = false;
    }
    TemplateImageCount = 0;
    TemplateFlashCount = 0;
    for (auto &looks : CommandImages)
        looks.fill(nullptr);
    PositionThumb = PositionBar = VolumeThumb = VolumeBar = nullptr;
}

void SkinController::FreeTemplateControls()
{
    delete myFlashPageControl.data();
    myFlashPageControl = nullptr;
    freeTemplateControls();
}

TLumoImageEx *SkinController::newImage(int position, const TemplateRow &row, const QPixmap &picture)
{
    auto *img = new TLumoImageEx(&m_w);
    img->setObjectName(QStringLiteral("img%1").arg(position));
    img->setPicture(picture);
    img->setTransparent(row.Transparent == 1);
    img->setStretch(row.Stretch == 1);
    img->setAutoSize(row.AutoSize == 1);
    // An image that sizes itself keeps its picture's size, whatever the row says.
    const QSize size = row.AutoSize == 1 ? picture.size() : QSize(row.Width, row.Height);
    img->setGeometry(row.Left, row.Top, size.width(), size.height());
    img->setProperty("Tag", row.Row);
    if (!row.Hint.isEmpty())
        img->setToolTip(row.Hint);
    TemplateImages[std::size_t(position)] = img;
    TemplateImageCount = qMax(TemplateImageCount, position);
    return img;
}

TShockwaveFlashEx *SkinController::newFlash(const QString &name, QWidget *parent,
                                            const TemplateRow &row, const QString &movie)
{
    auto *f = new TShockwaveFlashEx(parent);
    f->setObjectName(name);
    f->setAccessibleName(QStringLiteral("پویانمایی قالب"));
    f->setAccessibleDescription(f->accessibleName());
    f->hide();
    f->setEnabled(false);
    f->setGeometry(row.Left, row.Top, row.Width, row.Height);
    f->setProperty("Tag", row.Row);
    f->setMovie(movie);
    f->zoom(m_w.state().zoomNumerator() - m_w.state().zoomDenominator());
    f->play();
    f->setLoop(true);
    f->setMenu(false);
    f->setLockMouseClick(false);
    if (row.Stretch == 1)
        f->setScale(QStringLiteral("ExactFit"));
    connect(f, &TShockwaveFlashEx::OnFSCommand, this,
            [this](QObject *sender, const QString &command, const QString &args) {
                FlashFSCommand(sender, command, args);
            });
    // A movie that the player itself rejects goes, with the template's error, once.
    connect(f, &TShockwaveFlashEx::movieFailed, this, [this, f, movie](const QString &why) {
        static_cast<QWidget *>(f)->hide();
        reportMovieError(missingFileText(movie) +
                         (why.isEmpty() ? QString() : QStringLiteral("\n") + why));
    });
    return f;
}

void SkinController::createControls(const TemplateData &data, Prepared &p)
{
    // Rows in the order of creation; an image row's images come first in the plan, so
    // the plan and the rows are walked together.
    std::size_t nextImage = 0, nextFlash = 0;
    for (int index = 0; index < int(data.rows.size()); ++index) {
        const TemplateRow &row = data.rows[std::size_t(index)];
        if (nextFlash < p.plan.flashes.size() && p.plan.flashes[nextFlash].rowIndex == index) {
            const PlannedFlash &pf = p.plan.flashes[nextFlash++];
            if (p.rowMovies[std::size_t(index)].isEmpty())
                continue; // refused by the player: the template goes on without it
            TShockwaveFlashEx *f = newFlash(QStringLiteral("flash%1").arg(pf.position), &m_w, row,
                                            p.rowMovies[std::size_t(index)]);
            QWidget *movie = f;
            movie->setProperty("BackOrForward", row.BackOrForward);
            movie->show();
            setAnchors(f, row);
            if (row.BackOrForward == 1)
                movie->lower();
            else if (row.BackOrForward == 2)
                movie->raise();
            TemplateFlashes[std::size_t(pf.position)] = f;
            TemplateFlashCount = pf.position;
            continue;
        }
        while (nextImage < p.plan.images.size() && p.plan.images[nextImage].rowIndex == index) {
            const PlannedImage &pi = p.plan.images[nextImage++];
            const QPixmap &picture = p.rowPictures[std::size_t(index)];
            TLumoImageEx *img = newImage(pi.position, row, picture);
            if (pi.role == ImageRole::CommandNormal) {
                // The hidden copy of the normal look: same picture, bounds and tag.
                img->setToolTip(QString());
                img->setCursor(Qt::PointingHandCursor);
                img->hide();
                CommandImages[std::size_t(pi.command)][LookNormal] = img;
                continue;
            }
            setAnchors(img, row);
            if (row.BackOrForward == 1)
                img->lower();
            else if (row.BackOrForward == 2)
                img->raise();
            TileFlags[std::size_t(pi.position)] = false;
            if (row.tiled()) {
                TileImage(img);
                TileFlags[std::size_t(pi.position)] = true;
            }
            if (row.Kind == KindButtonLook)
                img->setCursor(Qt::PointingHandCursor);
            switch (pi.role) {
            case ImageRole::CommandButton:
                CommandImages[std::size_t(pi.command)][LookButton] = img;
                connectButton(pi.command, img);
                describeButton(pi.command, img, row.Hint);
                img->show();
                break;
            case ImageRole::CommandLook:
                CommandImages[std::size_t(pi.command)][std::size_t(pi.state)] = img;
                img->hide();
                break;
            case ImageRole::PositionThumb:
            case ImageRole::VolumeThumb: {
                const bool position = pi.role == ImageRole::PositionThumb;
                const TrackFields t = position ? positionTrack() : volumeTrack();
                t.Thumb = img;
                t.StartLeft = row.Left;
                t.StartTop = row.Top;
                t.DeltaW = row.DeltaTrackW;
                t.DeltaH = row.DeltaTrackH;
                connectTrack(img, pi.role);
                img->setAccessibleName(trackName(position ? Track::Position : Track::Volume));
                img->setAccessibleDescription(img->accessibleName());
                exposeTrack(img, position ? Track::Position : Track::Volume);
                img->move(t.StartLeft, t.StartTop);
                if (position)
                    Q_EMIT positionThumbPlaced();
                img->setEnabled(false);
                img->show();
                img->raise();
                break;
            }
            case ImageRole::PositionBar:
            case ImageRole::VolumeBar: {
                const TrackFields t =
                    pi.role == ImageRole::PositionBar ? positionTrack() : volumeTrack();
                t.Bar = img;
                connectTrack(img, pi.role);
                const Track track =
                    pi.role == ImageRole::PositionBar ? Track::Position : Track::Volume;
                img->setAccessibleName(trackName(track));
                img->setAccessibleDescription(img->accessibleName());
                exposeTrack(img, track);
                t.BarLeft = row.Left;
                t.BarTop = row.Top;
                img->setEnabled(false);
                img->show();
                break;
            }
            default:
                img->show();
                break;
            }
        }
    }
}

void SkinController::describeButton(int command, TLumoImageEx *button, const QString &hint)
{
    // A screen reader says the template's hint, which names what the button does in the
    // library's language; a button without one, and the address button (whose hint is
    // the address it opens), are named by the command itself. The description says what
    // it does and its key.
    const CommandInfo *info = toolbarCommand(command);
    if (!info)
        return;
    const QString title = QString::fromUtf8(info->title);
    const QString key = CommandKeys::keyText(info->id);
    const QString shownHint = hint.trimmed();
    const bool hintNames = !shownHint.isEmpty() && info->id != CommandId::GoURL;
    button->setAccessibleName(hintNames ? text::labelText(shownHint) : title);
    QString description = key.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, key);
    if (info->id == CommandId::GoURL && !shownHint.isEmpty())
        description += QLatin1Char(' ') + text::labelText(shownHint);
    button->setAccessibleDescription(description);
    button->setAccessibleRole(QAccessible::Button);
    button->setShortcutText(key);
}

QString SkinController::trackName(Track track)
{
    return track == Track::Position ? QStringLiteral("موقعیت پخش") : QStringLiteral("میزان صدا");
}

void SkinController::nameOwnControls()
{
    // The controls the template places and that no language item names.
    const std::pair<QWidget *, QString> names[] = {
        {TimerMedia, QStringLiteral("زمان پخش")},
        {TimerMediaKol, QStringLiteral("زمان کل")},
        {m_w.sidePanel().imgMyPageControl, QStringLiteral("حاشیه فهرست")},
    };
    for (const auto &[w, name] : names) {
        w->setAccessibleName(name);
        w->setAccessibleDescription(name);
    }
}

void SkinController::connectButton(int command, TLumoImageEx *button)
{
    connect(button, &TLumoImageEx::OnClick, this,
            [this, command, button] { CommandClick(command, button); });
    connect(button, &TLumoImageEx::OnMouseEnter, this,
            [this, command, button] { CommandMouseEnter(command, button); });
    connect(button, &TLumoImageEx::OnMouseLeave, this,
            [this, command, button] { CommandMouseLeave(command, button); });
    connect(button, &TLumoImageEx::OnMouseDown, this,
            [this, command, button](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                CommandMouseDown(command, button);
            });
    connect(button, &TLumoImageEx::OnMouseUp, this,
            [this, command, button](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
                CommandMouseUp(command, button);
            });
}

// --- layers, anchors, the reading area -------------------------------------------------

void SkinController::restack()
{
    // Template pictures lie on the window itself, below every panel, pane and movie, in
    // the order the template gave them among themselves.
    QSet<QObject *> mine;
    for (int i = 1; i <= TemplateImageCount; ++i)
        mine.insert(TemplateImages[std::size_t(i)].data());
    QList<QWidget *> images;
    for (QObject *child : m_w.children())
        if (mine.contains(child))
            images << static_cast<QWidget *>(child);
    for (auto it = images.rbegin(); it != images.rend(); ++it)
        (*it)->lower();
    // Movies above the panels, in their own order, except those the template sent to the
    // back: they lie behind the panels, above the pictures (a movie is a window of its
    // own, which pictures drawn on the window never cover). The clock and the total time
    // on top.
    QSet<QObject *> ourMovies;
    for (int i = 1; i <= TemplateFlashCount; ++i)
        ourMovies.insert(TemplateFlashes[std::size_t(i)].data());
    QList<QWidget *> movies, backMovies;
    for (QObject *child : m_w.children())
        if (ourMovies.contains(child)) {
            auto *movie = static_cast<QWidget *>(child);
            (movie->property("BackOrForward").toInt() == 1 ? backMovies : movies) << movie;
        }
    for (QWidget *f : movies)
        f->raise();
    for (auto it = backMovies.rbegin(); it != backMovies.rend(); ++it)
        (*it)->lower();
    for (auto it = images.rbegin(); it != images.rend(); ++it)
        (*it)->lower();
    TimerMedia->raise();
    TimerMediaKol->raise();
}

void SkinController::setAnchors(QWidget *w, const TemplateRow &row)
{
    AnchorSet a{row.AnchorTop == 1, row.AnchorLeft == 1, row.AnchorBottom == 1,
                row.AnchorRight == 1};
    const bool known = m_anchors.count(w) != 0;
    m_anchors[w] =
        AnchorRecord{w->geometry(), w->parentWidget() ? w->parentWidget()->size() : QSize(), a};
    if (!known) {
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this, w] { m_anchors.erase(w); });
    }
}

void SkinController::applyAnchors()
{
    m_applyingAnchors = true;
    for (auto &[w, rec] : m_anchors) {
        QWidget *parent = w->parentWidget();
        if (!parent || !rec.anchors.any())
            continue;
        const QRect target =
            anchoredGeometry(rec.original, rec.parentSize, parent->size(), rec.anchors);
        if (target != w->geometry())
            w->setGeometry(target);
    }
    m_applyingAnchors = false;
}

QRect SkinController::areaForWindow() const
{
    if (m_templateWindowSize.isEmpty())
        return m_templateArea;
    return anchoredGeometry(m_templateArea, m_templateWindowSize, m_w.size(),
                            AnchorSet{true, true, true, true});
}

void SkinController::setReadingArea(const QRect &area)
{
    m_readingArea = area;
    layoutReadingArea();
}

void SkinController::layoutReadingArea()
{
    const QRect a = m_readingArea;
    if (a.isEmpty())
        return;
    QWidget *side = m_w.sidePanel().PanelmyPageControl;
    if (!side->isHidden()) {
        if (m_sideWidth <= 0 || m_sideWidth >= a.width())
            m_sideWidth = qMin(320, a.width() / 3);
        side->setGeometry(a.x() + a.width() - m_sideWidth, a.y(), m_sideWidth, a.height());
        m_w.pageArea().Splitter3->setGeometry(side->x() - 1, a.y(), 3, a.height());
        m_w.pageArea().PanelMain->setGeometry(a.x(), a.y(), qMax(0, side->x() - 1 - a.x()),
                                              a.height());
        m_w.pageArea().Splitter3->raise();
    } else {
        m_w.pageArea().PanelMain->setGeometry(a);
    }
}

void SkinController::RetileTemplateImages()
{
    if (m_w.state().ClosingFlag)
        return;
    // Without a template's place for it, the reading area fills the window; with one, it
    // takes the room the template leaves it as the window grows or shrinks.
    if (PanelMaximised)
        setReadingArea(m_w.rect());
    else
        setReadingArea(m_areaFromTemplate ? areaForWindow() : m_w.rect());
    applyAnchors();
    for (int i = 1; i <= TemplateImageCount; ++i)
        if (TileFlags[std::size_t(i)] && TemplateImages[std::size_t(i)])
            TileImage(TemplateImages[std::size_t(i)]);
    if (myFlashPageControl) {
        QWidget *parent = myFlashPageControl->parentWidget();
        myFlashPageControl->move(myFlashPageControl->x(),
                                 (parent->height() - myFlashPageControl->height()) / 2);
    }
}

void SkinController::TileImage(TLumoImageEx *image)
{
    if (!image || image->Picture().isNull())
        return;
    // The tile is the current picture, so tiling a tiled image repeats the whole of it.
    // Only the part the window can show is covered; a picture cut to that part is drawn
    // at its own size, not stretched over the rest.
    const QSize shown = visiblePart(image);
    const QPixmap canvas = tiled(image->Picture(), shown);
    if (canvas.isNull())
        return;
    if (shown != image->size())
        image->setStretch(false);
    image->setPicture(canvas);
}

// --- one-time layout -------------------------------------------------------------------

void SkinController::Setinit()
{
    // The page panels already fill the page area through its layout; which of them
    // shows is the page display's business.
    // The window's and the application's title.
    const QString name = text::labelText(m_w.state().AppRec.AppName.trimmed());
    m_w.setWindowTitle(name);
    QGuiApplication::setApplicationDisplayName(name);

    // The tree's font, also for the index list, the domain tree and the user grids.
    const AppRecord &r = m_w.state().AppRec;
    const QFont treeFont = pageFont(m_w.state().Fonts, r.Tree);
    QList<QWidget *> treeLike = {static_cast<QWidget *>(m_w.sidePanel().MainTree),
                                 m_w.indexTab().ListNamaye, m_w.userTabs().GridFavorite,
                                 m_w.userTabs().GridFish, m_w.userTabs().GridYaddasht};
    if (QWidget *domain = m_w.findChild<QWidget *>(QStringLiteral("MainTreeDomain")))
        treeLike << domain;
    for (QWidget *w : treeLike) {
        w->setFont(treeFont);
        setTextColor(w, r.Tree.color);
    }
    if (QWidget *gauge = m_w.findChild<QWidget *>(QStringLiteral("Gauge1"))) {
        QPalette p = gauge->palette();
        p.setColor(QPalette::Highlight, Qt::blue);
        gauge->setPalette(p);
    }

    // The panes' backgrounds; their fonts belong to the page display, which composes
    // the texts with them.
    setBackground(m_w.pageArea().RichDsc, r.DscBackColor);
    setBackground(m_w.pageArea().RichBook, r.DscBackColor);
    setBackground(m_w.pageArea().RichSubDsc, r.SubDscBackColor);

    // The program's icon; a missing or unreadable one is no error.
    const QString icon = files::resolveExistingFile(
        files::joinPath(m_w.state().AppDir, QStringLiteral("VellaDexRead.ico")));
    if (!icon.isEmpty()) {
        const QIcon i(icon);
        if (!i.isNull()) {
            m_w.setWindowIcon(i);
            QApplication::setWindowIcon(i);
        }
    }
}

// --- switching templates ---------------------------------------------------------------

void SkinController::ImgTemplateClick(QObject *)
{
    const int active = m_w.state().ActiveInterfaceCod;
    try {
        if (const auto next =
                nextTemplateCod(m_w.state().ADOConnection1, m_w.state().DefaultLangCod, active))
            m_w.state().ActiveInterfaceCod = *next;
    } catch (const db::DbError &e) {
        showError(e.message());
        return;
    }
    if (m_w.state().ActiveInterfaceCod != active)
        TimerChangeTemplate->start();
}

void SkinController::enableTimerChangeTemplate()
{
    TimerChangeTemplate->start();
}

void SkinController::TimerChangeTemplateTimer()
{
    // The timer fires once.
    TimerChangeTemplate->stop();
    // A template that cannot be built leaves the previous one, and the code goes back
    // to it, so that the close does not store a template that cannot be built.
    try {
        // A code that names no template (a movie's number, say) would leave the window
        // without any control of its own.
        bool exists = false;
        try {
            exists = templateExists(m_w.state().ADOConnection1, m_w.state().ActiveInterfaceCod);
        } catch (const db::DbError &e) {
            throw TemplateError(e.message());
        }
        if (!exists) {
            // A movie that keeps asking for the same missing number hears it once.
            const int refused = m_w.state().ActiveInterfaceCod;
            if (m_builtCod != 0)
                m_w.state().ActiveInterfaceCod = m_builtCod;
            if (refused != m_refusedCod) {
                m_refusedCod = refused;
                showError(QStringLiteral("قالب شماره %1 در این کتابخانه وجود ندارد؛ قالب کنونی "
                                         "می‌ماند.")
                              .arg(refused));
            }
            return;
        }
        SetImages();
    } catch (const TemplateError &e) {
        if (m_builtCod != 0)
            m_w.state().ActiveInterfaceCod = m_builtCod;
        showError(e.message());
        return;
    }
    // The frame the library asks for.
    const bool frameless = m_w.state().AppRec.FormBorder != 1;
    if (m_w.windowFlags().testFlag(Qt::FramelessWindowHint) != frameless) {
        const bool visible = m_w.isVisible();
        m_w.setWindowFlag(Qt::FramelessWindowHint, frameless);
        if (visible)
            m_w.show();
    }
    // A maximised window fills its screen again.
    if (m_w.state().AppRec.FormMaximize == 1) {
        if (QScreen *s = screenOf(m_w))
            m_w.setGeometry(s->geometry());
        m_w.setWindowState(m_w.windowState() | Qt::WindowMaximized);
        applyAnchors();
        if (PositionThumb) {
            rereadTrackHome(positionTrack());
            restack();
        }
    }
    // After a language change the change-language button stays unavailable.
    if (m_languageChanged) {
        const int lang = int(CommandId::ChangeLang);
        if (TLumoImageEx *button = m_commands.look(lang, LookButton)) {
            button->setEnabled(false);
            if (TLumoImageEx *look = m_commands.look(lang, LookUnavailable))
                button->setPicture(look->Picture());
        }
    }
    // The side panel's colours.
    m_w.SetColorPageControl();
    // A press that started on a control of the old template ends here.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), QPointF(0, 0),
                        m_w.mapToGlobal(QPointF(0, 0)), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&m_w, &release);
}

// --- availability and looks ------------------------------------------------------------

void SkinController::setCommandAvailable(int command, bool available)
{
    m_commands.setCommandAvailable(command, available);
}

bool SkinController::isCommandAvailable(int command) const
{
    return m_commands.isCommandAvailable(command);
}

void SkinController::CommandMouseEnter(int command, TLumoImageEx *button)
{
    m_commands.mouseEnter(command, button);
}

void SkinController::CommandMouseLeave(int command, TLumoImageEx *button)
{
    m_commands.mouseLeave(command, button);
}

void SkinController::CommandMouseDown(int command, TLumoImageEx *button)
{
    m_commands.mouseDown(command, button);
}

void SkinController::CommandMouseUp(int command, TLumoImageEx *button)
{
    m_commands.mouseUp(command, button);
}

void SkinController::runHandler(const std::function<void()> &action)
{
    if (!action)
        return;
    try {
        action();
    } catch (const db::DbError &e) {
        showError(e.message());
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
}

void SkinController::runCommand(const CommandRegistry::Handler &handler, QObject *sender)
{
    if (handler)
        runHandler([&handler, sender] { handler(sender); });
}

void SkinController::CommandClick(int command, QObject *sender)
{
    if (isToolbarCommand(CommandId(command)))
        runCommand(m_commands.handler(CommandId(command)), sender);
}

void SkinController::showError(const QString &text)
{
    ui::showError(&m_w, text);
}

// --- installation ------------------------------------------------------------------------

SkinController &installSkin(TfrmTree &frmTree)
{
    if (SkinController *existing = SkinController::of(frmTree))
        return *existing;
    auto *skin = new SkinController(frmTree);
    frmTree.addSubsystem(skin);
    return *skin;
}

void SkinController::startupStep(StartupStep step)
{
    switch (step) {
    case StartupStep::Template:
        SetImages();
        break;
    case StartupStep::MaximisedLayout:
        PlaceMaximisedThumbs();
        break;
    case StartupStep::TemplateLayout:
        Setinit();
        break;
    default:
        break;
    }
}

bool SkinController::resized()
{
    RetileTemplateImages();
    return true;
}

void SkinController::closeStep(CloseStep step)
{
    if (step == CloseStep::FreeTemplate)
        FreeTemplateControls();
}

void FlashFSCommand(TfrmTree &frmTree, QObject *sender, const QString &command, const QString &args)
{
    if (SkinController *skin = SkinController::of(frmTree))
        skin->FlashFSCommand(sender, command, args);
}

} // namespace vd::reader::skin
