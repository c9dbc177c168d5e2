/*
 * Checks the tree's flat node arrays, the model over them, and the plain and check box views.
 * Nodes are added to TreeNodeArrays, closed with finish and handed over with setNodes; from then
 * on the tests reach them as model indexes or as TLumoTreeNode handles taken by id. A handle
 * belongs to the build it came from, so a further setNodes makes the old ones invalid. Most tests
 * share one small tree and rely on its fixed ids.
 */
#include "VdTest.h"
#include "controls/tree/TLumoTreeView.h"

#include <QEnterEvent>
#include <QSignalSpy>

using namespace vd::controls;

namespace {
// Top level: A (children A1, A2 (child A21)), B. Ids follow tree order.
TreeNodeArrays smallTree()
{
    TreeNodeArrays nodes;
    // add returns the new node's id, given in the order of adding: A 0, A1 1, A2 2, B 3, A21 4.
    // The tests below use these numbers with nodeAt.
    auto add = [&](qint32 parent, const char *title, int image, qint64 type = 2) {
        TreeNodeArrays::NodeValues v;
        const QString t = QString::fromLatin1(title);
        // count is read before the node is added, so the first node gets 0 + 10 and its code is
        // "0000000010".
        const QString cod = QStringLiteral("00000000%1").arg(nodes.count() + 10);
        v.title = t;
        v.cod = cod;
        v.imageIndex = image;
        v.stateIndex = image + 1;
        v.selectedIndex = image;
        v.nodeType = type;
        return nodes.add(parent, v);
    };
    const qint32 a = add(TreeNodeArrays::kTopLevel, "A", 0, 1);
    add(a, "A1", 2);
    const qint32 a2 = add(a, "A2", 2);
    add(TreeNodeArrays::kTopLevel, "B", 0, 1);
    add(a2, "A21", 2); // added after B: children keep their order under their parent
    // Called once, after the last add and before the arrays go to a model.
    nodes.finish();
    return nodes;
}

// A single solid colour, so any one pixel tells which picture of the list was used.
QPixmap swatch(Qt::GlobalColor colour)
{
    QPixmap p(20, 20);
    p.fill(colour);
    return p;
}
} // namespace

