/*
 * Shows the pages a search found and opens one with its hits coloured, leaving the queries and the
 * page display to the host. setResults fills the page grid, then FormPrepare styles the window,
 * composes the count line from those same rows and shows it, so the rows must be set first. A
 * double click either opens the page at once or loads the word's occurrences into a second grid
 * laid over the first. Whether that second grid is open is state the handlers share: it decides if
 * an occurrence's text goes along to the highlighting.
 */
#include "reader/search/windows/TfrmSrchResult.h"

#include "platform/db/Sqlite.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace vd::reader::search {

namespace {

QTableView *makeGrid(QWidget *parent, const char *name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(QLatin1String(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setLayoutDirection(Qt::RightToLeft);
    return grid;
}

// Qt does not paint a plain child widget's background from its palette by default, so the colour
// shows only with autoFillBackground on.
void fill(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

// The grid must already have its model. With no current cell, row 0 stands in if there are rows;
// an empty grid gives -1, which callers must test before indexing.
int currentRow(const QTableView *grid)
{
    const QModelIndex current = grid->currentIndex();
    return current.isValid() ? current.row() : (grid->model()->rowCount() > 0 ? 0 : -1);
}

} // namespace

TfrmSrchResult::TfrmSrchResult(SearchResultHost &host, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_host(host), Query1(this), Query2(this)
{
    setObjectName(QStringLiteral("frmSrchResult"));
    setWindowTitle(QStringLiteral("نتيجه جستجو"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(false);
    setFixedSize(556, 268);
    fill(this, Qt::white);

    PanelSrchTitle1 = new QFrame(this);
    PanelSrchTitle1->setObjectName(QStringLiteral("PanelSrchTitle1"));
    PanelSrchTitle1->setGeometry(0, 0, 556, 24);
    lblSrchResult = new QLabel(QStringLiteral("تعداد 0 مورد در 0 صفحه پيدا شد"), PanelSrchTitle1);
    lblSrchResult->setObjectName(QStringLiteral("lblSrchResult"));
    lblSrchResult->setGeometry(8, 2, 540, 20);
    lblSrchResult->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    PanelSrch1 = new QFrame(this);
    PanelSrch1->setObjectName(QStringLiteral("PanelSrch1"));
    PanelSrch1->setGeometry(0, 24, 556, 210);
    DBGrid1 = makeGrid(PanelSrch1, "DBGrid1");
    DBGrid1->setGeometry(4, 4, 548, 202);
    DBGrid1->setModel(&Query1);
    DBGrid2 = makeGrid(PanelSrch1, "DBGrid2");
    // Relative to PanelSrch1, whose top is at 24: y 14 in the panel is y 38 in the window.
    DBGrid2->setGeometry(32, 38 - 24, 233, 145);
    DBGrid2->setModel(&Query2);
    // Widths come after setModel, since the header has no columns to size before it.
    DBGrid2->setColumnWidth(OccurrenceRowsModel::ShortDsc, 130);
    DBGrid2->setColumnWidth(OccurrenceRowsModel::Kind, 60);
    DBGrid2->hide();
    // A child of the window, not of the panel, so it uses window coordinates. Its right edge, 248
    // + 17 = 265, meets that of DBGrid2, 32 + 233.
    cmdCloseDBGRID2 = new QToolButton(this);
    cmdCloseDBGRID2->setObjectName(QStringLiteral("cmdCloseDBGRID2"));
    cmdCloseDBGRID2->setGeometry(248, 40, 17, 17);
    cmdCloseDBGRID2->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    cmdCloseDBGRID2->hide();

    cmdShowPage = new QPushButton(QStringLiteral("مشاهده صفحه"), this);
    cmdShowPage->setObjectName(QStringLiteral("cmdShowPage"));
    cmdShowPage->setFlat(true);
    cmdShowPage->setGeometry(4, 238, 120, 26);

    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(cmdShowPage, &QPushButton::clicked, this, [this] { cmdShowPageClick(); });
    connect(cmdCloseDBGRID2, &QToolButton::clicked, this, [this] { cmdCloseDBGRID2Click(); });
}

void TfrmSrchResult::setResults(ResultRows rows)
{
    Query1.setRows(std::move(rows));
    if (Query1.rowCount() > 0)
        DBGrid1->setCurrentIndex(Query1.index(0, 0));
}

void TfrmSrchResult::applyLook(const ResultWindowLook &look)
{
    for (QTableView *grid : {DBGrid1, DBGrid2}) {
        QPalette p = grid->palette();
        p.setColor(QPalette::Base, look.treeColor);
        grid->setPalette(p);
        grid->setFont(look.treeFont);
        grid->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; }")
                .arg(look.HeadPanelSrchColor.name()));
    }
    Query1.setFont(look.treeFont);
    Query1.setPersianLetters(look.persianLetters);
    Query2.setPersianLetters(look.persianLetters);
    fill(PanelSrchTitle1, look.HeadPanelSrchColor);
    fill(PanelSrch1, look.PanelSrchColor);
    fill(this, look.BackSrchColor);
    lblSrchResult->setFont(look.titleFont);
}

void TfrmSrchResult::FormPrepare()
{
    m_host.loadLanguageItems();
    const ResultWindowLook look = m_host.look();
    applyLook(look);
    // Closes a list left open from an earlier result, so that its occurrence is not used with the
    // new rows.
    cmdCloseDBGRID2Click();

    // Full-text results hide the count and short-text columns and widen the title: 110 + 250 = 360
    // pixels shown, against 110 + 150 + 140 + 50 = 450 otherwise.
    const bool fullText = m_host.fullTextSearch();
    DBGrid1->setColumnHidden(ResultRowsModel::CountSrch, fullText);
    DBGrid1->setColumnHidden(ResultRowsModel::ShortDsc, fullText);
    DBGrid1->setColumnWidth(ResultRowsModel::BookName, 110);
    DBGrid1->setColumnWidth(ResultRowsModel::TitleName, fullText ? 250 : 150);
    DBGrid1->setColumnWidth(ResultRowsModel::ShortDsc, 140);
    DBGrid1->setColumnWidth(ResultRowsModel::CountSrch, 50);

    lblSrchResult->setText(composeCountLine(look.counts, Query1.rows()));
    if (Query1.rowCount() > 0)
        DBGrid1->setCurrentIndex(Query1.index(0, 0));
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    show();
    raise();
}

void TfrmSrchResult::DBGrid1DblClick()
{
    if (m_host.fullTextSearch()) {
        cmdShowPageClick();
        return;
    }
    const int row = currentRow(DBGrid1);
    if (row < 0)
        return;
    const SqlStatement statement =
        occurrenceStatement(m_host.searchPanel(), Query1.rows()[size_t(row)].Cod);
    try {
        // If the query throws, setRows is not reached: Query2 keeps its earlier rows and the
        // list's visibility does not change.
        Query2.setRows(m_host.runOccurrences(statement));
    } catch (const db::DbError &error) {
        m_host.showError(error.message());
        return;
    }
    if (Query2.rowCount() > 0)
        DBGrid2->setCurrentIndex(Query2.index(0, 0));
    DBGrid2->show();
    DBGrid2->raise();
    cmdCloseDBGRID2->show();
    cmdCloseDBGRID2->raise();
}

void TfrmSrchResult::cmdShowPageClick()
{
    const int row = currentRow(DBGrid1);
    if (Query1.rowCount() == 0 || row < 0)
        return;
    const SearchOptions panel = m_host.searchPanel();
    const bool listed = occurrenceListVisible();
    // Stays -1 when the list is closed or empty, which leaves the context string empty.
    const int occurrence = listed ? currentRow(DBGrid2) : -1;
    const QString context =
        occurrence >= 0 ? Query2.rows()[size_t(occurrence)].ShortDsc : QString();
    const HighlightStrings strings = prepareHighlight(panel.text, panel.mode, listed, context);
    const ResultRow &result = Query1.rows()[size_t(row)];
    // The page must be open before the hits are coloured, because highlightHits works on the page
    // just opened.
    m_host.showPage(result.TitleName, result.Cod);
    m_host.highlightHits(strings);
}

// Only hides the list; Query2 keeps its rows, and cmdShowPageClick ignores them while the grid is
// hidden.
void TfrmSrchResult::cmdCloseDBGRID2Click()
{
    DBGrid2->hide();
    cmdCloseDBGRID2->hide();
}

QString TfrmSrchResult::countLine() const
{
    return lblSrchResult->text();
}

bool TfrmSrchResult::occurrenceListVisible() const
{
    // isHidden reflects the grid's own show and hide calls, so the answer holds even while the
    // whole window is closed; isVisible would then be false.
    return !DBGrid2->isHidden();
}

} // namespace vd::reader::search
