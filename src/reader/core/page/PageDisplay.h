#pragma once

#include "controls/tree/TLumoTreeNode.h"
#include "reader/core/page/PageFonts.h"
#include "reader/core/page/PageRecords.h"
#include "reader/core/page/PageServices.h"

#include <QObject>
#include <QString>
#include <functional>

class QTextEdit;
class QTimer;

namespace vd::reader {

class TfrmTree;

// Shows the page of a node in the main window's page area: the book details, the text
// page with its footnote pane, an attached file in its viewer or the empty panel of a
// heading, after applying the node's presentation settings. It keeps the current page
// (`CurrentTitle`, `CurrentCod`, `CurrentNode`, `CurrentPageFlag`) that the zoom,
// favourites, excerpts, notes and printing read, and the automatic next page.
class PageDisplay : public QObject
{
    Q_OBJECT
public:
    explicit PageDisplay(TfrmTree &window);
    ~PageDisplay() override;

    TfrmTree &window() const { return m_window; }

    // --- what the display works with ----------------------------------------------
    void setTree(PageTree *tree) { m_tree = tree; }
    PageTree *tree() const { return m_tree; }
    void setViewers(PageFileViewers *viewers) { m_viewers = viewers; }
    void setMedia(PageMedia *media) { m_media = media; }
    // Called with CommandAfter when an attached file carries one: the command engine
    // arms TimerRunCommand with it.
    void setRunCommandAfter(std::function<void(const QString &)> run)
    {
        m_runCommandAfter = std::move(run);
    }
    // InsertYadDashtPosition: the description text with a marker at every note position,
    // applied while the note marks option (chkYaddashtOn) is checked.
    void setInsertYadDashtPosition(std::function<QString(const QString &)> f)
    {
        m_insertNoteMarks = std::move(f);
    }

    // --- the page fonts ---------------------------------------------------------------
    // The five fonts and the pane backgrounds from AppRecord and the font table (the
    // start-up's Setinit); the reading preferences change `Fonts` and call
    // applyPaneBackgrounds and refresh.
    void SetinitPageFonts();
    void applyPaneBackgrounds();
    PageFonts Fonts;

    // --- showing pages ----------------------------------------------------------------
    // play = true: a page change (panes reset, zoom 1/1, narration may change);
    // play = false: the current page again at the current zoom.
    void Load_Dsc_And_SubDsc(const QString &title, const QString &code, bool play);
    void ShowDsc_SubDsc(qint64 code, qint64 contentCode, controls::TLumoTreeNode node, bool play,
                        const QString &title);
    // The page on display again, keeping panes and narration (after a zoom change).
    void refresh() { Load_Dsc_And_SubDsc(CurrentTitle, CurrentCod, false); }

    void SetTextRichDsc(const QString &title, const QString &text);
    void SetTextRichSubDsc(const QString &text);
    void SetTextRichBook(const QString &title, const QString &details);

    // The composed documents, as last loaded into the panes.
    const QString &dscDocument() const { return m_dscDocument; }
    const QString &subDscDocument() const { return m_subDscDocument; }
    const QString &bookDocument() const { return m_bookDocument; }

    // --- the page on display ----------------------------------------------------------
    QString CurrentTitle;
    QString CurrentCod; // ten digits
    controls::TLumoTreeNode CurrentNode;
    int CurrentPageFlag = 0;
    qint64 CurrentNodeType = 0;

    // Presentation settings of the page (BookTreeAdvanced of its content node).
    PageAdvanced Advanced;
    bool PageHasSound = false; // set by the narration player
    bool SmallStretch = false, BigStretch = false;
    bool AutoMoveTime = false, AutoMoveMedia = false;
    qint64 AutoMoveSeconds = 0;
    QString CommandAfter;
    qint64 CurrentFileType = 0;

    // The user stopped automatic playback: the timed move to the next page waits.
    bool AutoStopped = false;
    QTimer *TimerAutoNext = nullptr;
    void TimerAutoNextTimer();

Q_SIGNALS:
    // After every display; `play` tells a page change from a refresh.
    void pageShown(bool play);

private:
    void loadDocument(QTextEdit *pane, const QString &rtf);
    void showTextPage(qint64 contentCode, const QString &title);
    void showBook(qint64 contentCode);
    bool showFile(qint64 contentCode, bool play);
    void fullDisplayReset(qint64 nodeType);
    void applyPanelColor(std::int64_t stored);
    QStringList childrenOfCurrentNode();
    // A title or name as the pane shows it: cut to a label's length, in the letters of the
    // language.
    QString shown(const QString &text) const;

    TfrmTree &m_window;
    PageTree *m_tree = nullptr;
    PageFileViewers *m_viewers = nullptr;
    PageMedia *m_media = nullptr;
    std::function<void(const QString &)> m_runCommandAfter;
    std::function<QString(const QString &)> m_insertNoteMarks;
    bool m_listChildren = true;
    QString m_dscDocument, m_subDscDocument, m_bookDocument;
};

} // namespace vd::reader
