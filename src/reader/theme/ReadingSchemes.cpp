#include "reader/theme/ReadingSchemes.h"

#include "reader/core/ReaderControls.h"
#include "reader/core/ReaderState.h"
#include "reader/core/TfrmTree.h"
#include "reader/core/UserSettings.h"
#include "reader/core/page/PageDisplay.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QTextEdit>
#include <QTimer>

namespace vd::reader::theme {

namespace {

const QString kSettingKey = QStringLiteral("Reading/Scheme");

} // namespace

ReadingSchemes::ReadingSchemes(TfrmTree &window, PageDisplay &display,
                               std::unique_ptr<QSettings> settings)
    : QObject(&window), m_window(window), m_display(display),
      m_settings(settings ? std::move(settings) : openUserSettings())
{
    setObjectName(QStringLiteral("ReadingSchemes"));
    m_scheme = schemeOfName(m_settings->value(kSettingKey).toString());

    // Whatever changes a pane's document afterwards (search hits, note markers, another
    // page) is recoloured too, once the change is over.
    for (QTextEdit *pane : panes())
        connect(pane, &QTextEdit::textChanged, this, &ReadingSchemes::paneChanged);
    connect(&display, &PageDisplay::pageShown, this, [this](bool) { applyToPanes(); });
    connect(&window.state(), &ReaderState::templateChanged, this, [this] { applyToLists(); });

    auto *key = new QAction(this);
    key->setObjectName(QStringLiteral("actReadingScheme"));
    key->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    key->setShortcutContext(Qt::WindowShortcut);
    connect(key, &QAction::triggered, this, &ReadingSchemes::nextScheme);
    window.addAction(key);

    // The utilities tab's row, above the tab's closing space.
    if (QWidget *panel = window.utilityTab().PanelUtility) {
        const bool persian = window.state().PersianLetters;
        auto *row = new QWidget(panel);
        row->setObjectName(QStringLiteral("PanelReadingScheme"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        // Short like the tab's other captions, so that label and list fit the side panel;
        // the key is in the tooltip.
        auto *label = new QLabel(
            persian ? QStringLiteral("رنگ صفحه:") : QStringLiteral("Page colours:"), row);
        label->setObjectName(QStringLiteral("lblReadingScheme"));
        label->setAccessibleName(label->text());
        const QString keyHint = QStringLiteral("Ctrl+Shift+B");
        cboReadingScheme = new QComboBox(row);
        cboReadingScheme->setObjectName(QStringLiteral("cboReadingScheme"));
        cboReadingScheme->addItems(
            persian ? QStringList{QStringLiteral("رنگ‌های کتابخانه"),
                                  QStringLiteral("کاغذی"), QStringLiteral("تیره")}
                    : QStringList{QStringLiteral("The library's"), QStringLiteral("Sepia"),
                                  QStringLiteral("Dark")});
        cboReadingScheme->setAccessibleName(label->text());
        const QString description =
            persian
                ? QStringLiteral(
                      "رنگ‌هایی که صفحه‌ها با آن خوانده می‌شوند: رنگ‌های "
                      "کتابخانه، کاغذی یا تیره")
                : QStringLiteral("The colours the pages are read in: the library's, sepia "
                                 "or dark");
        label->setAccessibleDescription(description);
        cboReadingScheme->setAccessibleDescription(description);
        label->setToolTip(description + QStringLiteral(" (") + keyHint + u')');
        cboReadingScheme->setToolTip(label->toolTip());
        label->setBuddy(cboReadingScheme);
        cboReadingScheme->setCurrentIndex(int(m_scheme));
        layout->addWidget(label);
        layout->addWidget(cboReadingScheme, 1);
        if (auto *box = qobject_cast<QBoxLayout *>(panel->layout()))
            box->insertWidget(qMax(0, box->count() - 1), row);
        connect(cboReadingScheme, &QComboBox::currentIndexChanged, this,
                [this](int index) { setScheme(ReadingScheme(index)); });
    }
}

ReadingSchemes::~ReadingSchemes() = default;

QList<QTextEdit *> ReadingSchemes::panes() const
{
    const PageAreaControls &page = m_window.pageArea();
    QList<QTextEdit *> list;
    for (QTextEdit *pane : {page.RichDsc, page.RichSubDsc, page.RichBook, page.myRichEditFile})
        if (pane)
            list.append(pane);
    return list;
}

void ReadingSchemes::startupStep(StartupStep step)
{
    // Once the template has given the lists their colours.
    if (step == StartupStep::TemplateLayout)
        applyToLists();
}

void ReadingSchemes::setScheme(ReadingScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    m_settings->setValue(kSettingKey, schemeName(scheme));
    m_settings->sync();
    if (cboReadingScheme && cboReadingScheme->currentIndex() != int(scheme))
        cboReadingScheme->setCurrentIndex(int(scheme));
    applyToPanes();
    applyToLists();
}

void ReadingSchemes::nextScheme()
{
    setScheme(vd::reader::nextScheme(m_scheme));
}

void ReadingSchemes::paneChanged()
{
    if (m_applying || m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        applyToPanes();
    });
}

void ReadingSchemes::applyToPanes()
{
    // In the library's scheme every page comes in its own colours: nothing to do, unless
    // another scheme was on until now.
    if (m_scheme == ReadingScheme::Library && m_panesScheme == ReadingScheme::Library)
        return;
    m_panesScheme = m_scheme;
    m_applying = true;
    const SchemeColours colours = schemeColours(m_scheme);
    for (QTextEdit *pane : panes()) {
        applyScheme(*pane->document(), m_scheme);
        if (m_scheme != ReadingScheme::Library) {
            QPalette p = pane->palette();
            p.setColor(QPalette::Base, colours.ground);
            p.setColor(QPalette::Window, colours.ground);
            p.setColor(QPalette::Text, colours.text);
            pane->setPalette(p);
        }
    }
    // The library's pane colours, as its settings and the reader's preferences give them.
    if (m_scheme == ReadingScheme::Library)
        m_display.applyPaneBackgrounds();
    m_applying = false;
}

void ReadingSchemes::applyToLists()
{
    const SchemeColours colours = schemeColours(m_scheme);
    QWidget *side = m_window.sidePanel().PanelmyPageControl;
    if (!side)
        return;
    auto recolour = [&](QWidget *widget) {
        auto known = m_lists.find(widget);
        // A palette that is not the one this gave is the library's (the template may have
        // set another since).
        if (known == m_lists.end())
            known = m_lists.insert(widget, {widget->palette(), {}});
        else if (widget->palette() != known->scheme)
            known->library = widget->palette();
        if (m_scheme == ReadingScheme::Library) {
            widget->setPalette(known->library);
            known->scheme = known->library;
            return;
        }
        QPalette p = known->library;
        for (const auto role : {QPalette::Base, QPalette::Window, QPalette::AlternateBase})
            p.setColor(role, colours.ground);
        for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(role, colours.text);
        p.setColor(QPalette::Highlight, readableOn(QColor(0x3D, 0x7E, 0xC6), colours.ground, 3));
        p.setColor(QPalette::HighlightedText, Qt::white);
        widget->setPalette(p);
        known->scheme = p;
    };
    for (QAbstractItemView *view : side->findChildren<QAbstractItemView *>()) {
        recolour(view);
        // The template gives the tree's viewport a ground of its own, which the view's
        // palette does not reach: without this the dark scheme's light text stands on
        // the template's white.
        recolour(view->viewport());
    }
}

ReadingSchemes &installReadingSchemes(TfrmTree &window, PageDisplay &display)
{
    auto *schemes = new ReadingSchemes(window, display);
    window.addSubsystem(schemes);
    return *schemes;
}

} // namespace vd::reader::theme