class TestLumoTree : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void modelFollowsTheFlatArrays()
    {
        TLumoTreeModel model;
        model.setNodes(smallTree());
        QCOMPARE(model.rowCount(), 2);
        const QModelIndex a = model.index(0, 0);
        QCOMPARE(a.data().toString(), QStringLiteral("A"));
        QCOMPARE(model.rowCount(a), 2);
        const QModelIndex a2 = model.index(1, 0, a);
        QCOMPARE(a2.data().toString(), QStringLiteral("A2"));
        QCOMPARE(model.parent(a2), a);
        const QModelIndex a21 = model.index(0, 0, a2);
        QCOMPARE(a21.data().toString(), QStringLiteral("A21"));
        QCOMPARE(model.parent(model.parent(a21)), a);
        // A top-level node has no parent index, and a row past the end gives an invalid index
        // instead of an error.
        QVERIFY(!model.parent(a).isValid());
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("B"));
        QVERIFY(!model.index(2, 0).isValid());
        // A leaf says so in two ways, through hasChildren and through the flag.
        QVERIFY(!model.hasChildren(model.index(1, 0)));
        QVERIFY(model.flags(model.index(1, 0)) & Qt::ItemNeverHasChildren);

        // Index and handle convert both ways without loss.
        const TLumoTreeNode node = model.nodeOf(a2);
        QCOMPARE(model.indexOf(node), a2);
        QCOMPARE(model.text(model.previousSibling(node)), QStringLiteral("A1"));
        // A2 is the last child of A. B comes later but on another level, so it is no sibling.
        QVERIFY(model.nextSibling(node).isNull());
        QCOMPARE(model.text(model.parentNode(node)), QStringLiteral("A"));
        QVERIFY(model.isTopLevel(model.nodeOf(a)));
        // A was added with type 1; nodes added without a type get 2.
        QCOMPARE(model.NodeType(model.nodeOf(a)), qint64(1));
        QCOMPARE(model.NodeCod(model.nodeOf(a)), QStringLiteral("0000000010"));
    }

    void handleOfEarlierBuildNamesNoNode()
    {
        TLumoTreeView view;
        view.setNodes(smallTree());
        // Id 1 exists in both builds, so only the build tells the old handle from a new one.
        const TLumoTreeNode old = view.Items().nodeAt(1);
        QVERIFY(view.Items().isValid(old));
        view.setNodes(smallTree()); // same shape, new build
        QVERIFY(!view.Items().isValid(old));
        // Lookups with an old handle give empty results, and Select returns false without firing
        // Change.
        QVERIFY(view.Items().text(old).isEmpty());
        QVERIFY(!view.Items().indexOf(old).isValid());
        QSignalSpy change(&view, &TLumoTreeView::Change);
        QVERIFY(!view.Select(old));
        QCOMPARE(change.count(), 0);
        QVERIFY(view.Selected().isNull());
        QVERIFY(view.Items().isValid(view.Items().nodeAt(1)));
    }

    void selectFiresChangeOnceAndOpensAncestors()
    {
        TLumoTreeView view;
        view.setNodes(smallTree());
        QSignalSpy change(&view, &TLumoTreeView::Change);
        QSignalSpy expanded(&view, &TLumoTreeView::Expanded);
        // A21 is the deepest node. Its ancestors A (id 0) and A2 (id 2) start closed, so selecting
        // it has to open both, which gives the two Expanded signals.
        const TLumoTreeNode a21 = view.Items().nodeAt(4);
        QVERIFY(view.Select(a21));
        QCOMPARE(change.count(), 1);
        QCOMPARE(change.at(0).at(0).value<TLumoTreeNode>(), a21);
        QCOMPARE(view.Selected(), a21);
        QVERIFY(view.IsExpanded(view.Items().nodeAt(0)));
        QVERIFY(view.IsExpanded(view.Items().nodeAt(2)));
        QCOMPARE(expanded.count(), 2);
        QVERIFY(!view.Select(a21)); // already selected: no change
        QCOMPARE(change.count(), 1);
        // Clearing the selection does not fire Change, so the count stays at 1.
        view.ClearSelection();
        QVERIFY(view.Selected().isNull());
        QCOMPARE(change.count(), 1);
    }

    void rebuildLeavesNothingSelected()
    {
        TLumoTreeView view;
        view.setNodes(smallTree());
        // Selected first, so that the rebuild has a selection to drop.
        view.Select(view.Items().nodeAt(3));
        view.setNodes(smallTree());
        QVERIFY(view.Selected().isNull());
    }

    void picturesAndSelectedPicture()
    {
        TLumoTreeModel model;
        model.setImageList({swatch(Qt::red), swatch(Qt::green), swatch(Qt::blue)});
        model.setNodes(smallTree());
        const TLumoTreeNode a = model.nodeAt(0);
        // A keeps picture 0 (red) as its normal one and gets 1 (green) for the selected state, so
        // the two roles have to differ.
        model.setSelectedIndex(a, 1);
        const QModelIndex at = model.indexOf(a);
        QCOMPARE(at.data(Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(5, 5),
                 QColor(Qt::red));
        QCOMPARE(at.data(TLumoTreeModel::SelectedDecorationRole)
                     .value<QPixmap>()
                     .toImage()
                     .pixelColor(5, 5),
                 QColor(Qt::green));
        // An index with no picture in the list shows none.
        model.setImageIndex(a, 7);
        QVERIFY(!at.data(Qt::DecorationRole).isValid());
        model.setImageIndex(a, -1);
        QVERIFY(!at.data(Qt::DecorationRole).isValid());
    }

    void viewIsRightToLeftWithUniformRows()
    {
        TLumoTreeView view;
        QCOMPARE(view.layoutDirection(), Qt::RightToLeft);
        QVERIFY(view.uniformRowHeights());
        TCheckBoxTreeView boxes;
        QCOMPARE(boxes.layoutDirection(), Qt::RightToLeft);
    }

    void enterAndLeaveAreReported()
    {
        TLumoTreeView view;
        QSignalSpy enter(&view, &TLumoTreeView::OnMouseEnter);
        QSignalSpy leave(&view, &TLumoTreeView::OnMouseLeave);
        QEnterEvent in(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&view, &in);
        QCOMPARE(enter.count(), 1);
        QCOMPARE(leave.count(), 0);
        QEvent out(QEvent::Leave);
        QCoreApplication::sendEvent(&view, &out);
        QCOMPARE(leave.count(), 1);
    }

    void nodeEventsFireOnlyWhenDispatched()
    {
        TLumoTreeView view;
        view.setNodes(smallTree());
        QSignalSpy nodeEnter(&view, &TLumoTreeView::OnMouseNodeEnter);
        QSignalSpy nodeLeave(&view, &TLumoTreeView::OnMouseNodeLeave);
        QEnterEvent in(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&view, &in);
        // Entering the view is not entering a node. Node events come only from calling
        // MouseNodeEnter and MouseNodeLeave with a node, as below.
        QCOMPARE(nodeEnter.count(), 0); // the view does not forward to nodes
        const TLumoTreeNode b = view.Items().nodeAt(3);
        view.MouseNodeEnter(b);
        view.MouseNodeLeave(b);
        QCOMPARE(nodeEnter.count(), 1);
        QCOMPARE(nodeEnter.at(0).at(0).value<TLumoTreeNode>(), b);
        QCOMPARE(nodeLeave.count(), 1);
    }

    void checkStates_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("checked");
        QTest::newRow("unchecked image 1") << 0x1000 << false;
        QTest::newRow("checked image 2") << 0x2000 << true;
        // Only the bit 0x2000 counts, not the whole value: 0x3000 and 0x6000 contain it, 0x1000
        // and 0x4000 do not. The image number in the row names is the state divided by 0x1000.
        QTest::newRow("image 3 has the checked bit") << 0x3000 << true;
        QTest::newRow("no image") << 0x0000 << false;
        QTest::newRow("image 6 has the checked bit") << 0x6000 << true;
        QTest::newRow("image 4 has not") << 0x4000 << false;
    }
    void checkStates()
    {
        QFETCH(int, state);
        QFETCH(bool, checked);
        TCheckBoxTreeView view;
        view.setNodes(smallTree());
        const TLumoTreeNode node = view.Items().nodeAt(2);
        view.setItemState(node, state);
        // The state comes back exactly as it was set, not reduced to checked or unchecked.
        QCOMPARE(view.itemState(node), state);
        QCOMPARE(view.IsNodeChecked(node), checked);
    }

    void checkBoxesStartUncheckedAndFollowSetNodeChecked()
    {
        TCheckBoxTreeView view;
        view.setNodes(smallTree());
        TLumoTreeModel &items = view.Items();
        // smallTree gives its nodes state indexes 1 and 3, and neither of them ticks a box at the
        // start.
        for (int id = 0; id < items.count(); ++id)
            QVERIFY(!view.IsNodeChecked(items.nodeAt(id)));
        const TLumoTreeNode a1 = items.nodeAt(1);
        view.SetNodeChecked(a1, true);
        QVERIFY(view.IsNodeChecked(a1));
        // Setting by code writes the whole state: 0x2000 for checked, 0x1000 for unchecked. The
        // model's CheckStateRole follows it.
        QCOMPARE(view.itemState(a1), 0x2000);
        QCOMPARE(items.indexOf(a1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // A is the parent of A1; a tick does not spread upwards.
        QVERIFY(!view.IsNodeChecked(items.nodeAt(0))); // nothing else changes
        view.SetNodeChecked(a1, false);
        QCOMPARE(view.itemState(a1), 0x1000);
        QVERIFY(!view.IsNodeChecked(a1));
    }

    void userToggleChecksTheBox()
    {
        TCheckBoxTreeView view;
        view.setNodes(smallTree());
        // CheckToggled reports only changes that come in through the model's setData, so code can
        // set boxes without hearing its own changes.
        QSignalSpy toggled(&view, &TCheckBoxTreeView::CheckToggled);
        const TLumoTreeNode b = view.Items().nodeAt(3);
        QVERIFY(view.Items().flags(view.Items().indexOf(b)) & Qt::ItemIsUserCheckable);
        // What the view does when the box is clicked or space is pressed.
        QVERIFY(view.Items().setData(view.Items().indexOf(b), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(view.IsNodeChecked(b));
        QCOMPARE(toggled.count(), 1);
        view.SetNodeChecked(b, false); // set by code: not a user toggle
        QCOMPARE(toggled.count(), 1);
    }

    void staleNodesAreNeverChecked()
    {
        TCheckBoxTreeView view;
        view.setNodes(smallTree());
        const TLumoTreeNode old = view.Items().nodeAt(1);
        // Ticked before the rebuild, so the last check also proves that ticks do not carry over to
        // the node with the same id in the new build.
        view.SetNodeChecked(old, true);
        view.setNodes(smallTree());
        QVERIFY(!view.IsNodeChecked(old));
        view.SetNodeChecked(old, true); // does nothing
        QVERIFY(!view.IsNodeChecked(view.Items().nodeAt(1)));
    }

    void largeTreeKeepsItsShape()
    {
        // A wide and deep tree through the same arrays: 100,000 nodes.
        TreeNodeArrays nodes;
        std::vector<qint32> chain;
        TreeNodeArrays::NodeValues v;
        const QString t = QStringLiteral("n");
        v.title = t;
        qint32 top = nodes.add(TreeNodeArrays::kTopLevel, v);
        // Every thousandth step adds a node under top and then a child below it; the other steps
        // add straight to top. That makes 1 + 99,999 + 99 = 100,099 nodes on three levels.
        for (int i = 1; i < 100000; ++i)
            nodes.add(i % 1000 == 0 ? nodes.add(top, v) : top, v);
        nodes.finish();
        TLumoTreeModel model;
        // The arrays are moved in, so nodes must not be used after this.
        model.setNodes(std::move(nodes));
        int total = 0;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &p) {
            for (int r = 0; r < model.rowCount(p); ++r) {
                const QModelIndex c = model.index(r, 0, p);
                // A failed QCOMPARE returns only from this call of walk, so the outer calls go on,
                // though the test is already marked as failed.
                QCOMPARE(model.parent(c), p);
                ++total;
                walk(c);
            }
        };
        walk({});
        // Equal totals mean that the walk from the root misses no node and counts none twice.
        QCOMPARE(total, model.count());
    }
};

VD_TEST_MAIN(TestLumoTree)
#include "tst_lumotree.moc"
