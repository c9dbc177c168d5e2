#include "reader/print/TfrmPrn.h"

#include "reader/core/page/ReadingColours.h"

#include "reader/print/PagePrinter.h"

#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>

namespace vd::reader::print {

TfrmPrn::TfrmPrn(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmPrn"));
    setWindowTitle(previewCaption());
    setLayoutDirection(Qt::RightToLeft);
}

TfrmPrn::~TfrmPrn() = default;

QString TfrmPrn::previewCaption()
{
    return QStringLiteral("پيش نمايش چاپ");
}

void TfrmPrn::FormPrepare(QTextEdit *richBook, const QWidget *panelBook, QTextEdit *richDsc)
{
    QTextEdit *pane = panelBook && richBook && panelBook->isVisible() ? richBook : richDsc;
    if (!pane)
        return;
    RichDsc = pane;
    m_printed.reset(pane->document()->clone());
    // Printed on white in the library's colours, whatever scheme the pane is read in.
    restoreLibraryColours(*m_printed);

    // White while printing, then the pane's own background again, whatever it was.
    const QPalette remembered = pane->palette();
    QPalette white = remembered;
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    pane->setPalette(white);

    QPrinter printer(QPrinter::HighResolution);
    setUpPrintedPage(printer);
    QPrintPreviewDialog preview(&printer, parentWidget() ? parentWidget() : this,
                                Qt::Dialog | Qt::WindowStaysOnTopHint);
    preview.setObjectName(QStringLiteral("QRPreview"));
    preview.setWindowTitle(previewCaption());
    preview.setLayoutDirection(Qt::RightToLeft);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, &TfrmPrn::QRRichText1Print);
    m_preview = &preview;
    preview.exec();
    m_preview = nullptr;
    m_printed.reset();

    if (RichDsc == pane)
        pane->setPalette(remembered);
}

void TfrmPrn::closePreview()
{
    if (m_preview)
        m_preview->reject();
}

void TfrmPrn::QRRichText1Print(QPrinter *printer)
{
    if (!m_printed || !printer)
        return;
    // A long page takes a while (some hundred pages a second). The preview lays its pages
    // out inside this call and is not made to be re-entered, so no events are processed
    // meanwhile; the wait cursor says that the reader is busy.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    printDocument(*m_printed, *printer);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace vd::reader::print
