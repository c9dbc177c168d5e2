/*
 * Builds the window frame that wizard pages derive from: a picture beside a column for the page's
 * own controls, then a line and a row of buttons. A derived constructor can fill the column and
 * the row at once, since the base constructor has already made them. Close requests become a
 * signal, which leaves the decision to the owner.
 */
#include "wizard/ui/SetupPage.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

namespace vd::setup {

SetupPage::SetupPage(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setLayoutDirection(Qt::RightToLeft);
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imgPicture"));
    m_picture->setFixedSize(164, 314);
    m_picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    row->addWidget(m_picture); // first in a right-to-left row: on the right
    m_content = new QVBoxLayout;
    row->addLayout(m_content, 1);
    outer->addLayout(row, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    m_buttons = new QHBoxLayout;
    // The stretch comes first and takes the spare width, so buttons added later gather at the
    // row's end, the left side here.
    m_buttons->addStretch(1);
    outer->addLayout(m_buttons);
    setMinimumSize(500, 360);
}

void SetupPage::setPicture(const QString &file)
{
    QPixmap pixmap;
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        QImageReader reader(file);
        // The format is taken from the data, so a picture with the wrong extension still loads.
        reader.setDecideFormatFromContent(true);
        pixmap = QPixmap::fromImage(reader.read());
    }
    // Pictures are only ever shrunk, in proportion: 328 by 314 becomes 164 by 157.
    if (!pixmap.isNull() &&
        (pixmap.width() > m_picture->width() || pixmap.height() > m_picture->height()))
        pixmap = pixmap.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_picture->setPixmap(pixmap);
}

void SetupPage::centerOnScreen()
{
    // The size must be settled before the position is worked out from it.
    adjustSize();
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void SetupPage::showPage()
{
    centerOnScreen();
    show();
    raise();
    activateWindow();
}

QPushButton *SetupPage::addButton(const QString &objectName)
{
    auto *button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setMinimumWidth(90);
    m_buttons->addWidget(button);
    return button;
}

void SetupPage::closeEvent(QCloseEvent *event)
{
    // A call to close() ends here as well and leaves the page open; an owner that wants it gone
    // has to hide or delete it.
    event->ignore();
    Q_EMIT closeRequested();
}

} // namespace vd::setup
