#pragma once

#include "reader/core/ReaderControls.h"
#include "reader/notes/ReadingPreferences.h"

#include <QColor>
#include <QObject>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vd::reader {

// A colour box: the sixteen standard colours by name, then a custom colour (chosen in
// the colour dialog, or the stored one when it is none of the sixteen). It fills and
// drives a drop-down list of the window (a child of it).
class TColorBox : public QObject
{
    Q_OBJECT
public:
    explicit TColorBox(QComboBox *box);
    QComboBox *box() const { return m_box; }
    QColor selected() const;
    void select(const QColor &color);
    // The colours' names in the language of `locale` (English, the names it starts with,
    // where it has none here).
    void setNames(const QLocale &locale);
    // Replaces the colour dialog (tests).
    void setChooseCustom(std::function<QColor(const QColor &)> choose)
    {
        m_chooseCustom = std::move(choose);
    }

private:
    void activatedAt(int index);
    QComboBox *m_box;
    int m_customIndex = -1;
    std::function<QColor(const QColor &)> m_chooseCustom;
};

// The utilities tab (PanelUtility): fonts, sizes and backgrounds of the page display, or
// the defaults of the book and the skin. The choice goes to the user database's Setting
// row through "تائيد" and comes back through "انصراف". It works on the tab's controls
// as the window made them; lists left empty are filled with the font table.
class TPanelUtility : public QObject
{
    Q_OBJECT
public:
    // `fonts` is the page display's: applying changes it and emits fontsApplied. The
    // database, the font table and the fonts must outlive the panel; they may be opened
    // and filled later, before the first load.
    TPanelUtility(const UtilityTabWidgets &controls, const db::Database &user,
                  const FontTable &fontTable, PageFonts &fonts, PreferenceDefaults defaults,
                  QObject *parent = nullptr);

    ReadingPreferences &preferences() { return m_preferences; }
    // The skin changed: new default backgrounds.
    void setDefaults(const PreferenceDefaults &defaults);
    // The font lists, when they are empty, get the names of the font table.
    void fillFontLists();

    // What the controls hold now.
    PreferenceValues values() const;
    void setValues(const PreferenceValues &values);

    // --- handlers ----------------------------------------------------------------------
    // Fills the controls from the stored row and applies it; nothing without a stored
    // body font.
    void LoadUserColorFont();
    // Applies the controls and stores them; false (and a message) when a size is not a
    // whole number or the database refused.
    bool SaveUserColorFont();
    void cmdOkClick();
    void cmdCancelClick() { LoadUserColorFont(); }
    void chkDefaultClick();
    void lblDefaultClick();
    void cboDscFontClick();
    void cboDscTitleFontClick();
    void cboSubDscFontClick();
    // At start-up: the stored choice applied, and the body size box emptied so that the
    // controls are filled again the first time the tab is shown.
    void SetinitPreferences();
    // The tab was shown: the controls are filled the first time.
    void tabShown();

    QLabel *lblDscFont = nullptr, *lblDscTitleFont = nullptr, *lblSubDscFont = nullptr,
           *lblDscBack = nullptr, *lblSubDscBack = nullptr, *lblDefault = nullptr;
    QComboBox *cboDscFont = nullptr, *cboDscTitleFont = nullptr, *cboSubDscFont = nullptr,
              *cboDscColor = nullptr, *cboSubDscColor = nullptr;
    // The colours of cboDscColor and cboSubDscColor.
    TColorBox *DscColorBox = nullptr, *SubDscColorBox = nullptr;
    QLineEdit *txtDscFontSize = nullptr, *txtDscTitleFontSize = nullptr,
              *txtSubDscFontSize = nullptr;
    QCheckBox *chkDefault = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

Q_SIGNALS:
    // The page fonts and backgrounds changed: the panes take the new backgrounds.
    void fontsApplied();
    // After "تائيد": the selected node is shown again with the new fonts.
    void pageRebuildRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *messageParent() const;

    QWidget *PanelUtility = nullptr;
    const db::Database &m_user;
    const FontTable &m_fontTable;
    PageFonts &m_fonts;
    ReadingPreferences m_preferences;
    bool m_refusedSizeTold = false;
    bool m_storedLoaded = false;
};

} // namespace vd::reader
