#include "reader/print/TfrmPrn.h"

#include "reader/core/page/ReadingColours.h"

#include "reader/print/PagePrinter.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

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
    reachFromKeyboard(preview);
    m_preview = &preview;
    preview.exec();
    m_preview = nullptr;
    m_printed.reset();

    if (RichDsc == pane)
        pane->setPalette(remembered);
}

void TfrmPrn::reachFromKeyboard(QPrintPreviewDialog &preview)
{
    // The preview's tool bar takes no focus of its own: its buttons become Tab stops, and
    // its print button answers the print key as the reader's own print command does. The
    // print button comes first, where a narrow window does not fold it away.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QToolBar *bar : preview.findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            if (action->text() != print)
                continue;
            action->setShortcut(QKeySequence::Print);
            action->setShortcutContext(Qt::WindowShortcut);
            action->setToolTip(QStringLiteral("%1 (%2%3%4)")
                                   .arg(action->text(), QChar(0x2066),
                                        action->shortcut().toString(QKeySequence::NativeText),
                                        QChar(0x2069)));
            bar->removeAction(action);
            bar->insertAction(bar->actions().value(0), action);
            if (!bar->actions().isEmpty() && bar->actions().value(1) &&
                !bar->actions().value(1)->isSeparator())
                bar->insertSeparator(bar->actions().value(1));
            break;
        }
        for (QToolButton *button : bar->findChildren<QToolButton *>())
            button->setFocusPolicy(Qt::TabFocus);
    }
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
    const PrintOutcome outcome = printDocument(*m_printed, *printer);
    QGuiApplication::restoreOverrideCursor();
    if (!outcome) {
        // What cannot be printed whole is not printed in part: the page says why.
        QPainter painter(printer);
        painter.drawText(
            printer->pageLayout()
                .paintRectPixels(printer->resolution())
                .translated(
                    -printer->pageLayout().paintRectPixels(printer->resolution()).topLeft()),
            Qt::AlignCenter | Qt::TextWordWrap, outcome.error);
    }
}

} // namespace vd::reader::print
