/*
 * Runs the settings tab for the page's fonts, sizes and backgrounds on controls that the window
 * has already made. A load takes the stored row through the preferences object into the controls
 * and then into the shared page fonts; a save reads the controls back through values() and
 * announces the result by signals. Each background list is driven by a colour box that keeps the
 * colour as item data, so captions can change language without touching the choice. The body size
 * box doubles as a marker: when it is empty, showing the tab loads the stored row again.
 */
#include "reader/notes/TPanelUtility.h"

#include "platform/ui/MessageBox.h"
#include "reader/notes/NotesRepository.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace vd::reader {

// ---- TColorBox ------------------------------------------------------------------------------

namespace {

struct NamedColor
{
    // Read as Latin-1 when the list is filled, so these names must stay within that character set.
    const char *name;
    // Written without an alpha byte. QColor built from a QRgb ignores alpha and is opaque, so
    // 0x000000 is solid black, not transparent.
    QRgb rgb;
};

// The standard colours of the list, with their names in English.
constexpr NamedColor kStandardColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};
// Also the position of the custom entry: sixteen colours take 0 to 15 and the custom colour takes
// 16.
constexpr int kStandardCount = int(std::size(kStandardColors));

// The same names, and the custom colour's entry, in the interface languages that have
// them; the others read the English names.
struct ColorNames
{
    QLocale::Language language;
    // In the order of kStandardColors, with the custom entry's caption last. Names are matched to
    // colours by position alone, so a reordered row would label colours wrongly without any error.
    const char *names[kStandardCount + 1];
};
// The first row must stay English, because colorNamesFor falls back to it.
constexpr ColorNames kColorNames[] = {
    {QLocale::English,
     {"Black", "Maroon", "Green", "Olive", "Navy", "Purple", "Teal", "Gray", "Silver", "Red",
      "Lime", "Yellow", "Blue", "Fuchsia", "Aqua", "White", "Custom..."}},
    {QLocale::Persian,
     {"سیاه", "زرشکی", "سبز", "زیتونی", "سرمه‌ای", "بنفش", "سبزآبی", "خاکستری",
      "نقره‌ای", "قرمز", "سبز روشن", "زرد", "آبی", "سرخابی", "فیروزه‌ای", "سفید",
      "رنگ دلخواه…"}},
    {QLocale::German,
     {"Schwarz", "Kastanienbraun", "Grün", "Oliv", "Marineblau", "Violett", "Blaugrün", "Grau",
      "Silber", "Rot", "Hellgrün", "Gelb", "Blau", "Magenta", "Türkis", "Weiß", "Eigene Farbe…"}},
};

const ColorNames &colorNamesFor(const QLocale &locale)
{
    // Only the language is compared, not the territory: a German locale of any country gets the
    // German names.
    for (const ColorNames &n : kColorNames)
        if (n.language == locale.language())
            return n;
    return kColorNames[0];
}

// Draws the small framed square beside an entry. An invalid colour, as the custom entry has before
// one is chosen, gives an empty frame.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color.isValid() ? color : QColor(Qt::transparent));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    // A one-pixel outline drawn by QPainter reaches one pixel beyond the given width and height,
    // so 15 by 15 fills the 16 by 16 pixmap to its edges.
    p.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

} // namespace

// Being a child of the list, the colour box is destroyed together with it. Each entry carries its
// colour as item data, which is what selected() and select() work on.
TColorBox::TColorBox(QComboBox *box) : QObject(box), m_box(box)
{
    // Entries the window may have put in the list must go first, since later code takes positions
    // 0 to 15 as the standard colours.
    m_box->clear();
    for (const NamedColor &c : kStandardColors)
        m_box->addItem(swatch(QColor(c.rgb)), QLatin1String(c.name), QColor(c.rgb));
    // Taken before the custom entry is added, so the count is exactly that entry's position.
    m_customIndex = m_box->count();
    m_box->addItem(swatch(QColor()), QStringLiteral("Custom..."), QColor());
    // The activated signal comes from the user's choice only. Selecting by code through select()
    // therefore never opens the colour dialog.
    connect(m_box, &QComboBox::activated, this, &TColorBox::activatedAt);
}

void TColorBox::setNames(const QLocale &locale)
{
    const ColorNames &names = colorNamesFor(locale);
    // The upper bound is inclusive so that the custom caption at the end is translated too.
    for (int i = 0; i <= kStandardCount && i < m_box->count(); ++i)
        m_box->setItemText(i, QString::fromUtf8(names.names[i]));
}

// Gives an invalid colour when nothing is current or the custom entry has no colour yet.
QColor TColorBox::selected() const
{
    return m_box->currentData().value<QColor>();
}

