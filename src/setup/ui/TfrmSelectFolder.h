#pragma once

#include "wizard/ui/SetupPage.h"

#include <QFileSystemModel>
#include <QLineEdit>
#include <QTreeView>

namespace vd::setup {

// The folder page: a tree of the file system's folders and the installation folder as
// text. Choosing a folder in the tree proposes that folder + NameEnglish; any path may be
// typed instead.
class TfrmSelectFolder : public SetupPage
{
    Q_OBJECT
public:
    explicit TfrmSelectFolder(QWidget *parent = nullptr);

    void setTexts(const QString &caption, const QString &pathLabel, const QString &start,
                  const QString &back, const QString &exit);
    // Selects `parent` in the tree and proposes parent + "/" + the trimmed name.
    void propose(const QString &parent, const QString &nameEnglish);
    // The note under the field; an empty text hides it.
    void setRegisteredNote(const QString &text);

    QTreeView *ShellTreeView;
    QFileSystemModel *FolderModel;
    QLabel *lblPathOnvan;
    QLineEdit *txtFileName;
    // Says that the product is installed in another folder already (hidden otherwise).
    QLabel *lblRegistered;
    QPushButton *cmdStart;
    QPushButton *cmdPrev;
    QPushButton *cmdExit;

Q_SIGNALS:
    void startClicked();
    void backClicked();
    void exitClicked();

private:
    void ShellTreeViewChange(const QModelIndex &current);
    QString m_nameEnglish;
    bool m_proposing = false;
};

} // namespace vd::setup
