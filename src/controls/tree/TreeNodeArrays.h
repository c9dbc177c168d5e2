#pragma once

#include "controls/tree/TLumoTreeNode.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace vd::controls {

// The nodes of one build of a tree as flat arrays: no object per node, so a tree of
// several hundred thousand nodes costs a few tens of bytes per node. Nodes are appended
// (a parent before its children, siblings in their order) and then finished, which lays
// out the child lists; titles and codes live in one shared text pool.
class TreeNodeArrays
{
public:
    static constexpr qint32 kTopLevel = -1; // the parent of top-level nodes

    // A fresh, empty set of arrays with a build number of its own.
    TreeNodeArrays();
    explicit TreeNodeArrays(quint32 build);

    static quint32 newBuildNumber();

    quint32 build() const { return m_build; }
    int count() const { return int(m_parent.size()); }
    bool finished() const { return m_finished; }
    bool contains(TLumoTreeNode node) const
    {
        return node.build == m_build && m_build != 0 && node.id >= 0 && node.id < count();
    }
    TLumoTreeNode handle(qint32 id) const { return {m_build, id}; }

    void reserve(int nodes, qsizetype textChars);

    struct NodeValues
    {
        QStringView title;
        QStringView cod;
        QStringView linkCod;
        int imageIndex = -1;
        int stateIndex = -1;
        int selectedIndex = -1;
        qint64 nodeType = 0;
    };
    // Appends a node under `parent` (kTopLevel or an earlier node) and returns its id.
    qint32 add(qint32 parent, const NodeValues &values);
    // Lays out the child lists. Called once, after the last add.
    void finish();

    // --- structure (after finish) -----------------------------------------------------
    qint32 parentOf(qint32 id) const { return m_parent[size_t(id)]; }
    int childCount(qint32 parent) const
    {
        const size_t slot = size_t(parent + 1);
        return m_childStart[slot + 1] - m_childStart[slot];
    }
    qint32 child(qint32 parent, int position) const
    {
        return m_childList[size_t(m_childStart[size_t(parent + 1)] + position)];
    }
    int positionOf(qint32 id) const { return m_position[size_t(id)]; }

    // --- values -------------------------------------------------------------------------
    QStringView titleView(qint32 id) const { return text(id, 0); }
    QString title(qint32 id) const { return titleView(id).toString(); }
    QString cod(qint32 id) const { return text(id, 1).toString(); }
    QString linkCod(qint32 id) const { return text(id, 2).toString(); }
    qint64 nodeType(qint32 id) const { return m_nodeType[size_t(id)]; }
    int imageIndex(qint32 id) const { return m_image[size_t(id)]; }
    int stateIndex(qint32 id) const { return m_state[size_t(id)]; }
    int selectedIndex(qint32 id) const { return m_selected[size_t(id)]; }
    // The check-box image of the node (1 unchecked, 2 checked, 0 none), as a check-box
    // tree view keeps it in the upper bits of the item state.
    int stateImage(qint32 id) const { return m_stateImage[size_t(id)]; }

    void setImageIndex(qint32 id, int value) { m_image[size_t(id)] = value; }
    void setStateIndex(qint32 id, int value) { m_state[size_t(id)] = value; }
    void setSelectedIndex(qint32 id, int value) { m_selected[size_t(id)] = value; }
    void setStateImage(qint32 id, int value) { m_stateImage[size_t(id)] = quint8(value & 0xF); }

    // Bytes held by the arrays, for the benchmarks.
    qsizetype memoryUsed() const;

private:
    QStringView text(qint32 id, int which) const
    {
        const size_t slot = size_t(id) * 3 + size_t(which);
        return QStringView(m_pool).mid(qsizetype(m_textStart[slot]),
                                       qsizetype(m_textStart[slot + 1] - m_textStart[slot]));
    }

    quint32 m_build = 0;
    bool m_finished = false;
    std::vector<qint32> m_parent;
    std::vector<qint32> m_childStart; // per parent slot (top level first), one past the end
    std::vector<qint32> m_childList;
    std::vector<qint32> m_position; // position among the siblings
    std::vector<qint32> m_image, m_state, m_selected;
    std::vector<qint64> m_nodeType;
    std::vector<quint8> m_stateImage;
    std::vector<quint32> m_textStart; // three texts per node: title, code, link code
    QString m_pool;
};

} // namespace vd::controls
