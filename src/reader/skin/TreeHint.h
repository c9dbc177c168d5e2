#pragma once

// The content tree's hint: the title of any node under the mouse, wrapped at half the
// window's width in a cream box below the pointer that holds all of its lines and stays on
// the screen. It follows the mouse over the tree and goes when the
// mouse leaves the tree, another side tab is chosen or a node is opened.

#include <QObject>
#include <QString>

namespace vd::reader {
struct SidePanelControls;
}

namespace vd::reader::skin {

class TreeHint : public QObject
{
    Q_OBJECT
public:
    // Watches the side panel's tree and shows its hint box (made by the window's start-up,
    // after this object). stop() lets go of the tree before the window's controls go.
    TreeHint(const SidePanelControls &side, QObject *parent);

    void MainTreeMouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void ShowToolTip(const QString &text, int x, int y);
    void MainTreeMouseLeave();
    void hideTreeHint();
    // No more events from the tree (its window is going).
    void stop();

    // The title the hint shows or last showed.
    QString LastHintText;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const SidePanelControls &m_side;
    bool m_stopped = false;
};

} // namespace vd::reader::skin
