#pragma once

#include <QPointer>
#include <QPrintPreviewDialog>
#include <QTextEdit>
#include <QWidget>
#include <memory>

class QPrinter;
class QTextDocument;

namespace vd::reader::print {

// The print window: it is never shown itself. It carries the page on display to the
// print preview, from which the user prints it on paper or into a PDF file, laid out on
// A4 pages with 10 mm margins and a page number in the footer.
class TfrmPrn : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmPrn(QWidget *owner);
    ~TfrmPrn() override;

    // Prints the page on display through the preview: the book details when the book
    // pane is visible, otherwise the description. The printed pane is white while the
    // preview is open and gets its own background back afterwards.
    void FormPrepare(QTextEdit *richBook, const QWidget *panelBook, QTextEdit *richDsc);

    // The pane printed last (the window keeps pointing at it between prints).
    QTextEdit *printedPane() const { return RichDsc; }

    // The preview while FormPrepare waits on it; null otherwise.
    QPrintPreviewDialog *preview() const { return m_preview; }
    // Ends an open preview as its close button would; FormPrepare then returns.
    void closePreview();

    static QString previewCaption();

private:
    // The preview's buttons from the keyboard: Tab stops, and the print key.
    static void reachFromKeyboard(QPrintPreviewDialog &preview);
    void QRRichText1Print(QPrinter *printer);

    QPointer<QTextEdit> RichDsc;
    QPointer<QPrintPreviewDialog> m_preview;
    // The page as it was on display when the print began. Timers go on while the preview
    // is open (an automatic advance to the next page, say); what the preview showed is what
    // its print button prints.
    std::unique_ptr<QTextDocument> m_printed;
};

} // namespace vd::reader::print
