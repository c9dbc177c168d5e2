/*
 * Takes a node code to a finished page in the main window. Loading resolves the node and its
 * alias, reads the presentation settings, arms the automatic move and colours the panels; the
 * display step then records the current page and branches on the node kind. Text is composed to
 * RTF from the current fonts, zoom and line spacing, then read into its pane. The order matters:
 * composing reads the current node and zoom, so both must be set first. A full display hides all
 * content panels before one is shown, while a refresh keeps them.
 */
#include "reader/core/page/PageDisplay.h"

#include "platform/db/Sqlite.h"
#include "platform/files/PathResolver.h"
#include "platform/richtext/RtfReader.h"
#include "platform/text/DisplayText.h"
#include "platform/text/PersianLetters.h"
#include "platform/text/StoredColor.h"
#include "platform/ui/MessageBox.h"
#include "reader/core/CommandAvailability.h"
#include "reader/core/DataFiles.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/page/PageComposer.h"
#include "reader/core/page/PaneDocument.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>

#include <limits>

namespace vd::reader {

namespace {

constexpr int kCommandZoomIn = 4;
constexpr int kCommandZoomOut = 5;
constexpr int kCommandPrint = 25;

void setPaneBackground(QWidget *w, const QColor &color)
{
    if (!w)
        return;
    QPalette p = w->palette();
    // A text edit fills its viewport with Base and the rest of the widget takes Window, so both
    // get the same colour.
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
}

} // namespace

// The window is both the QObject parent and the kept reference, so it owns this object and must
// outlive it.
PageDisplay::PageDisplay(TfrmTree &window) : QObject(&window), m_window(window)
{
    setObjectName(QStringLiteral("PageDisplay"));
    // The timer repeats until it is stopped, which the hold on a user stop relies on: with 30
    // seconds set and a stop at 20, the tick at 30 does nothing and the next chance comes at 60.
    TimerAutoNext = new QTimer(&window);
    TimerAutoNext->setObjectName(QStringLiteral("TimerAutoNext"));
    connect(TimerAutoNext, &QTimer::timeout, this, &PageDisplay::TimerAutoNextTimer);
}

PageDisplay::~PageDisplay() = default;

// ---- fonts --------------------------------------------------------------------------------

void PageDisplay::SetinitPageFonts()
{
    // Replaces the whole of Fonts, including sizes and colours changed since. A page already
    // composed keeps its old fonts until it is composed again, for instance by refresh().
    Fonts = makePageFonts(m_window.state().AppRec, m_window.state().Fonts);
    applyPaneBackgrounds();
}

void PageDisplay::applyPaneBackgrounds()
{
    setPaneBackground(m_window.pageArea().RichDsc, Fonts.DscBackColor);
    setPaneBackground(m_window.pageArea().RichBook, Fonts.DscBackColor);
    setPaneBackground(m_window.pageArea().RichSubDsc, Fonts.SubDscBackColor);
    // Text typed nowhere but drawn by the documents' own colours; the pane's default
    // font matters only for an empty document's caret line.
    for (QTextEdit *pane : {m_window.pageArea().RichDsc, m_window.pageArea().RichBook})
        if (pane)
            pane->document()->setDefaultFont(Fonts.Dsc.font());
    if (m_window.pageArea().RichSubDsc)
        m_window.pageArea().RichSubDsc->document()->setDefaultFont(Fonts.SubDsc.font());
}

// ---- documents ----------------------------------------------------------------------------

void PageDisplay::loadDocument(QTextEdit *pane, const QString &rtf)
{
    if (!pane)
        return;
    richtext::RtfReader::Options options;
    options.baseDirection = Qt::RightToLeft;
    // Bytes of code page 1256 are read as Persian (yeh and kaf as the Persian letters)
    // when the language is Persian.
    options.persianLetters = m_window.state().PersianLetters;
    const richtext::RtfReader::Result result = loadPaneRtf(pane, rtf, options);
    if (!result) {
        // Composed text is always RTF; only a document beyond the reader's size limit
        // gets here. The pane must not keep another page's text.
        qWarning("page text not shown: %s", qPrintable(result.message));
        pane->clear();
    }
}

// Works from CurrentNode, so that field must already hold the page being composed. The titles go
// through the same shortening and letters as the page title.
QStringList PageDisplay::childrenOfCurrentNode()
{
    if (!m_listChildren || !m_tree || CurrentNode.isNull())
        return {};
    QStringList titles = m_tree->childTitles(CurrentNode);
    for (QString &t : titles)
        t = shown(t);
    return titles;
}

QString PageDisplay::shown(const QString &text) const
{
    return text::displayLetters(text::labelText(text), m_window.state().PersianLetters);
}

void PageDisplay::SetTextRichDsc(const QString &title, const QString &text)
{
    QString body = text;
    // The marks go in before composing, so the callback works on the text as passed in and not on
    // the finished RTF.
    if (m_window.userTabs().chkYaddashtOn && m_window.userTabs().chkYaddashtOn->isChecked() &&
        m_insertNoteMarks)
        body = m_insertNoteMarks(body);
    // Built anew for each text, so a change of fonts, zoom or line spacing takes effect at the
    // next call without telling anyone.
    const PageComposer composer{Fonts, m_window.state().zoomNumerator(),
                                m_window.state().zoomDenominator(),
                                m_window.state().AppRec.LineSpace};
    m_dscDocument = composer.dscDocument(shown(title), body, childrenOfCurrentNode());
    loadDocument(m_window.pageArea().RichDsc, m_dscDocument);
}

void PageDisplay::SetTextRichSubDsc(const QString &text)
{
    const PageComposer composer{Fonts, m_window.state().zoomNumerator(),
                                m_window.state().zoomDenominator(),
                                m_window.state().AppRec.LineSpace};
    m_subDscDocument = composer.subDscDocument(text);
    loadDocument(m_window.pageArea().RichSubDsc, m_subDscDocument);
}

void PageDisplay::SetTextRichBook(const QString &title, const QString &details)
{
    const PageComposer composer{Fonts, m_window.state().zoomNumerator(),
                                m_window.state().zoomDenominator(),
                                m_window.state().AppRec.LineSpace};
    // Details are the database's texts as they are; they show as the title does.
    m_bookDocument = composer.bookDocument(
        shown(title), text::displayLetters(details, m_window.state().PersianLetters));
    loadDocument(m_window.pageArea().RichBook, m_bookDocument);
}

// ---- Load_Dsc_And_SubDsc ------------------------------------------------------------------

void PageDisplay::Load_Dsc_And_SubDsc(const QString &title, const QString &code, bool play)
{
    if (m_window.sidePanel().TreeHint)
        m_window.sidePanel().TreeHint->hide();

    if (code.trimmed().isEmpty()) {
        // A page of no node: its title alone. The children of whatever page was shown
        // before do not belong under it.
        m_listChildren = false;
        SetTextRichDsc(title, QString());
        SetTextRichSubDsc(QString());
        // Must be set back here, or later pages would lose their lists of children.
        m_listChildren = true;
        // The Current fields still name the page shown before, so refresh() brings that page back
        // and not this title.
        return;
    }

    if (!m_tree)
        return;
    const controls::TLumoTreeNode node = m_tree->GetNodeOfCod(code);
    // A code without a node leaves the page on display and its Current fields as they were.
    if (node.isNull())
        return;

    // For an alias two codes are in use from here on. Code 0000000012 with link 0000000345 gives
    // nodeCode 12 and contentCode 345: the node type, current code and children come from 12, the
    // settings, texts and file from 345.
    const QString content = contentCodOf(code.trimmed(), m_tree->NodeLinkCod(node));
    const qint64 nodeCode = code.trimmed().toLongLong();
    const qint64 contentCode = content.toLongLong();

    // Read before any page state is changed, so after a database error the earlier page keeps its
    // settings, its timer and its Current fields.
    try {
        Advanced = readPageAdvanced(m_window.state().ADOConnection1, contentCode);
    } catch (const db::DbError &error) {
        ui::showError(&m_window, error.message());
        return;
    }

    // Cleared ahead of applyNarration, because the narration player sets it; clearing it later
    // would wipe the new page's value.
    PageHasSound = false;
    // The wait of the earlier page must not move this one on. A refresh passes here too, so a zoom
    // change starts the full wait again.
    TimerAutoNext->stop();
    SmallStretch = Advanced.SmallStretch;
    BigStretch = Advanced.BigStretch;
    AutoMoveTime = Advanced.AutoMoveTime;
    AutoMoveMedia = Advanced.AutoMoveMedia;
    AutoMoveSeconds = Advanced.AutoMoveSeconds;
    if (Advanced.autoNextArmed()) {
        // QTimer takes an int of milliseconds, so the seconds are capped at 2147483. A stored
        // 3000000 becomes 2147483000 ms, just within the int range, and the product is formed in
        // 64 bits before the cast.
        constexpr qint64 maxSeconds = std::numeric_limits<int>::max() / 1000;
        TimerAutoNext->setInterval(int(qMin(AutoMoveSeconds, maxSeconds) * 1000));
        TimerAutoNext->start();
    }

    applyPanelColor(Advanced.PanelColor);

    if (m_media)
        m_media->applyNarration(Advanced, play);

    ShowDsc_SubDsc(nodeCode, contentCode, node, play, title);
}

void PageDisplay::applyPanelColor(std::int64_t stored)
{
    const QColor color = text::decodeStoredColor(stored);
    for (QWidget *w : {m_window.pageArea().PanelMediaPlayer, m_window.pageArea().PanelPictureViewer,
                       m_window.pageArea().PanelLeftFree, m_window.pageArea().PanelLeft,
                       m_window.pageArea().PanelSubDsc, m_window.pageArea().PanelBook}) {
        if (!w)
            continue;
        QPalette p = w->palette();
        // A stored value that decodes to no valid colour gives black panels.
        p.setColor(QPalette::Window, color.isValid() ? color : QColor(Qt::black));
        w->setPalette(p);
        // A plain child widget does not paint its own Window colour unless it is told to fill its
        // background.
        w->setAutoFillBackground(true);
    }
}

// ---- ShowDsc_SubDsc -----------------------------------------------------------------------

void PageDisplay::fullDisplayReset(qint64 nodeType)
{
    // The zoom goes back to 1/1 before any text is composed, since the composer takes the zoom
    // from the state.
    m_window.state().setZoom(1, 1);
    // PanelSubDsc is not in this list: showTextPage decides its visibility for each text page. The
    // cast gives the list a single element type.
    for (QWidget *w : {m_window.pageArea().PanelLeftFree, m_window.pageArea().PanelmyWebBrowser,
                       m_window.pageArea().PanelPictureViewer, m_window.pageArea().PanelLeft,
                       static_cast<QWidget *>(m_window.pageArea().myRichEditFile),
                       m_window.pageArea().PanelMediaPlayer, m_window.pageArea().PanelBook})
        if (w)
            w->hide();
    if (m_viewers)
        m_viewers->hideViewers();
    if (m_media)
        m_media->closeFilePlayer();
    if (m_window.pageArea().PanelMain)
        m_window.pageArea().PanelMain->update();
    if (m_window.state().Commands) {
        // Only the lower 32 bits hold the type, as in nodeKindOf. Types 1, 2 and 4 are the book
        // and text pages, so printing is off for files and headings.
        const qint32 type = qint32(quint32(quint64(nodeType) & 0xFFFFFFFFu));
        m_window.state().Commands->setCommandAvailable(kCommandPrint,
                                                       type == 1 || type == 2 || type == 4);
    }
}

void PageDisplay::ShowDsc_SubDsc(qint64 code, qint64 contentCode, controls::TLumoTreeNode node,
                                 bool play, const QString &title)
{
    // Without a tree the type is 0, which nodeKindOf treats as a heading.
    const qint64 nodeType = m_tree ? m_tree->NodeType(node) : 0;
    if (play) {
        fullDisplayReset(nodeType);
        CurrentPageFlag = 1;
    } else {
        CurrentPageFlag = 0;
    }

    // On a refresh, title is a reference to CurrentTitle itself. Clearing the Current fields
    // earlier in a load would therefore empty the arguments as well.
    CurrentTitle = title;
    // Keeps the node's own code and not the content code, so a refresh follows the alias link
    // again.
    CurrentCod = codeText(code);
    // Has to precede the switch, because the text page lists the children of CurrentNode.
    CurrentNode = node;
    CurrentNodeType = nodeType;

    // Becomes false only for a media page without a file. If a reader throws, it stays true, so
    // after the message the closing steps below still run.
    bool complete = true;
    try {
        switch (nodeKindOf(nodeType)) {
        case NodeKind::Book:
            showBook(contentCode);
            break;
        case NodeKind::TextPage:
            showTextPage(contentCode, title);
            break;
        case NodeKind::File:
            complete = showFile(contentCode, play);
            break;
        case NodeKind::Heading:
            if (m_window.pageArea().PanelLeftFree)
                m_window.pageArea().PanelLeftFree->show();
            break;
        }
    } catch (const db::DbError &error) {
        ui::showError(&m_window, error.message());
    }

    if (play && complete) {
        if (m_media)
            m_media->afterFullDisplay();
        // Zooming is switched on only for pages that are stretched in neither way.
        if (!SmallStretch && !BigStretch && m_window.state().Commands) {
            m_window.state().Commands->setCommandAvailable(kCommandZoomIn, true);
            m_window.state().Commands->setCommandAvailable(kCommandZoomOut, true);
        }
    }
    // Sent last, so listeners find the Current fields of the new page. It also follows a failed
    // read or an incomplete media page, but not the early returns of Load_Dsc_And_SubDsc.
    Q_EMIT pageShown(play);
}

void PageDisplay::showBook(qint64 contentCode)
{
    if (m_window.pageArea().PanelBook)
        m_window.pageArea().PanelBook->show();
    const std::optional<BookDetails> book =
        readBookDetails(m_window.state().ADOConnection1, contentCode);
    if (!book) {
        // No details: the pane shows nothing rather than the previous book.
        m_bookDocument.clear();
        if (m_window.pageArea().RichBook)
            m_window.pageArea().RichBook->clear();
        return;
    }
    // The heading is the name in the book's record, not the title of the tree node.
    SetTextRichBook(book->Nam, bookDetailsText(*book));
}

void PageDisplay::showTextPage(qint64 contentCode, const QString &title)
{
    if (m_window.pageArea().PanelLeft)
        m_window.pageArea().PanelLeft->show();
    // Without a row the page shows its title alone.
    const PageTexts texts =
        readPageTexts(m_window.state().ADOConnection1, contentCode).value_or(PageTexts{});
    SetTextRichDsc(title, texts.Dsc);
    // Filled even when the pane is about to be hidden, so neither it nor subDscDocument() keeps
    // the footnotes of another page.
    SetTextRichSubDsc(texts.SubDsc);

    const bool visible = subDscPaneVisible(m_window.state().AppRec.SubDscHide,
                                           m_window.state().AppRec.SubDscShow, texts.SubDsc);
    if (m_window.pageArea().PanelSubDsc)
        m_window.pageArea().PanelSubDsc->setVisible(visible);
    // The splitter's handle goes with the pane; QSplitter hides it with a hidden pane.
    if (m_window.pageArea().Splitter2 && m_window.pageArea().Splitter2->count() > 1)
        m_window.pageArea().Splitter2->handle(1)->setVisible(visible);
}

bool PageDisplay::showFile(qint64 contentCode, bool play)
{
    // Cleared first, so a node without a file row ends with an empty path and type 0, which opens
    // no viewer.
    m_window.state().MediaPath.clear();
    CommandAfter.clear();
    CurrentFileType = 0;
    if (const std::optional<PageFile> file =
            readPageFile(m_window.state().ADOConnection1, contentCode)) {
        CurrentFileType = file->FileType;
        // Programs have their own lookup, and a web address skips the file lookup because it names
        // no file on disk.
        if (CurrentFileType == qint64(FileKind::Program))
            m_window.state().MediaPath = m_window.state().Files.ProgramExistsOnData(file->FilePath);
        else if (CurrentFileType == qint64(FileKind::Html) && files::isWebAddress(file->FilePath))
            m_window.state().MediaPath =
                file->FilePath.trimmed(); // a page of the web, shown as such
        else
            m_window.state().MediaPath = m_window.state().Files.FileExistsOnData(file->FilePath);
        CommandAfter = file->CommandAfter;
        // Handed over before the viewer opens, and on a refresh as well as on a page change.
        if (!CommandAfter.isEmpty() && m_runCommandAfter)
            m_runCommandAfter(CommandAfter);
    }
    const QString path = m_window.state().MediaPath;
    // The type is used as stored: a number without an enumerator, such as 9, lands in default.
    switch (static_cast<FileKind>(CurrentFileType)) {
    case FileKind::RichEdit:
        if (m_viewers)
            m_viewers->showRichText(path);
        break;
    case FileKind::Html:
        if (m_viewers)
            m_viewers->showHtml(path);
        break;
    case FileKind::Picture:
        if (m_viewers)
            m_viewers->showPicture(path, play);
        break;
    case FileKind::Flash:
        if (m_viewers)
            m_viewers->showFlash(path, play);
        break;
    case FileKind::MediaPlayer:
        // The player is called even with an empty path. The false returned afterwards makes
        // ShowDsc_SubDsc skip afterFullDisplay and the zoom commands.
        if (m_media)
            m_media->showMedia(path, play);
        // Without a file the display ends here.
        if (path.isEmpty())
            return false;
        break;
    case FileKind::Program:
        if (m_viewers)
            m_viewers->startProgram(path);
        break;
    case FileKind::None:
    case FileKind::Acrobat:
    default:
        // Nothing shows these: the page area stays empty.
        break;
    }
    return true;
}

// ---- automatic next page ------------------------------------------------------------------

void PageDisplay::TimerAutoNextTimer()
{
    // A user stop holds the move back; the timer tries again at its next tick.
    if (AutoStopped)
        return;
    // Stopped before the move, because loading the next page may arm this same timer; stopping it
    // afterwards would cancel the new page's wait.
    TimerAutoNext->stop();
    if (m_tree)
        m_tree->ImgNextClick();
}

} // namespace vd::reader
