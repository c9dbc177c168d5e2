#pragma once

#include "reader/notes/ReadingPreferences.h"

#include <QComboBox>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vd::reader {

// A colour box: the sixteen standard colours by name, then a custom colour (chosen in
// the colour dialog, or the stored one when it is none of the sixteen).
class TColorBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TColorBox(QWidget *parent = nullptr);
    QColor selected() const;
    void select(const QColor &color);
    // Replaces the colour dialog (tests).
    void setChooseCustom(std::function<QColor(const QColor &)> choose)
    {
        m_chooseCustom = std::move(choose);
    }

private:
    void activatedAt(int index);
    int m_customIndex = -1;
    std::function<QColor(const QColor &)> m_chooseCustom;
};

// The utilities tab's panel (PanelUtility): fonts, sizes and backgrounds of the page
// display, or the defaults of the book and the skin. The choice goes to the user
// database's Setting row through "تائيد" and comes back through "انصراف".
class TPanelUtility : public QWidget
{
    Q_OBJECT
public:
    // `fonts` is the page display's: applying changes it and emits fontsApplied.
    TPanelUtility(const db::Database &user, const FontTable &fontTable, PageFonts &fonts,
                  PreferenceDefaults defaults, QWidget *parent = nullptr);

    ReadingPreferences &preferences() { return m_preferences; }
    // The skin changed: new default backgrounds.
    void setDefaults(const PreferenceDefaults &defaults) { m_preferences.setDefaults(defaults); }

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
    QComboBox *cboDscFont = nullptr, *cboDscTitleFont = nullptr, *cboSubDscFont = nullptr;
    TColorBox *cboDscColor = nullptr, *cboSubDscColor = nullptr;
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
    const db::Database &m_user;
    PageFonts &m_fonts;
    ReadingPreferences m_preferences;
};

} // namespace vd::reader
