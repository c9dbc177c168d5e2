#pragma once

#include "reader/index/SubjectIndex.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace vd::reader::index {

// The pick dialog for an index entry found on several pages: one line per page (book
// name, a hyphen, the entry), OK opens the selected one.
class TfrmListItem : public QDialog, public IndexPageChooser
{
    Q_OBJECT
public:
    explicit TfrmListItem(QWidget *owner);

    // The content tree's colours and font, and the search background colour.
    void setLook(const QColor &listColor, const QColor &textColor, const QFont &listFont,
                 const QColor &backColor);
    // Runs before every showing: the window takes its texts and look then.
    void setFormPrepare(std::function<void()> prepare) { m_prepare = std::move(prepare); }

    // Shows the captions modally; the position of the chosen one, or -1 for Cancel,
    // closing the window or OK without a selection.
    int choosePage(const QStringList &captions) override;

    QListWidget *listItem() const { return ListItem; }

private:
    QListWidget *ListItem = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    std::function<void()> m_prepare;
};

} // namespace vd::reader::index