// Opaque red, 255, 0, 0, matches entry 9 and selects "Red"; a colour equal to none of the sixteen
// is stored in entry 16, which is then selected. An invalid colour matches no standard entry and
// so also ends at the custom one.
void TColorBox::select(const QColor &color)
{
    for (int i = 0; i < m_customIndex; ++i)
        if (m_box->itemData(i).value<QColor>() == color) {
            m_box->setCurrentIndex(i);
            return;
        }
    m_box->setItemData(m_customIndex, color);
    m_box->setItemIcon(m_customIndex, swatch(color));
    m_box->setCurrentIndex(m_customIndex);
}

void TColorBox::activatedAt(int index)
{
    if (index != m_customIndex)
        return;
    const QColor current = m_box->itemData(m_customIndex).value<QColor>();
    // The dialog starts from the colour the custom entry holds, or from white before it has one.
    const QColor chosen =
        m_chooseCustom ? m_chooseCustom(current)
                       : QColorDialog::getColor(current.isValid() ? current : Qt::white, m_box);
    // A cancelled dialog returns an invalid colour, which leaves the stored custom colour as it
    // was. Going through select() means that a standard colour picked in the dialog lands on its
    // named entry.
    if (chosen.isValid())
        select(chosen);
}

// ---- TPanelUtility --------------------------------------------------------------------------

TPanelUtility::TPanelUtility(const UtilityTabWidgets &c, const db::Database &user,
                             const FontTable &fontTable, PageFonts &fonts,
                             PreferenceDefaults defaults, QObject *parent)
    : QObject(parent), lblDscFont(c.lblDscFont), lblDscTitleFont(c.lblDscTitleFont),
      lblSubDscFont(c.lblSubDscFont), lblDscBack(c.lblDscBack), lblSubDscBack(c.lblSubDscBack),
      lblDefault(c.lblDefault), cboDscFont(c.cboDscFont), cboDscTitleFont(c.cboDscTitleFont),
      cboSubDscFont(c.cboSubDscFont), cboDscColor(c.cboDscColor), cboSubDscColor(c.cboSubDscColor),
      txtDscFontSize(c.txtDscFontSize), txtDscTitleFontSize(c.txtDscTitleFontSize),
      txtSubDscFontSize(c.txtSubDscFontSize), chkDefault(c.chkDefault), cmdOk(c.cmdOk),
      cmdCancel(c.cmdCancel), PanelUtility(c.PanelUtility), m_user(user), m_fontTable(fontTable),
      m_fonts(fonts), m_preferences(fontTable, std::move(defaults))
{
    setObjectName(QStringLiteral("TPanelUtility"));
    // The captions until the language's texts come (the language loader replaces them).
    const auto caption = [](auto *control, const char *text) {
        // Captions the window already set are kept.
        if (control->text().isEmpty())
            control->setText(QString::fromUtf8(text));
    };
    caption(lblDscFont, "قلم شرح");
    caption(lblDscTitleFont, "قلم عنوان شرح");
    caption(lblSubDscFont, "قلم زيرنويس");
    caption(lblDscBack, "زمينه شرح");
    caption(lblSubDscBack, "زمينه زيرنويس");
    caption(lblDefault, "پيش فرض");
    caption(cmdOk, "تائيد");
    caption(cmdCancel, "انصراف");

    fillFontLists();
    DscColorBox = new TColorBox(cboDscColor);
    SubDscColorBox = new TColorBox(cboSubDscColor);
    // Until a choice is stored the boxes show the backgrounds in use, so a first "تائيد"
    // does not paint the page black.
    DscColorBox->select(m_preferences.defaults().dscBack);
    SubDscColorBox->select(m_preferences.defaults().subDscBack);

    // A label has no click signal, so its mouse events are watched instead.
    lblDefault->installEventFilter(this);
    connect(chkDefault, &QCheckBox::toggled, this, &TPanelUtility::chkDefaultClick);
    // These fire on the user's choice only, so setValues can move the lists without changing the
    // size boxes.
    connect(cboDscFont, &QComboBox::activated, this, &TPanelUtility::cboDscFontClick);
    connect(cboDscTitleFont, &QComboBox::activated, this, &TPanelUtility::cboDscTitleFontClick);
    connect(cboSubDscFont, &QComboBox::activated, this, &TPanelUtility::cboSubDscFontClick);
    connect(cmdOk, &QPushButton::clicked, this, &TPanelUtility::cmdOkClick);
    connect(cmdCancel, &QPushButton::clicked, this, &TPanelUtility::cmdCancelClick);
    // Brings the enabled state in line with the check box as it stands, since no toggle has
    // happened yet.
    chkDefaultClick();
}

void TPanelUtility::fillFontLists()
{
    // The lists name the fonts of the book's font table, in its order, so a position is
    // a row of the table.
    for (QComboBox *list : {cboDscFont, cboDscTitleFont, cboSubDscFont})
        if (list->count() == 0)
            list->addItems(m_fontTable.untrimmedNames);
}

void TPanelUtility::setDefaults(const PreferenceDefaults &defaults)
{
    m_preferences.setDefaults(defaults);
    // Once a stored row has been loaded the boxes show the user's own colours, and a change of
    // skin must not replace them. The new defaults are still kept for later use.
    if (!m_storedLoaded) {
        DscColorBox->select(defaults.dscBack);
        SubDscColorBox->select(defaults.subDscBack);
    }
}

