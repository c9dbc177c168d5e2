/*
 * Shows the pane on display in a modal print preview and paints it through printDocument()
 * whenever the preview asks for pages. FormPrepare() chooses the pane, whitens it and blocks in
 * the preview's own event loop; meanwhile closePreview() can end that wait from elsewhere.
 */
#include "reader/print/TfrmPrn.h"

#include "reader/print/PagePrinter.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextEdit>

namespace vd::reader::print {

TfrmPrn::TfrmPrn(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmPrn"));
    setWindowTitle(previewCaption());
    setLayoutDirection(Qt::RightToLeft);
}

QString TfrmPrn::previewCaption()
{
    return QStringLiteral("پيش نمايش چاپ");
}

void TfrmPrn::FormPrepare(QTextEdit *richBook, const QWidget *panelBook, QTextEdit *richDsc)
{
    QTextEdit *pane = panelBook && richBook && panelBook->isVisible() ? richBook : richDsc;
    if (!pane)
        return;
    // Set before the preview runs, because QRRichText1Print() takes the document from here.
    RichDsc = pane;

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
    // `preview` lives on the stack, so this pointer is for use during exec() only and is cleared
    // right after it.
    m_preview = &preview;
    preview.exec();
    m_preview = nullptr;

    // The QPointer turns null if the pane is destroyed while the preview is open; the raw `pane`
    // must not be touched then.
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
    if (RichDsc && printer)
        printDocument(*RichDsc->document(), *printer);
}

} // namespace vd::reader::print
