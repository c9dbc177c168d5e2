#include "reader/notes/TPanelUtility.h"

#include "platform/ui/MessageBox.h"
#include "reader/notes/NotesRepository.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vd::reader {

// ---- TColorBox ------------------------------------------------------------------------------

namespace {

struct NamedColor
{
    const char *name;
    QRgb rgb;
};

constexpr NamedColor kStandardColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color.isValid() ? color : QColor(Qt::transparent));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

} // namespace

TColorBox::TColorBox(QWidget *parent) : QComboBox(parent)
{
    for (const NamedColor &c : kStandardColors)
        addItem(swatch(QColor(c.rgb)), QLatin1String(c.name), QColor(c.rgb));
    m_customIndex = count();
    addItem(swatch(QColor()), QStringLiteral("Custom..."), QColor());
    connect(this, &QComboBox::activated, this, &TColorBox::activatedAt);
}

QColor TColorBox::selected() const
{
    return currentData().value<QColor>();
}

void TColorBox::select(const QColor &color)
{
    for (int i = 0; i < m_customIndex; ++i)
        if (itemData(i).value<QColor>() == color) {
            setCurrentIndex(i);
            return;
        }
    setItemData(m_customIndex, color);
    setItemIcon(m_customIndex, swatch(color));
    setCurrentIndex(m_customIndex);
}

void TColorBox::activatedAt(int index)
{
    if (index != m_customIndex)
        return;
    const QColor current = itemData(m_customIndex).value<QColor>();
    const QColor chosen =
        m_chooseCustom ? m_chooseCustom(current)
                       : QColorDialog::getColor(current.isValid() ? current : Qt::white, this);
    if (chosen.isValid())
        select(chosen);
}

// ---- TPanelUtility --------------------------------------------------------------------------

namespace {

template <typename T> T *named(QWidget *parent, const char *name, const QString &text = {})
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    if constexpr (std::is_base_of_v<QLabel, T> || std::is_base_of_v<QAbstractButton, T>)
        w->setText(text);
    return w;
}

} // namespace

TPanelUtility::TPanelUtility(const db::Database &user, const FontTable &fontTable, PageFonts &fonts,
                             PreferenceDefaults defaults, QWidget *parent)
    : QWidget(parent), m_user(user), m_fonts(fonts), m_preferences(fontTable, std::move(defaults))
{
    setObjectName(QStringLiteral("PanelUtility"));
    setLayoutDirection(Qt::RightToLeft);
    lblDscFont = named<QLabel>(this, "lblDscFont", QStringLiteral("قلم شرح"));
    cboDscFont = named<QComboBox>(this, "cboDscFont");
    txtDscFontSize = named<QLineEdit>(this, "txtDscFontSize");
    lblDscTitleFont = named<QLabel>(this, "lblDscTitleFont", QStringLiteral("قلم عنوان شرح"));
    cboDscTitleFont = named<QComboBox>(this, "cboDscTitleFont");
    txtDscTitleFontSize = named<QLineEdit>(this, "txtDscTitleFontSize");
    lblSubDscFont = named<QLabel>(this, "lblSubDscFont", QStringLiteral("قلم زيرنويس"));
    cboSubDscFont = named<QComboBox>(this, "cboSubDscFont");
    txtSubDscFontSize = named<QLineEdit>(this, "txtSubDscFontSize");
    lblDscBack = named<QLabel>(this, "lblDscBack", QStringLiteral("زمينه شرح"));
    cboDscColor = named<TColorBox>(this, "cboDscColor");
    lblSubDscBack = named<QLabel>(this, "lblSubDscBack", QStringLiteral("زمينه زيرنويس"));
    cboSubDscColor = named<TColorBox>(this, "cboSubDscColor");
    chkDefault = named<QCheckBox>(this, "chkDefault");
    lblDefault = named<QLabel>(this, "lblDefault", QStringLiteral("پيش فرض"));
    cmdOk = named<QPushButton>(this, "cmdOk", QStringLiteral("تائيد"));
    cmdCancel = named<QPushButton>(this, "cmdCancel", QStringLiteral("انصراف"));

    // The lists name the fonts of the book's font table, in its order, so a position is
    // a row of the table.
    for (QComboBox *list : {cboDscFont, cboDscTitleFont, cboSubDscFont})
        list->addItems(fontTable.untrimmedNames);
    for (QLineEdit *e : {txtDscFontSize, txtDscTitleFontSize, txtSubDscFontSize})
        e->setMaximumWidth(48);
    // Until a choice is stored the boxes show the backgrounds in use, so a first "تائيد"
    // does not paint the page black.
    cboDscColor->select(m_preferences.defaults().dscBack);
    cboSubDscColor->select(m_preferences.defaults().subDscBack);

    auto *grid = new QVBoxLayout(this);
    const auto row = [grid](QWidget *a, QWidget *b, QWidget *c = nullptr) {
        auto *line = new QHBoxLayout;
        line->addWidget(a);
        line->addWidget(b, 1);
        if (c)
            line->addWidget(c);
        grid->addLayout(line);
    };
    row(lblDscFont, cboDscFont, txtDscFontSize);
    row(lblDscTitleFont, cboDscTitleFont, txtDscTitleFontSize);
    row(lblSubDscFont, cboSubDscFont, txtSubDscFontSize);
    row(lblDscBack, cboDscColor);
    row(lblSubDscBack, cboSubDscColor);
    row(chkDefault, lblDefault);
    row(cmdOk, cmdCancel);
    grid->addStretch(1);

    lblDefault->installEventFilter(this);
    connect(chkDefault, &QCheckBox::toggled, this, &TPanelUtility::chkDefaultClick);
    connect(cboDscFont, &QComboBox::activated, this, &TPanelUtility::cboDscFontClick);
    connect(cboDscTitleFont, &QComboBox::activated, this, &TPanelUtility::cboDscTitleFontClick);
    connect(cboSubDscFont, &QComboBox::activated, this, &TPanelUtility::cboSubDscFontClick);
    connect(cmdOk, &QPushButton::clicked, this, &TPanelUtility::cmdOkClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TPanelUtility::cmdCancelClick);
    chkDefaultClick();
}

