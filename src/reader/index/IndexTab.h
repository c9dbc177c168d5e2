#pragma once

#include "reader/index/SubjectIndex.h"

#include <QObject>
#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QListView;

namespace vd::reader::index {

// The controls of the index tab, as the main window makes them.
struct IndexTabControls
{
    QListView *ListNamaye = nullptr;
    QLineEdit *txtNamayeSearch = nullptr;
    QLineEdit *txtNamayeFullSrch = nullptr;
    QAbstractButton *cmdNamayeSrchPrev = nullptr;
    QAbstractButton *cmdNamayeNext = nullptr;
    QLabel *lblCountNamaye = nullptr;
};

// Wires the index tab's controls to the subject index: the list shows its model, the
// boxes look entries up as they change, Enter and a click open the selected entry, the
// arrows move the selection, the buttons find the previous and next entry.
class IndexTab : public QObject
{
    Q_OBJECT
public:
    struct Context
    {
        std::function<int()> DefaultLangCod;
        std::function<bool()> persian; // the library's texts are Persian
        IndexPageChooser *chooser = nullptr;
        IndexPageOpener *opener = nullptr;
        // Reports a failure in a box titled "خطا" (replaced by tests).
        std::function<void(const QString &message, const QString &detail)> reportError;
    };

    IndexTab(const IndexTabControls &controls, SubjectIndex &index, Context context,
             QObject *parent = nullptr);

    // Loads the index of `language` with the wait cursor: at start-up a failure is
    // thrown on (the start-up ends the program with its box); when the tab loads it, the
    // box is shown and the tab goes on with an empty list. True when it loaded.
    bool load(const DataFileResolver &files, int language, bool atStartup);
    // Empties the list (the next load reads the files again).
    void clear();

    void ListNamayeClick();
    void txtNamayeSearchChange();
    void txtNamayeFullSrchChange();
    void cmdNamayeSrchPrevClick();
    void cmdNamayeNextClick();

    int selectedEntry() const;
    void selectEntry(int entry);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateCount();

    IndexTabControls m_controls;
    SubjectIndex &m_index;
    Context m_context;
};

} // namespace vd::reader::index
