#include "controls/tree/TreeNodeArrays.h"

#include <atomic>

namespace vd::controls {

TreeNodeArrays::TreeNodeArrays() : TreeNodeArrays(newBuildNumber()) {}

TreeNodeArrays::TreeNodeArrays(quint32 build) : m_build(build)
{
    m_textStart.push_back(0);
}

quint32 TreeNodeArrays::newBuildNumber()
{
    // Process-wide, so that no two builds of any tree share a number; 0 stays "no node".
    static std::atomic<quint32> next{1};
    quint32 n = next.fetch_add(1);
    if (n == 0)
        n = next.fetch_add(1);
    return n;
}

void TreeNodeArrays::reserve(int nodes, qsizetype textChars)
{
    const size_t n = size_t(qMax(nodes, 0));
    m_parent.reserve(n);
    m_image.reserve(n);
    m_state.reserve(n);
    m_selected.reserve(n);
    m_nodeType.reserve(n);
    m_stateImage.reserve(n);
    m_textStart.reserve(n * 3 + 1);
    m_pool.reserve(textChars);
}

qint32 TreeNodeArrays::add(qint32 parent, const NodeValues &values)
{
    Q_ASSERT(!m_finished);
    Q_ASSERT(parent >= kTopLevel && parent < count());
    const auto id = qint32(m_parent.size());
    m_parent.push_back(parent);
    m_image.push_back(values.imageIndex);
    m_state.push_back(values.stateIndex);
    m_selected.push_back(values.selectedIndex);
    m_nodeType.push_back(values.nodeType);
    m_stateImage.push_back(1); // a new node's check box is unchecked
    for (QStringView text : {values.title, values.cod, values.linkCod}) {
        m_pool.append(text);
        m_textStart.push_back(quint32(m_pool.size()));
    }
    return id;
}

void TreeNodeArrays::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    const size_t n = m_parent.size();
    // Counting sort of the nodes by parent; stable, so siblings keep the order in which
    // they were added. Slot 0 is the top level, slot p + 1 the children of node p.
    m_childStart.assign(n + 2, 0);
    for (qint32 p : m_parent)
        ++m_childStart[size_t(p + 2)];
    for (size_t i = 1; i < m_childStart.size(); ++i)
        m_childStart[i] += m_childStart[i - 1];
    m_childList.resize(n);
    m_position.resize(n);
    std::vector<qint32> fill(m_childStart.begin(), m_childStart.end() - 1);
    for (size_t id = 0; id < n; ++id) {
        const size_t slot = size_t(m_parent[id] + 1);
        const qint32 at = fill[slot]++;
        m_childList[size_t(at)] = qint32(id);
        m_position[id] = at - m_childStart[slot];
    }
    // The per-row vectors were grown by push_back; give back what they over-allocated.
    m_parent.shrink_to_fit();
    m_image.shrink_to_fit();
    m_state.shrink_to_fit();
    m_selected.shrink_to_fit();
    m_nodeType.shrink_to_fit();
    m_stateImage.shrink_to_fit();
    m_textStart.shrink_to_fit();
    m_pool.squeeze();
}

qsizetype TreeNodeArrays::memoryUsed() const
{
    auto bytes = [](const auto &v) { return qsizetype(v.capacity() * sizeof(v[0])); };
    return bytes(m_parent) + bytes(m_childStart) + bytes(m_childList) + bytes(m_position) +
           bytes(m_image) + bytes(m_state) + bytes(m_selected) + bytes(m_nodeType) +
           bytes(m_stateImage) + bytes(m_textStart) + m_pool.capacity() * 2;
}

} // namespace vd::controls
