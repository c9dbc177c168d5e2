#include "reader/core/lang/AccessibleTexts.h"

#include "platform/text/DisplayText.h"
#include "reader/core/lang/LanguageItems.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <cstring>
#include <utility>

namespace vd::reader {

namespace {

// A control that no item of its own names: the item of the caption that labels it, else
// (item 0, or a language without that item) the reader's own Persian name.
struct LabelledControl
{
    const char *window;
    const char *control;
    int item;
    const char *fallback;
    const char *suffix = nullptr; // said after the caption ("اندازه" for a size box)
};

const LabelledControl kLabelled[] = {
    {"frmTree", "myPageControl", 0, "زبانه‌های کناری"},
    {"frmTree", "MainTree", 2, "فهرست مطالب"},
    {"frmTree", "RichDsc", 0, "متن صفحه"},
    {"frmTree", "RichSubDsc", 0, "پانوشت صفحه"},
    {"frmTree", "RichBook", 0, "مشخصات کتاب"},
    {"frmTree", "myRichEditFile", 0, "متن پرونده"},
    {"frmTree", "txtNamayeSearch", 4, "از ابتدای کلمه"},
    {"frmTree", "txtNamayeFullSrch", 0,
     "جستجو در میان کلمه‌های فهرست موضوعی"},
    {"frmTree", "ListNamaye", 1, "فهرست موضوعی"},
    {"frmTree", "txtSearch", 8, "متن مورد جستجو"},
    {"frmTree", "imgSearch", 3, "جستجو"},
    // The five option panels of the search and the pictures that fold them.
    {"frmTree", "PanelSrch1", 9, "محل جستجو"},
    {"frmTree", "PanelSrch2", 10, "نوع جستجو"},
    {"frmTree", "PanelSrch3", 22, "رنگ‌آمیزی"},
    {"frmTree", "PanelSrch4", 25, "گروه‌ها"},
    {"frmTree", "PanelSrch5", 26, "شاخه‌ها"},
    {"frmTree", "imgPanelSrch1", 9, "محل جستجو"},
    {"frmTree", "imgPanelSrch2", 10, "نوع جستجو"},
    {"frmTree", "imgPanelSrch3", 22, "رنگ‌آمیزی"},
    {"frmTree", "imgPanelSrch4", 25, "گروه‌ها"},
    {"frmTree", "imgPanelSrch5", 26, "شاخه‌ها"},
    {"frmTree", "cboColorDaghigh", 24, "رنگ"},
    {"frmTree", "ListCategory", 52, "گروه‌ها"},
    {"frmTree", "PanelSubDomain", 26, "شاخه‌ها"},
    {"frmTree", "MainTreeDomain", 26, "شاخه‌ها"},
    {"frmTree", "GridFavorite", 32, "علاقه‌مندی‌ها"},
    {"frmTree", "GridFish", 31, "برگزیده‌ها"},
    {"frmTree", "GridYaddasht", 30, "یادداشت‌ها"},
    {"frmTree", "cboDscFont", 46, "قلم متن"},
    {"frmTree", "txtDscFontSize", 46, "قلم متن", "اندازه"},
    {"frmTree", "cboDscTitleFont", 47, "قلم عنوان"},
    {"frmTree", "txtDscTitleFontSize", 47, "قلم عنوان", "اندازه"},
    {"frmTree", "cboSubDscFont", 48, "قلم پانوشت"},
    {"frmTree", "txtSubDscFontSize", 48, "قلم پانوشت", "اندازه"},
    {"frmTree", "cboDscColor", 49, "رنگ زمینه متن"},
    {"frmTree", "cboSubDscColor", 50, "رنگ زمینه پانوشت"},
    {"frmTree", "chkDefault", 53, "پیش‌فرض"},
    {"frmSrchResult", "DBGrid1", 15, "نتیجه جستجو"},
    {"frmSrchResult", "DBGrid2", 20, "جزئیات"},
    {"frmFavorite", "DBGrid1", 32, "علاقه‌مندی‌ها"},
    {"frmFish", "DBGrid1", 31, "برگزیده‌ها"},
    {"frmYaddasht", "DBGrid1", 30, "یادداشت‌ها"},
};

// A caption that labels the control beside it: a screen reader that reads a list or a
// combo box by its value finds its label through this.
struct Buddy
{
    const char *window;
    const char *label;
    const char *control;
};

const Buddy kBuddies[] = {
    {"frmTree", "lblBegin", "txtNamayeSearch"},
    {"frmTree", "lblSrchOnvan", "txtSearch"},
    {"frmTree", "lblcolorOnvan", "cboColorDaghigh"},
    {"frmTree", "lblGroup", "ListCategory"},
    {"frmTree", "lblDscFont", "cboDscFont"},
    {"frmTree", "lblDscTitleFont", "cboDscTitleFont"},
    {"frmTree", "lblSubDscFont", "cboSubDscFont"},
    {"frmTree", "lblDscBack", "cboDscColor"},
    {"frmTree", "lblSubDscBack", "cboSubDscColor"},
    {"frmTree", "lblDefault", "chkDefault"},
};

QWidget *findWidget(QWidget &window, const char *name)
{
    if (window.objectName() == QLatin1String(name))
        return &window;
    return window.findChild<QWidget *>(QLatin1String(name));
}

// A caption as a name: without the colon that leads to the control it labels.
QString asName(const QString &caption)
{
    QString name = text::labelText(caption).trimmed();
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0x061B)))
        name.chop(1);
    return name.trimmed();
}

