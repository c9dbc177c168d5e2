/*
 * Builds a frameless window that stays on top, fills it from a picture file and takes it away
 * again by itself. The caller sets the picture first and then calls start(), because the window is
 * sized and centred there. The timer and a click both end in TimerSplashTimer(), where m_done lets
 * splashDone out a single time.
 */
#include "wizard/ui/TfrmSplash.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QVBoxLayout>

namespace vd::setup {

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setAlignment(Qt::AlignCenter);
    imgSplash->setMinimumSize(400, 250);
    imgSplash->installEventFilter(this);
    layout->addWidget(imgSplash);
    lblName = new QLabel(this);
    lblName->setObjectName(QStringLiteral("lblName"));
    lblName->hide();
    layout->addWidget(lblName);
    TimerSplash = new QTimer(this);
    TimerSplash->setObjectName(QStringLiteral("TimerSplash"));
    TimerSplash->setSingleShot(true);
    TimerSplash->setInterval(2000);
    connect(TimerSplash, &QTimer::timeout, this, &TfrmSplash::TimerSplashTimer);
}

void TfrmSplash::setPicture(const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    QImageReader reader(file);
    // The content decides the format, so a picture whose suffix does not match its data still
    // loads.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    imgSplash->setPixmap(QPixmap::fromImage(image));
    imgSplash->setMinimumSize(image.size());
}

void TfrmSplash::setProductName(const QString &name)
{
    lblName->setText(name);
}

void TfrmSplash::start()
{
    adjustSize();
    // The size must be settled before this: in an available area of 1920 x 1040 at the origin, a
    // 400 x 250 window goes to (759, 394).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    TimerSplash->start();
}

bool TfrmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgSplash && event->type() == QEvent::MouseButtonRelease)
        TimerSplashTimer();
    return QWidget::eventFilter(watched, event);
}

void TfrmSplash::TimerSplashTimer()
{
    // A click can come before the timeout, so the timer is stopped here.
    TimerSplash->stop();
    if (m_done)
        return;
    m_done = true;
    hide();
    Q_EMIT splashDone();
}

} // namespace vd::setup
