/*
 * Puts the interface texts of the chosen language onto the registered windows. LoadLanguageItems
 * reads the items from the book database and passes on to apply, which runs applyWindow for one
 * window or for all of them. That walks the table of language targets, and applyTarget writes each
 * text to a caption, tab, column header or tooltip. Windows must be registered before a load to
 * receive its texts, because a target whose window is not found is skipped. Screen reader names
 * come last, from the same loaded items.
 */
#include "reader/core/lang/InterfaceLanguage.h"

#include "platform/text/DisplayText.h"
#include "reader/core/lang/AccessibleTexts.h"

#include "platform/db/Sqlite.h"
#include "platform/ui/MessageBox.h"

#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstring>

namespace vd::reader {

namespace {
constexpr const char *kColumnTitlesProperty = "vdColumnTitles";
constexpr const char *kCaptionProperty = "vdCaption";

// Searches for QObject rather than QWidget so that menu actions are found too. The window itself
// is compared first because findChild looks only at descendants.
QObject *findTarget(QWidget &window, const char *name)
{
    if (window.objectName() == QLatin1String(name))
        return &window;
    return window.findChild<QObject *>(QLatin1String(name));
}

// Columns count from 1, so the caller must pass at least 1. Column 3 on a grid without titles pads
// the list to three entries and fills index 2, leaving the first two empty.
void setColumnTitle(QWidget &grid, int column, const QString &text)
{
    // Remember the title on the grid itself, so a model given to it later can take it.
    QStringList titles = grid.property(kColumnTitlesProperty).toStringList();
    while (titles.size() < column)
        titles.append(QString());
    titles[column - 1] = text;
    grid.setProperty(kColumnTitlesProperty, titles);

    if (auto *table = qobject_cast<QTableWidget *>(&grid)) {
        if (table->columnCount() < column)
            table->setColumnCount(column);
        table->setHorizontalHeaderItem(column - 1, new QTableWidgetItem(text));
        return;
    }
    if (auto *tree = qobject_cast<QTreeWidget *>(&grid)) {
        if (tree->columnCount() < column)
            tree->setColumnCount(column);
        tree->headerItem()->setText(column - 1, text);
        return;
    }
    // Other views are titled only if their model already has the column; otherwise the title waits
    // in the grid's property.
    if (auto *view = qobject_cast<QAbstractItemView *>(&grid))
        if (QAbstractItemModel *model = view->model(); model && model->columnCount() >= column)
            model->setHeaderData(column - 1, Qt::Horizontal, text);
}

void setCaption(QObject &control, const QString &text)
{
    // A group box keeps its caption in "title", so setting "text" on it would show nothing.
    if (auto *box = qobject_cast<QGroupBox *>(&control))
        box->setTitle(text);
    else
        control.setProperty("text", text);
}

void setTabCaption(QWidget &page, const QString &text)
{
    page.setProperty(kCaptionProperty, text);
    // The search ends at the nearest enclosing tab widget. If the page is not one of its direct
    // tabs, indexOf gives -1 and no tab is renamed.
    for (QWidget *w = page.parentWidget(); w; w = w->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            const int at = tabs->indexOf(&page);
            if (at >= 0)
                tabs->setTabText(at, text);
            return;
        }
}
} // namespace

QString languageReadErrorMessage()
{
    return QStringLiteral("اشکال در خواندن زبانهاي برنامه");
}

InterfaceLanguage::InterfaceLanguage(const db::Database &book, const int &DefaultLangCod,
                                     AppRecord *app)
    : m_book(book), m_language(DefaultLangCod), m_app(app)
{}

void InterfaceLanguage::registerWindow(const QString &name, QWidget *window)
{
    m_windows.insert(name, window);
}

// Gives null for a name that was never registered, so callers test the result.
QWidget *InterfaceLanguage::window(const QString &name) const
{
    return m_windows.value(name).data();
}

void InterfaceLanguage::LoadLanguageItems(const QString &windowName)
{
    QString error;
    const LanguageItems::LoadResult result = m_items.load(m_book, m_language, &error);
    if (result == LanguageItems::LoadResult::NoRows)
        return;
    // A read that fails part way is reported, yet the items that did arrive are still applied
    // below.
    if (result == LanguageItems::LoadResult::ReadFailed) {
        if (m_reportFailure)
            m_reportFailure(languageReadErrorMessage());
        else
            ui::showError(window(QStringLiteral("frmTree")), languageReadErrorMessage());
        // Nothing read: nothing to apply, the windows keep their texts.
        if (m_items.ItemCount == 0)
            return;
    }
    apply(windowName);
}

// An empty or blank name means every language window; a name not in the list matches none and
// changes nothing.
void InterfaceLanguage::apply(const QString &windowName)
{
    const QString name = windowName.trimmed();
    for (const char *window : languageWindowNames())
        if (name.isEmpty() || name == QLatin1String(window))
            applyWindow(window);
}

void InterfaceLanguage::applyWindow(const char *name)
{
    const bool main = std::strcmp(name, "frmTree") == 0;
    const bool results = std::strcmp(name, "frmSrchResult") == 0;
    if (main && m_app)
        m_app->AppName = m_items.CurrentProjectNam;
    if (results)
        m_items.computeResultCountTexts();
    for (const LanguageTarget &target : languageTargets()) {
        // The result window's preparation also relabels the main window's lblTedad.
        const bool ours = std::strcmp(target.window, name) == 0 ||
                          (results && target.item == 19 && target.control &&
                           std::strcmp(target.control, "lblTedad") == 0);
        if (!ours)
            continue;
        // Looked up by the target's own window, not by name, since lblTedad may belong to a
        // different window than the one being prepared.
        QWidget *window = this->window(QString::fromLatin1(target.window));
        if (!window)
            continue;
        const QString text = target.kind == TargetKind::ResultCount ? m_items.zeroResultCountText()
                                                                    : m_items.item(target.item);
        applyTarget(*window, target, text);
    }
    // Runs after the captions because a control outside any named group is described by the window
    // title, which the loop may just have changed.
    if (QWidget *window = this->window(QString::fromLatin1(name)))
        applyAccessibleTexts(*window, name, m_items);
}

// Renews only the screen reader texts, from the items already in memory, for controls created
// after the last apply. Captions stay as they are.
void InterfaceLanguage::nameControls(const QString &windowName)
{
    const QString name = windowName.trimmed();
    for (const char *window : languageWindowNames())
        if (name.isEmpty() || name == QLatin1String(window))
            if (QWidget *w = this->window(QString::fromLatin1(window)))
                applyAccessibleTexts(*w, window, m_items);
}

void InterfaceLanguage::applyTarget(QWidget &window, const LanguageTarget &target,
                                    const QString &fullText)
{
    // A caption is a label: a text of the data longer than that is cut for display.
    const QString text = vd::text::labelText(fullText);
    // A target without a control sets the window title, whatever its kind.
    if (target.kind == TargetKind::WindowCaption || !target.control) {
        window.setWindowTitle(text);
        return;
    }
    QObject *control = findTarget(window, target.control);
    if (!control)
        return; // a window without that control: nothing to label
    switch (target.kind) {
    case TargetKind::Text:
    case TargetKind::ResultCount:
        setCaption(*control, text);
        break;
    case TargetKind::TabCaption:
        if (auto *page = qobject_cast<QWidget *>(control))
            setTabCaption(*page, text);
        break;
    case TargetKind::ColumnTitle:
        // The check on column protects setColumnTitle, which writes at index column - 1.
        if (auto *grid = qobject_cast<QWidget *>(control); grid && target.column >= 1)
            setColumnTitle(*grid, target.column, text);
        break;
    // Widgets and actions each have their own setToolTip with no shared base, hence the two casts.
    case TargetKind::Hint:
        if (auto *widget = qobject_cast<QWidget *>(control))
            widget->setToolTip(text);
        else if (auto *action = qobject_cast<QAction *>(control))
            action->setToolTip(text);
        break;
    case TargetKind::WindowCaption:
        break;
    }
}

// Index 0 holds the title of column 1. The list is empty if no title was ever set, and may be
// shorter than the grid's column count.
QStringList InterfaceLanguage::columnTitles(const QWidget &grid)
{
    return grid.property(kColumnTitlesProperty).toStringList();
}

} // namespace vd::reader
