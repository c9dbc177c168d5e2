/*
 * Shows the agreement text and lets the user go on only after ticking the acceptance box. The
 * wizard calls setTexts and loadLicense on every opening; neither touches the tick, so acceptance
 * given once stays when the user comes back. The buttons are passed on as signals, which the
 * wizard turns into page changes or the end.
 */
#include "setup/ui/TfrmLicense.h"

#include "platform/text/CodePage.h"

#include <QFile>
#include <QStringDecoder>

namespace vd::setup {

TfrmLicense::TfrmLicense(QWidget *parent) : SetupPage(parent)
{
    setObjectName(QStringLiteral("frmLicense"));
    MemoLicense = new QPlainTextEdit(this);
    MemoLicense->setObjectName(QStringLiteral("MemoLicense"));
    MemoLicense->setReadOnly(true);
    content()->addWidget(MemoLicense, 1);
    chkAccept = new QCheckBox(this);
    chkAccept->setObjectName(QStringLiteral("chkAccept"));
    // As wide as its box and caption: a click beside them does not tick it.
    content()->addWidget(chkAccept, 0, Qt::AlignLeading);
    cmdNext = addButton(QStringLiteral("cmdNext"));
    cmdNext->setDefault(true);
    // Starts disabled to match the unticked box, since toggled is emitted only on a change.
    cmdNext->setEnabled(false);
    cmdPrev = addButton(QStringLiteral("cmdPrev"));
    cmdExit = addButton(QStringLiteral("cmdExit"));
    connect(chkAccept, &QCheckBox::toggled, cmdNext, &QPushButton::setEnabled);
    connect(cmdNext, &QPushButton::clicked, this, &TfrmLicense::nextClicked);
    connect(cmdPrev, &QPushButton::clicked, this, &TfrmLicense::backClicked);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmLicense::exitClicked);
    connect(this, &SetupPage::closeRequested, this, &TfrmLicense::exitClicked);
}

void TfrmLicense::setTexts(const QString &caption, const QString &accept, const QString &next,
                           const QString &back, const QString &exit)
{
    setWindowTitle(caption);
    chkAccept->setText(accept.trimmed());
    cmdNext->setText(next);
    cmdPrev->setText(back);
    cmdExit->setText(exit);
}

void TfrmLicense::loadLicense(const QString &file)
{
    QFile source(file);
    // With no readable file the text box is emptied, so an earlier text cannot remain.
    if (file.isEmpty() || !source.open(QIODevice::ReadOnly)) {
        MemoLicense->clear();
        return;
    }
    const QByteArray bytes = source.readAll();
    QString text;
    // A byte order mark decides the encoding and is cut off: FF FE 41 00 gives "A". Without one,
    // text::decode takes the bytes.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.mid(3));
    else if (bytes.startsWith("\xFF\xFE"))
        text = QStringDecoder(QStringDecoder::Utf16LE)(QByteArrayView(bytes).sliced(2));
    else
        text = text::decode(bytes);
    setMemoText(MemoLicense, text);
}

} // namespace vd::setup