bool TPanelUtility::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblDefault && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        lblDefaultClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

PreferenceValues TPanelUtility::values() const
{
    PreferenceValues v;
    v.dscFont = cboDscFont->currentIndex();
    v.dscTitleFont = cboDscTitleFont->currentIndex();
    v.subDscFont = cboSubDscFont->currentIndex();
    v.dscSize = txtDscFontSize->text();
    v.dscTitleSize = txtDscTitleFontSize->text();
    v.subDscSize = txtSubDscFontSize->text();
    v.dscColor = cboDscColor->selected();
    v.subDscColor = cboSubDscColor->selected();
    v.useDefaults = chkDefault->isChecked();
    return v;
}

void TPanelUtility::setValues(const PreferenceValues &v)
{
    const auto pick = [](QComboBox *list, int position) {
        list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
    };
    pick(cboDscFont, v.dscFont);
    pick(cboDscTitleFont, v.dscTitleFont);
    pick(cboSubDscFont, v.subDscFont);
    txtDscFontSize->setText(v.dscSize);
    txtDscTitleFontSize->setText(v.dscTitleSize);
    txtSubDscFontSize->setText(v.subDscSize);
    cboDscColor->select(v.dscColor);
    cboSubDscColor->select(v.subDscColor);
    chkDefault->setChecked(v.useDefaults); // enables or disables through chkDefaultClick
    chkDefaultClick();
}

void TPanelUtility::LoadUserColorFont()
{
    std::optional<PreferenceValues> stored;
    try {
        stored = m_preferences.load(m_user);
    } catch (const NotesError &e) {
        ui::showError(window(), e.message());
        return;
    }
    if (!stored)
        return;
    setValues(*stored);
    try {
        m_preferences.apply(*stored, m_fonts);
    } catch (const PreferenceError &e) {
        // A stored size that is not a number: what came before it is in use.
        ui::showError(window(), e.message());
    }
    Q_EMIT fontsApplied();
}

bool TPanelUtility::SaveUserColorFont()
{
    bool ok = true;
    try {
        m_preferences.save(m_user, values(), m_fonts);
    } catch (const PreferenceError &e) {
        ui::showError(window(), e.message());
        ok = false;
    } catch (const NotesError &e) {
        ui::showError(window(), e.message());
        ok = false;
    }
    Q_EMIT fontsApplied();
    return ok;
}

void TPanelUtility::cmdOkClick()
{
    if (SaveUserColorFont())
        Q_EMIT pageRebuildRequested();
}

void TPanelUtility::chkDefaultClick()
{
    const bool enabled = !chkDefault->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{
             cboDscFont, cboSubDscFont, cboDscTitleFont, txtDscFontSize, txtSubDscFontSize,
             txtDscTitleFontSize, cboDscColor, cboSubDscColor})
        w->setEnabled(enabled);
}

void TPanelUtility::lblDefaultClick()
{
    chkDefault->setChecked(!chkDefault->isChecked());
}

void TPanelUtility::cboDscFontClick()
{
    txtDscFontSize->setText(sizeAfterFontChosen(txtDscFontSize->text()));
}

void TPanelUtility::cboDscTitleFontClick()
{
    txtDscTitleFontSize->setText(sizeAfterFontChosen(txtDscTitleFontSize->text()));
}

void TPanelUtility::cboSubDscFontClick()
{
    txtSubDscFontSize->setText(sizeAfterFontChosen(txtSubDscFontSize->text()));
}

void TPanelUtility::SetinitPreferences()
{
    LoadUserColorFont();
    txtDscFontSize->clear();
}

void TPanelUtility::tabShown()
{
    if (txtDscFontSize->text().trimmed().isEmpty())
        LoadUserColorFont();
}

} // namespace vd::reader
