/*
 * Shows the title of the tree node under the pointer in a label that belongs to the side panel. An
 * event filter on the tree's viewport passes moves and leaves to the handlers, and a move that
 * meets a new title goes on to ShowToolTip, which measures, places and shows the label.
 * LastHintText lives on between moves, so the same title is not laid out again. The controls are
 * held by reference, so stop() must run while the tree still exists.
 */
#include "reader/skin/TreeHint.h"

#include "controls/tree/TLumoTreeView.h"
#include "reader/core/ReaderControls.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace vd::reader::skin {

TreeHint::TreeHint(const SidePanelControls &side, QObject *parent) : QObject(parent), m_side(side)
{
    // Without tracking, Qt reports moves only while a mouse button is held down.
    m_side.MainTree->viewport()->setMouseTracking(true);
    m_side.MainTree->viewport()->installEventFilter(this);
}

void TreeHint::stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_side.MainTree->viewport()->removeEventFilter(this);
}

void TreeHint::hideTreeHint()
{
    if (m_side.TreeHint)
        m_side.TreeHint->hide();
}

void TreeHint::MainTreeMouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (x <= 1 || y <= 1)
        hideTreeHint();
    const QModelIndex index = m_side.MainTree->indexAt(QPoint(x, y));
    if (!index.isValid())
        return;
    const QString title = index.data(Qt::DisplayRole).toString().trimmed();
    if (title == LastHintText.trimmed())
        return;
    LastHintText = title;
    const QPoint global = m_side.MainTree->viewport()->mapToGlobal(QPoint(x, y));
    ShowToolTip(title, global.x(), global.y());
}

// The two coordinates go unused: the box is placed by the cursor position read below.
void TreeHint::ShowToolTip(const QString &text, int, int)
{
    QLabel *hint = m_side.TreeHint;
    if (!hint)
        return;
    hint->hide();
    const QString shown = text.trimmed();
    if (shown.isEmpty())
        return;
    const int previousWidth = hint->width();
    hint->setText(shown);
    hint->setWordWrap(true);
    hint->setContentsMargins(3, 3, 3, 3);
    const QPoint cursor = QCursor::pos();
    const QScreen *screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = m_side.MainTree->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();

    // The text wraps at half the window's width; the box is as wide as its longest line
    // and as high as the label needs for its lines at that width.
    const QMargins frame =
        hint->contentsMargins() +
        QMargins(hint->frameWidth(), hint->frameWidth(), hint->frameWidth(), hint->frameWidth());
    // A window 1000 wide wraps at 500; on a screen with only 300 free and margins of 3 on both
    // sides, the limit falls to 294.
    int wrapAt = qMax(1, m_side.MainTree->window()->width() / 2);
    if (room.isValid())
        wrapAt = qMin(wrapAt, qMax(1, room.width() - frame.left() - frame.right()));
    const QRect measured = hint->fontMetrics().boundingRect(
        QRect(0, 0, wrapAt, 100000), Qt::TextWordWrap | Qt::AlignRight, shown);
    const int width = measured.width() + frame.left() + frame.right() + 1;
    const int height =
        qMax(hint->heightForWidth(width), measured.height() + frame.top() + frame.bottom());

    // Below the pointer, centred as the previous box was; kept on the screen, above the
    // pointer where there is no room below it.
    QRect box(cursor.x() - previousWidth / 2, cursor.y() + 20, width, height);
    if (room.isValid()) {
        if (box.bottom() > room.bottom())
            box.moveBottom(cursor.y() - 4);
        // The inner qMax keeps the upper bound from falling below the lower one, so a box wider
        // than the screen starts at its left edge.
        box.moveLeft(qBound(room.left(), box.left(), qMax(room.left(), room.right() - width + 1)));
        box.moveTop(qBound(room.top(), box.top(), qMax(room.top(), room.bottom() - height + 1)));
    }
    hint->setGeometry(box);
    hint->show();
}

void TreeHint::MainTreeMouseLeave()
{
    hideTreeHint();
}

bool TreeHint::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_stopped && watched == m_side.MainTree->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint p = mouse->position().toPoint();
            MainTreeMouseMove(mouse->modifiers(), p.x(), p.y());
        } else if (event->type() == QEvent::Leave) {
            MainTreeMouseLeave();
        }
    }
    // The event is only observed; passing it on lets the tree still handle it.
    return QObject::eventFilter(watched, event);
}

} // namespace vd::reader::skin