QWidget *TPanelUtility::messageParent() const
{
    // The panel pointer may be null; the button's window serves then.
    return PanelUtility ? PanelUtility->window() : cmdOk->window();
}

bool TPanelUtility::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblDefault && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        lblDefaultClick();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Sizes are passed on as typed, unchecked. A font list with nothing chosen gives -1.
PreferenceValues TPanelUtility::values() const
{
    PreferenceValues v;
    v.dscFont = cboDscFont->currentIndex();
    v.dscTitleFont = cboDscTitleFont->currentIndex();
    v.subDscFont = cboSubDscFont->currentIndex();
    v.dscSize = txtDscFontSize->text();
    v.dscTitleSize = txtDscTitleFontSize->text();
    v.subDscSize = txtSubDscFontSize->text();
    v.dscColor = DscColorBox->selected();
    v.subDscColor = SubDscColorBox->selected();
    v.useDefaults = chkDefault->isChecked();
    return v;
}

void TPanelUtility::setValues(const PreferenceValues &v)
{
    const auto pick = [](QComboBox *list, int position) {
        // A position outside the list clears the choice: with 10 fonts, 9 is kept while 10 and -5
        // both become -1.
        list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
    };
    pick(cboDscFont, v.dscFont);
    pick(cboDscTitleFont, v.dscTitleFont);
    pick(cboSubDscFont, v.subDscFont);
    txtDscFontSize->setText(v.dscSize);
    txtDscTitleFontSize->setText(v.dscTitleSize);
    txtSubDscFontSize->setText(v.subDscSize);
    DscColorBox->select(v.dscColor);
    SubDscColorBox->select(v.subDscColor);
    chkDefault->setChecked(v.useDefaults); // enables or disables through chkDefaultClick
    // setChecked sends no signal when the state does not change, so the controls are brought in
    // line here as well.
    chkDefaultClick();
}

void TPanelUtility::LoadUserColorFont()
{
    std::optional<PreferenceValues> stored;
    try {
        stored = m_preferences.load(m_user);
    } catch (const NotesError &e) {
        ui::showError(messageParent(), e.message());
        return;
    }
    // Without a stored row the controls and the page fonts stay as they are.
    if (!stored)
        return;
    m_storedLoaded = true;
    // A stored size the tab would refuse (a row written by hand or by another program)
    // gives way to the book's size, in the fonts and in the tab, so the next "تائيد"
    // stores a usable row; the reader says so once, not at every load.
    QStringList refused;
    const PreferenceValues values = m_preferences.mended(*stored, &refused);
    setValues(values);
    if (!refused.isEmpty() && !m_refusedSizeTold) {
        m_refusedSizeTold = true;
        ui::showError(messageParent(), storedSizeRefusedMessage(refused));
    }
    try {
        m_preferences.apply(values, m_fonts);
    } catch (const PreferenceError &e) {
        ui::showError(messageParent(), e.message());
    }
    // Sent even after apply() reported an error, so listeners must not read it as a sign of
    // success.
    Q_EMIT fontsApplied();
}

bool TPanelUtility::SaveUserColorFont()
{
    bool ok = true;
    try {
        m_preferences.save(m_user, values(), m_fonts);
    } catch (const PreferenceError &e) {
        ui::showError(messageParent(), e.message());
        ok = false;
    } catch (const NotesError &e) {
        ui::showError(messageParent(), e.message());
        ok = false;
    }
    // Sent whether or not the save succeeded; only the return value tells the two apart.
    Q_EMIT fontsApplied();
    return ok;
}

void TPanelUtility::cmdOkClick()
{
    // A failed save leaves the page as it is. On success the listeners have already had
    // fontsApplied when the rebuild is requested.
    if (SaveUserColorFont())
        Q_EMIT pageRebuildRequested();
}

void TPanelUtility::chkDefaultClick()
{
    const bool enabled = !chkDefault->isChecked();
    // The element type is spelled out because the controls are of different classes and no common
    // type would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{
             cboDscFont, cboSubDscFont, cboDscTitleFont, txtDscFontSize, txtSubDscFontSize,
             txtDscTitleFontSize, cboDscColor, cboSubDscColor})
        w->setEnabled(enabled);
}

void TPanelUtility::lblDefaultClick()
{
    // The toggle signal then runs chkDefaultClick, so a click on the label acts like one on the
    // box.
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
    // Must follow the load, which would fill the box again and so undo the marker that tabShown
    // looks for.
    txtDscFontSize->clear();
}

void TPanelUtility::tabShown()
{
    // A box the user emptied counts as well: the stored row then replaces unsaved changes when the
    // tab is shown again.
    if (txtDscFontSize->text().trimmed().isEmpty())
        LoadUserColorFont();
}

} // namespace vd::reader
