/*
 * Builds the about dialog in code and loads the text for it. The static textFrom() turns a file's
 * bytes into a string, falling back on builtInText() when there is nothing to show. The
 * constructor does no loading of its own: it displays whatever string it is given beside an emblem
 * painted on the spot.
 */
#include "cdlauncher/AboutWindow.h"

#include "platform/text/CodePage.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace vd::cdlauncher {

namespace {

QPixmap emblem()
{
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 96);
    fill.setColorAt(0, QColor(92, 146, 196));
    fill.setColorAt(1, QColor(24, 58, 94));
    p.setPen(QPen(QColor(232, 186, 84), 3));
    p.setBrush(fill);
    p.drawEllipse(QRectF(4, 4, 88, 88));
    // An open book.
    p.setPen(QPen(QColor(24, 58, 94), 2));
    p.setBrush(QColor(250, 246, 232));
    // The left page is the right one mirrored about x 48; together they span x 22 to 74, inside
    // the disc.
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(48, 70);
        page.cubicTo(48 + side * 10, 64, 48 + side * 20, 68, 48 + side * 26, 70);
        page.lineTo(48 + side * 26, 34);
        page.cubicTo(48 + side * 18, 30, 48 + side * 8, 30, 48, 36);
        page.closeSubpath();
        p.drawPath(page);
    }
    return QPixmap::fromImage(image);
}

} // namespace

AboutWindow::AboutWindow(const QString &text, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("درباره دانشنامه ولادکس"));
    // Right-to-left order reverses the rows below: the emblem, added first, stands at the right,
    // and the stretch before the button pushes it to the left.
    setLayoutDirection(Qt::RightToLeft);
    auto *outer = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    imgEmblem = new QLabel(this);
    imgEmblem->setPixmap(emblem());
    imgEmblem->setAlignment(Qt::AlignTop);
    row->addWidget(imgEmblem);
    lblText = new QLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    // The label would otherwise guess the format and could render tags in a publisher's text as
    // rich text.
    lblText->setTextFormat(Qt::PlainText);
    lblText->setWordWrap(true);
    lblText->setMinimumWidth(320);
    lblText->setText(text);
    row->addWidget(lblText, 1);
    outer->addLayout(row);
    cmdOk = new QPushButton(QStringLiteral("تأیید"), this);
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    outer->addLayout(buttons);
}

QString AboutWindow::builtInText()
{
    return QStringLiteral(
        "دانشنامه ولادکس\nVellaDex\n\nاين لوح فشرده "
        "كتابخانه‌اي از كتاب‌هاي فارسي را با برنامه "
        "خواندن آن در بر دارد: مرور، جستجو، يادداشت و "
        "شنيدن متن كتاب‌ها.\n\nبراي نصب، دكمه نصب را در "
        "پنجره آغاز لوح فشرده بزنيد؛ نسخه‌هاي تلفن "
        "همراه در پوشه mobile لوح فشرده‌اند.");
}

QString AboutWindow::textFrom(const QString &file)
{
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
        return builtInText();
    const QByteArray bytes = in.readAll();
    // UTF-8 is tried first because it can be rejected: Persian text in code page 1256 rarely forms
    // valid sequences. Byte C7 followed by a space, for instance, is an error. Stateless makes a
    // sequence cut off at the end of the file an error too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() works lazily, and the conversion to QString is what runs it. With auto here,
    // hasError() would be asked before anything had been decoded.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = vd::text::decode(bytes); // code page 1256
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A file holding only white space counts as empty and gives the built-in text.
    return text.trimmed().isEmpty() ? builtInText() : text.trimmed();
}

} // namespace vd::cdlauncher
