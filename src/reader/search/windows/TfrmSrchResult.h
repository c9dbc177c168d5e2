#pragma once

#include "reader/search/HitHighlighter.h"
#include "reader/search/ResultModels.h"
#include "reader/search/SearchStatements.h"
#include "reader/search/SearchTypes.h"

#include <QColor>
#include <QDialog>
#include <QFont>

class QFrame;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;

namespace vd::reader::search {

// Colours and fonts the window takes from the reader when it is prepared.
struct ResultWindowLook
{
    CountTexts counts;
    QColor treeColor = Qt::white; // the content tree's colour and font
    QFont treeFont;
    QColor HeadPanelSrchColor = Qt::lightGray;
    QColor PanelSrchColor = Qt::white;
    QColor BackSrchColor = Qt::white;
    QFont titleFont; // lblPanelSrch1's font
    // The language in use shows the Persian yeh and kaf: the rows' texts are shown so.
    bool persianLetters = false;
};

// What the results window asks of the reader around it.
class SearchResultHost
{
public:
    virtual ~SearchResultHost() = default;
    // The search panel as it is now: text, mode and kind boxes.
    virtual SearchOptions searchPanel() const = 0;
    // SrchNoShakhes is 1: the full-text engine made the results.
    virtual bool fullTextSearch() const = 0;
    // Applies the interface language's texts to the window ("frmSrchResult").
    virtual void loadLanguageItems() = 0;
    // The colours, fonts and count texts the window takes, read after the texts loaded.
    virtual ResultWindowLook look() const = 0;
    // Runs the occurrence statement on the book connection. Throws vd::db::DbError.
    virtual OccurrenceRows runOccurrences(const SqlStatement &statement) = 0;
    // Opens the page (title and code of the row) and selects its node in the content tree.
    virtual void showPage(const QString &title, const QString &cod) = 0;
    // Colours the hits in the page just opened.
    virtual void highlightHits(const HighlightStrings &strings) = 0;
    // The application's general error message.
    virtual void showError(const QString &message) = 0;
};

// The window that lists the pages a search found, lists the occurrences of the word in
// one of them, and opens a page with its hits coloured. Created once and shown again and
// again; the last results stay until the next search.
class TfrmSrchResult : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSrchResult(SearchResultHost &host, QWidget *parent = nullptr);

    // Query1: the rows of the last search.
    void setResults(ResultRows rows);
    const ResultRows &results() const { return Query1.rows(); }
    const OccurrenceRows &occurrences() const { return Query2.rows(); }

    // Loads the texts, takes the reader's look, composes the count line and shows.
    void FormPrepare();
    void DBGrid1DblClick();
    void cmdShowPageClick();
    void cmdCloseDBGRID2Click();

    QString countLine() const;
    bool occurrenceListVisible() const;

private:
    void applyLook(const ResultWindowLook &look);

    SearchResultHost &m_host;
    ResultRowsModel Query1;
    OccurrenceRowsModel Query2;
    QFrame *PanelSrchTitle1;
    QLabel *lblSrchResult;
    QFrame *PanelSrch1;
    QTableView *DBGrid1;
    QTableView *DBGrid2;
    QToolButton *cmdCloseDBGRID2;
    QPushButton *cmdShowPage;
};

} // namespace vd::reader::search
