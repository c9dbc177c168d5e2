/*
 * Builds the folder page and keeps its path field in step with the tree. A proposal from the
 * caller and a row chosen in the tree both end in the same form: the folder, a separator, then the
 * product name that the last propose() stored. propose() therefore has to run before a choice in
 * the tree can append a name. The buttons and the page's close request are only passed on as
 * signals, and nothing here creates the folder or checks a typed path.
 */
#include "setup/ui/TfrmSelectFolder.h"

#include "platform/shell/SpecialFolders.h"
#include "setup/core/FreeSpace.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace vd::setup {

TfrmSelectFolder::TfrmSelectFolder(QWidget *parent) : SetupPage(parent)
{
    setObjectName(QStringLiteral("frmSelectFolder"));
    FolderModel = new QFileSystemModel(this);
    FolderModel->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    FolderModel->setReadOnly(true);
    FolderModel->setRootPath(QString());
    ShellTreeView = new QTreeView(this);
    ShellTreeView->setObjectName(QStringLiteral("ShellTreeView"));
    ShellTreeView->setModel(FolderModel);
    // Column 0 holds the name; the others (size, type, date) are hidden, so the view shows a plain
    // folder tree.
    for (int column = 1; column < FolderModel->columnCount(); ++column)
        ShellTreeView->hideColumn(column);
    ShellTreeView->header()->hide();
    // An explicit direction overrides the one inherited from the application, so folder names and
    // paths keep their left-to-right order in a right-to-left interface.
    ShellTreeView->setLayoutDirection(Qt::LeftToRight);
    content()->addWidget(ShellTreeView, 1);
    lblPathOnvan = new QLabel(this);
    lblPathOnvan->setObjectName(QStringLiteral("lblPathOnvan"));
    // Plain text keeps Qt from guessing at rich text: a caption containing "<b>" is shown as
    // written.
    lblPathOnvan->setTextFormat(Qt::PlainText);
    content()->addWidget(lblPathOnvan);
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    txtFileName->setLayoutDirection(Qt::LeftToRight);
    content()->addWidget(txtFileName);
    lblRegistered = new QLabel(this);
    lblRegistered->setObjectName(QStringLiteral("lblRegistered"));
    lblRegistered->setTextFormat(Qt::PlainText);
    lblRegistered->setWordWrap(true);
    lblRegistered->hide();
    content()->addWidget(lblRegistered);
    cmdStart = addButton(QStringLiteral("cmdStart"));
    cmdStart->setDefault(true);
    cmdPrev = addButton(QStringLiteral("cmdPrev"));
    cmdExit = addButton(QStringLiteral("cmdExit"));
    // This has to come after setModel(), which gives the view a new selection model; a connection
    // made earlier would stay on the old one.
    connect(ShellTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // A view that gains the focus without a current row makes its first row
                // current; that is no choice of the user's and must not replace the field.
                if (!m_proposing && previous.isValid())
                    ShellTreeViewChange(current);
            });
    connect(cmdStart, &QPushButton::clicked, this, &TfrmSelectFolder::startClicked);
    connect(cmdPrev, &QPushButton::clicked, this, &TfrmSelectFolder::backClicked);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmSelectFolder::exitClicked);
    connect(this, &SetupPage::closeRequested, this, &TfrmSelectFolder::exitClicked);
    resize(560, 420);
}

void TfrmSelectFolder::setTexts(const QString &caption, const QString &pathLabel,
                                const QString &start, const QString &back, const QString &exit)
{
    setWindowTitle(caption);
    lblPathOnvan->setText(pathLabel);
    cmdStart->setText(start);
    cmdPrev->setText(back);
    cmdExit->setText(exit);
}

void TfrmSelectFolder::setRegisteredNote(const QString &text)
{
    lblRegistered->setText(text);
    lblRegistered->setVisible(!text.isEmpty());
}

void TfrmSelectFolder::propose(const QString &parent, const QString &nameEnglish)
{
    m_nameEnglish = shell::pathComponent(nameEnglish);
    // The parent may not exist yet (the installer makes it); the tree then shows the
    // nearest folder that does, and the field keeps the proposal.
    const QString shown = nearestExistingFolder(parent);
    // With no existing folder to show, the index is invalid and the tree keeps its current row;
    // only the field is set.
    const QModelIndex index = shown.isEmpty() ? QModelIndex() : FolderModel->index(shown);
    if (index.isValid()) {
        // setCurrentIndex() emits currentChanged before it returns, so the flag must be set around
        // the call for the handler to tell it from a user's choice.
        m_proposing = true;
        ShellTreeView->setCurrentIndex(index);
        ShellTreeView->scrollTo(index);
        m_proposing = false;
    }
    // The tree may not hold the folder (not made yet); the proposal stands anyway.
    QString folder = QDir::toNativeSeparators(parent.trimmed());
    while (folder.endsWith(QDir::separator()) && folder.size() > 1)
        folder.chop(1);
    txtFileName->setText(folder + QDir::separator() + m_nameEnglish);
}

// Overwrites the field, typed text included, with the chosen folder plus the stored name.
void TfrmSelectFolder::ShellTreeViewChange(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    QString folder = QDir::toNativeSeparators(FolderModel->filePath(current).trimmed());
    // Roots lose their separator too, because the next line adds one: "/" becomes empty and gives
    // "/Name", "C:\" becomes "C:" and gives "C:\Name".
    while (folder.endsWith(QDir::separator()))
        folder.chop(1);
    txtFileName->setText(folder + QDir::separator() + m_nameEnglish);
}

} // namespace vd::setup