void setName(QWidget &w, const QString &name)
{
    w.setAccessibleName(name);
    // The strip of tabs is the tab widget's own part, without a name of its own; so are
    // the arrows that scroll it when the tabs do not fit.
    if (auto *tabs = qobject_cast<QTabWidget *>(&w)) {
        tabs->tabBar()->setAccessibleName(name);
        const std::pair<const char *, const char *> arrows[] = {
            {"ScrollLeftButton", "زبانه‌های سمت چپ"},
            {"ScrollRightButton", "زبانه‌های سمت راست"}};
        for (const auto &[arrow, text] : arrows)
            if (auto *b = tabs->tabBar()->findChild<QWidget *>(QLatin1String(arrow))) {
                b->setAccessibleName(QString::fromUtf8(text));
                b->setAccessibleDescription(name);
            }
    }
}

// The name of the group a control lies in: its search panel or its tab.
QString groupName(const QWidget &w)
{
    for (const QWidget *p = w.parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (!p->accessibleName().isEmpty())
            return p->accessibleName();
    return QString();
}

} // namespace

void applyAccessibleTexts(QWidget &window, const char *windowName, const LanguageItems &items)
{
    QList<QWidget *> named;

    // Controls with a caption item of their own: a label and a button read their shown
    // text; the tab pages and anything else take the caption as their name.
    for (const LanguageTarget &target : languageTargets()) {
        if (std::strcmp(target.window, windowName) != 0 || !target.control)
            continue;
        if (target.kind != TargetKind::Text && target.kind != TargetKind::TabCaption &&
            target.kind != TargetKind::ResultCount)
            continue;
        QWidget *w = findWidget(window, target.control);
        if (!w)
            continue; // a menu item, or a control this window does not have
        const bool readsItsText = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w);
        if (!readsItsText && target.kind != TargetKind::ResultCount)
            setName(*w, asName(items.item(target.item)));
        named << w;
    }

    for (const LabelledControl &l : kLabelled) {
        if (std::strcmp(l.window, windowName) != 0)
            continue;
        QWidget *w = findWidget(window, l.control);
        if (!w)
            continue;
        QString name = l.item > 0 ? asName(items.item(l.item)) : QString();
        if (name.isEmpty())
            name = QString::fromUtf8(l.fallback);
        if (l.suffix)
            name = QStringLiteral("%1، %2").arg(name, QString::fromUtf8(l.suffix));
        setName(*w, name);
        named << w;
    }

    for (const Buddy &b : kBuddies) {
        if (std::strcmp(b.window, windowName) != 0)
            continue;
        auto *label = qobject_cast<QLabel *>(findWidget(window, b.label));
        if (QWidget *control = findWidget(window, b.control); label && control)
            label->setBuddy(control);
    }

    // Each control is described by its group; one outside any group by the window.
    for (QWidget *w : named) {
        QString description = groupName(*w);
        if (description.isEmpty())
            description = text::labelText(window.windowTitle());
        if (description.isEmpty())
            description = w->accessibleName();
        w->setAccessibleDescription(description);
        if (auto *tabs = qobject_cast<QTabWidget *>(w))
            tabs->tabBar()->setAccessibleDescription(description);
    }
}

} // namespace vd::reader
