/*
 * Builds the shared window frame: picture and page content side by side, a line, then a row of
 * buttons. The constructor creates the empty layouts, which derived pages fill through content()
 * and addButton; showPage sizes, centres and shows the result. Close requests are turned into a
 * signal, so the window goes away only when its owner hides or deletes it.
 */
#include "wizard/ui/SetupPage.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTextDocument>
#include <QTextOption>

namespace vd::setup {

namespace {

// A button at least as wide as its caption with a margin on either side: long captions
// ("Finish and restart") must not fill their button edge to edge.
class CaptionButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override { return fitted(QPushButton::sizeHint()); }
    // Widened as well, so that a layout cannot squeeze the button below its caption.
    QSize minimumSizeHint() const override { return fitted(QPushButton::minimumSizeHint()); }

private:
    QSize fitted(QSize size) const
    {
        constexpr int kMargin = 16;
        // A caption 120 pixels wide asks for 152; a wider hint from the style is kept.
        const int wanted = fontMetrics().horizontalAdvance(text()) + 2 * kMargin;
        size.setWidth(qMax(size.width(), wanted));
        return size;
    }
};

} // namespace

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
    m_separator = new QFrame(this);
    m_separator->setObjectName(QStringLiteral("Bevel"));
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Sunken);
    outer->addWidget(m_separator);
    m_buttons = new QHBoxLayout;
    // The stretch comes first, so the buttons gather at the left of the right-to-left row, each
    // new one left of the last.
    m_buttons->addStretch(1);
    outer->addLayout(m_buttons);
    // The window is never smaller than what it holds (the picture's full height above the
    // line, the buttons' captions), and at least 500 pixels wide.
    outer->addStrut(500);
    outer->setSizeConstraint(QLayout::SetMinimumSize);
}

void SetupPage::setPicture(const QString &file)
{
    QPixmap pixmap;
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        // A failed read gives a null pixmap, which clears any earlier picture below.
        pixmap = QPixmap::fromImage(reader.read());
    }
    // Only shrinks: 328 by 314 becomes 164 by 157, while a smaller picture keeps its size.
    if (!pixmap.isNull() &&
        (pixmap.width() > m_picture->width() || pixmap.height() > m_picture->height()))
        pixmap = pixmap.scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_picture->setPixmap(pixmap);
}

void SetupPage::setMemoText(QPlainTextEdit *memo, const QString &text)
{
    QTextOption option = memo->document()->defaultTextOption();
    const bool rightToLeft = text.isRightToLeft();
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // Without AlignAbsolute Qt would mirror left and right in right-to-left text.
    option.setAlignment(Qt::AlignAbsolute | (rightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    memo->document()->setDefaultTextOption(option);
    memo->setPlainText(text);
}

void SetupPage::centerOnScreen()
{
    // Sized first, since the move below is worked out from width() and height().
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
    auto *button = new CaptionButton(this);
    button->setObjectName(objectName);
    button->setMinimumWidth(90);
    m_buttons->addWidget(button);
    return button;
}

void SetupPage::closeEvent(QCloseEvent *event)
{
    // An ignored event keeps the window open, and close() called from code ends here as well.
    event->ignore();
    Q_EMIT closeRequested();
}

} // namespace vd::setup
