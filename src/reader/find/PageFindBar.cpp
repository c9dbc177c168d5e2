/*
 * Runs the find bar over the page text and its footnotes. A change of text or page searches the
 * visible panes again and resets the position to the first hit; the buttons and the Enter keys
 * only move that position. Both paths end in showFound, which redraws the colours, scrolls to the
 * current hit and updates the count. PageFindSubsystem places the bar in the text page's panel and
 * ties it to the skin's find action and the reader state's signals.
 */
#include "reader/find/PageFindBar.h"

#include "reader/core/ReaderControls.h"
#include "reader/core/ReaderState.h"
#include "reader/core/TfrmTree.h"
#include "reader/skin/SkinController.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd::reader::find {

// The order of the panes matters: a hit's pane number indexes m_panes, with the page text at 0 and
// the footnotes at 1.
TPageFindBar::TPageFindBar(QTextEdit *RichDsc, QTextEdit *RichSubDsc, bool persian, QWidget *parent)
    : QFrame(parent), m_panes{RichDsc, RichSubDsc}
{
    setObjectName(QStringLiteral("PanelFind"));
    setFrameShape(QFrame::StyledPanel);
    // The bar reads as the interface does.
    setLayoutDirection(persian ? Qt::RightToLeft : Qt::LeftToRight);
    m_countCaption = persian ? QStringLiteral("%1 از %2") : QStringLiteral("%1 of %2");
    m_noneCaption = persian ? QStringLiteral("پیدا نشد") : QStringLiteral("not found");

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setClearButtonEnabled(true);
    txtFind->setAccessibleName(persian ? QStringLiteral("یافتن در صفحه")
                                       : QStringLiteral("Find in page"));
    txtFind->setPlaceholderText(txtFind->accessibleName());
    txtFind->setAccessibleDescription(
        persian
            ? QStringLiteral(
                  "هر جا این متن در صفحه و پانویس آن آمده رنگی می‌شود")
            : QStringLiteral("Every occurrence of this text in the page and its footnotes "
                             "is coloured"));
    // Lets eventFilter see Enter and Escape before the line edit handles them.
    txtFind->installEventFilter(this);
    lblFindCount = new QLabel(this);
    lblFindCount->setObjectName(QStringLiteral("lblFindCount"));
    lblFindCount->setAccessibleDescription(persian ? QStringLiteral("شمار یافته‌ها")
                                                   : QStringLiteral("The occurrences found"));
    auto button = [this](const char *name, Qt::ArrowType arrow, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(arrow);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setAccessibleDescription(tip);
        b->setAutoRaise(true);
        return b;
    };
    cmdFindPrevious = button("cmdFindPrevious", Qt::UpArrow,
                             persian ? QStringLiteral("قبلی (Shift+Enter)")
                                     : QStringLiteral("Previous (Shift+Enter)"));
    cmdFindNext = button("cmdFindNext", Qt::DownArrow,
                         persian ? QStringLiteral("بعدی (Enter)") : QStringLiteral("Next (Enter)"));
    cmdFindClose =
        button("cmdFindClose", Qt::NoArrow,
               persian ? QStringLiteral("بستن (Escape)") : QStringLiteral("Close (Escape)"));
    cmdFindClose->setText(QStringLiteral("\u2715"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(txtFind, 1);
    layout->addWidget(lblFindCount);
    layout->addWidget(cmdFindPrevious);
    layout->addWidget(cmdFindNext);
    layout->addWidget(cmdFindClose);

    connect(txtFind, &QLineEdit::textChanged, this, &TPageFindBar::txtFindChanged);
    connect(cmdFindNext, &QToolButton::clicked, this, &TPageFindBar::cmdFindNextClick);
    connect(cmdFindPrevious, &QToolButton::clicked, this, &TPageFindBar::cmdFindPreviousClick);
    // This is the bar's own close, which hides QWidget's and also removes the colours and returns
    // the focus.
    connect(cmdFindClose, &QToolButton::clicked, this, &TPageFindBar::close);
    hide();
}

QColor TPageFindBar::hitColor()
{
    return QColor(255, 235, 59); // yellow: black and coloured text stay readable on it
}

QColor TPageFindBar::currentColor()
{
    return QColor(255, 152, 0);
}

void TPageFindBar::open()
{
    show();
    txtFind->setFocus(Qt::ShortcutFocusReason);
    txtFind->selectAll();
    // Called directly because showing the bar again with the same text emits no textChanged, while
    // the page may have changed in the meantime.
    txtFindChanged();
}

// The typed text stays in the box, so the next open offers it selected. The colours have to be
// cleared here, as they belong to the panes and would outlast the hidden bar.
void TPageFindBar::close()
{
    hide();
    clearPanes();
    m_position.reset({});
    if (m_panes[0] && m_panes[0]->isVisible())
        m_panes[0]->setFocus(Qt::OtherFocusReason);
}

void TPageFindBar::pageChanged()
{
    // A hidden bar must not colour the page; open searches afresh anyway.
    if (isVisible())
        txtFindChanged();
}

void TPageFindBar::txtFindChanged()
{
    QList<const QTextDocument *> documents;
    // A hidden or absent pane is passed as null, not left out, so the numbering holds: with the
    // page text hidden, a hit in the footnotes still has pane 1.
    for (QTextEdit *pane : m_panes)
        documents.append(pane && pane->isVisible() ? pane->document() : nullptr);
    m_position.reset(findInDocuments(documents, txtFind->text()));
    showFound();
}

void TPageFindBar::cmdFindNextClick()
{
    m_position.next();
    showFound();
}

void TPageFindBar::cmdFindPreviousClick()
{
    m_position.previous();
    showFound();
}

void TPageFindBar::clearPanes()
{
    for (QTextEdit *pane : m_panes) {
        if (pane)
            pane->setExtraSelections({});
    }
}

// Rebuilds the selections of both panes from m_position. The stored positions are only good for
// the documents as they were searched, so a changed page needs txtFindChanged first.
void TPageFindBar::showFound()
{
    QList<QTextEdit::ExtraSelection> selections[2];
    const QList<FoundText> &found = m_position.found();
    for (int i = 0; i < found.size(); ++i) {
        const FoundText &hit = found.at(i);
        QTextEdit *pane = m_panes[hit.pane];
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(pane->document());
        selection.cursor.setPosition(hit.position);
        // The anchor stays at the start of the hit, which makes the cursor span it: position 10
        // with length 4 selects 10 up to 14.
        selection.cursor.setPosition(hit.position + hit.length, QTextCursor::KeepAnchor);
        selection.format.setBackground(i == m_position.current() ? currentColor() : hitColor());
        selections[hit.pane].append(selection);
    }
    for (int p = 0; p < 2; ++p) {
        // Set even when the list is empty, since that is what removes the colours of the previous
        // search from a pane without hits.
        if (m_panes[p])
            m_panes[p]->setExtraSelections(selections[p]);
    }
    if (m_position.current() >= 0) {
        // The current occurrence into view, without moving the reader's own selection.
        const FoundText &hit = found.at(m_position.current());
        QTextEdit *pane = m_panes[hit.pane];
        // A separate cursor, used for measuring alone; it is never set on the pane.
        QTextCursor at(pane->document());
        at.setPosition(hit.position);
        const QRect glyph = pane->cursorRect(at);
        QScrollBar *bar = pane->verticalScrollBar();
        // The rectangle is relative to the viewport, so its top is added to the scroll value. With
        // the bar at 1000, a hit at 900 and a viewport 600 high, the new value is 1000 + 900 - 200
        // = 1700, which puts the hit a third of the way down. A hit already in full view causes no
        // scrolling.
        if (!pane->viewport()->rect().contains(glyph))
            bar->setValue(bar->value() + glyph.top() - pane->viewport()->height() / 3);
    }
    // Blank text leaves the label empty, by the same trimmed test that makes the search skip it,
    // so "not found" appears only after a real search.
    lblFindCount->setText(txtFind->text().trimmed().isEmpty() ? QString()
                          : found.isEmpty()                   ? m_noneCaption
                                                              : m_position.count(m_countCaption));
}

// Returning true keeps the handled keys from the line edit and from whatever lies behind it; other
// keys pass on, so typing works as usual.
bool TPageFindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFind && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                cmdFindPreviousClick();
            else
                cmdFindNextClick();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

PageFindSubsystem::PageFindSubsystem(TfrmTree &window, skin::SkinController &skin)
    : QObject(&window)
{
    const PageAreaControls &page = window.pageArea();
    m_bar = new TPageFindBar(page.RichDsc, page.RichSubDsc, window.state().PersianLetters,
                             page.PanelLeft);
    // Above the page's text, inside the text page's panel: shown with the text it finds in.
    if (auto *layout = qobject_cast<QVBoxLayout *>(page.PanelLeft->layout()))
        layout->insertWidget(0, m_bar);
    skin.setFindInPage([this, &window] {
        // Only a text page has text to find in.
        if (window.pageArea().PanelLeft->isVisible())
            m_bar->open();
    });
    // The new page's text makes the old positions meaningless, so each page shown triggers a new
    // search if the bar is open.
    connect(&window.state(), &ReaderState::pageShown, this,
            [this](const QString &, bool) { m_bar->pageChanged(); });
    connect(&window.state(), &ReaderState::languageChanged, this, [this, &window] {
        m_bar->setLayoutDirection(window.state().PersianLetters ? Qt::RightToLeft
                                                                : Qt::LeftToRight);
    });
}

// The subsystem is a child of the window and is registered with it; the returned reference lasts
// as long as that object does.
PageFindSubsystem &installPageFind(TfrmTree &window, skin::SkinController &skin)
{
    auto *find = new PageFindSubsystem(window, skin);
    window.addSubsystem(find);
    return *find;
}

} // namespace vd::reader::find
