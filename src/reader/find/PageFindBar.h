#pragma once

// Find in page: a bar above the page's text (Ctrl+F) that colours every occurrence of what
// is typed in the page text and its footnotes, moves between them with Enter and
// Shift+Enter, counts them ("n of m") and closes with Escape. The page's own documents are
// never changed: the occurrences are the panes' extra selections.

#include "reader/core/ReaderSubsystem.h"
#include "reader/find/PageFind.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QTextEdit;
class QToolButton;

namespace vd::reader {
class TfrmTree;
namespace skin {
class SkinController;
}
} // namespace vd::reader

namespace vd::reader::find {

class TPageFindBar : public QFrame
{
    Q_OBJECT
public:
    TPageFindBar(QTextEdit *RichDsc, QTextEdit *RichSubDsc, bool persian,
                 QWidget *parent = nullptr);

    // Shows the bar with its text selected and the focus in it, and colours what it holds.
    void open();
    void close();
    // The page changed under the bar: its occurrences are looked for again.
    void pageChanged();

    const FindPosition &position() const { return m_position; }
    QLineEdit *text() const { return txtFind; }
    QLabel *countLabel() const { return lblFindCount; }

    // The colours of the occurrences and of the current one.
    static QColor hitColor();
    static QColor currentColor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void txtFindChanged();
    void cmdFindNextClick();
    void cmdFindPreviousClick();
    void showFound();
    void clearPanes();

    QTextEdit *m_panes[2];
    FindPosition m_position;
    QString m_countCaption;
    QString m_noneCaption;
    QLineEdit *txtFind = nullptr;
    QLabel *lblFindCount = nullptr;
    QToolButton *cmdFindPrevious = nullptr;
    QToolButton *cmdFindNext = nullptr;
    QToolButton *cmdFindClose = nullptr;
};

// The part of the reader: the bar on the window, Ctrl+F through the template's find key
// (while the search tab is open Ctrl+F stays the search's), the page shown.
class PageFindSubsystem : public QObject, public ReaderSubsystem
{
    Q_OBJECT
public:
    PageFindSubsystem(TfrmTree &window, skin::SkinController &skin);
    TPageFindBar *bar() const { return m_bar; }

private:
    TPageFindBar *m_bar = nullptr;
};

PageFindSubsystem &installPageFind(TfrmTree &window, skin::SkinController &skin);

} // namespace vd::reader::find
