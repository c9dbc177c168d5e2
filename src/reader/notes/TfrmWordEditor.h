#pragma once

#include "reader/notes/NoteEditorFind.h"

#include <QDialog>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;

namespace vd::reader {

// The note editor: plain text in one font, with the font, size and style of the whole
// text, clipboard buttons, save as text and a line-by-line find. It never touches the
// database; callers put the text in, show it modally and read the text after OK.
class TfrmWordEditor : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWordEditor(QWidget *parent = nullptr);

    QPlainTextEdit *memo() const { return editor; }
    // Puts `text` in the memo and shows the window modally; true (and the memo's text in
    // `text`) after OK.
    bool edit(QString &text);

    // Where "Save as..." writes; replaced by tests. Returns an empty path on cancel.
    void setChooseSaveFile(std::function<QString()> choose)
    {
        m_chooseSaveFile = std::move(choose);
    }

    // --- handlers ------------------------------------------------------------------
    void FontComboChange();
    void SizeComboChange();
    void ItalicbuttonClick();
    void BoldButtonClick();
    void UnderButtonClick();
    void cmdSaveClick();
    void cmdOkClick() { accept(); }
    void cmdCancelClick() { reject(); }
    void FindClick();
    // Runs the find with the dialog's text; true when something was selected.
    bool FindDialog1Find();
    void FindDialog1Close();

    QComboBox *fontCombo() const { return FontCombo; }
    QComboBox *sizeCombo() const { return SizeCombo; }
    QLineEdit *findText() const { return m_findText; }
    QDialog *findDialog() const { return FindDialog1; }
    QToolButton *pasteButton() const { return pastebutton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tick's hint with the key that keeps the note, whatever text the language gives it.
    void nameKeepKey();
    QToolButton *toolButton(QToolBar *bar, const char *name, const QString &hint,
                            const QString &text);
    void applyFont(const QFont &font);

    QPlainTextEdit *editor = nullptr;
    QToolButton *cmdSave = nullptr, *undobutton = nullptr, *cutbutton = nullptr,
                *copybutton = nullptr, *pastebutton = nullptr, *deletebutton = nullptr,
                *findbutton = nullptr, *cmdOk = nullptr, *cmdCancel = nullptr,
                *Italicbutton = nullptr, *BoldButton = nullptr, *UnderButton = nullptr;
    QAction *cmdCancelAction = nullptr;
    QAction *m_keep = nullptr;
    QComboBox *FontCombo = nullptr, *SizeCombo = nullptr;
    QDialog *FindDialog1 = nullptr;
    QLineEdit *m_findText = nullptr;
    NoteEditorFind m_find;
    std::function<QString()> m_chooseSaveFile;
};

} // namespace vd::reader
