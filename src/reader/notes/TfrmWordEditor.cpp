/*
 * Provides a modal plain-text editor for one note, with a tool bar for clipboard, font, search and
 * saving to a file. The caller passes its text to edit(), which fills the editor, runs the dialog
 * and writes the text back only if the user accepted. Font controls share one path: each handler
 * copies the editor's font, changes one property and passes it to applyFont, so the editor itself
 * holds the current font. Searching runs from a second, modeless dialog whose progress is kept in
 * m_find until that dialog closes.
 */
#include "reader/notes/TfrmWordEditor.h"

#include "platform/files/OutputFile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PersianFonts.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextOption>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd::reader {

TfrmWordEditor::TfrmWordEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWordEditor"));
    setWindowTitle(QStringLiteral("يادداشت برداري"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setSizeGripEnabled(true);
    resize(520, 360);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    layout->addWidget(bar);

    editor = new QPlainTextEdit(this);
    editor->setObjectName(QStringLiteral("editor"));
    editor->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars, as the memo had
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(editor, 1);
    // The memo reads right to left, whatever the first letter of a line is, and its lines
    // lie against the right edge, as a Persian page's do.
    QTextOption option = editor->document()->defaultTextOption();
    // The option is a copy, so nothing changes until it is set back on the document below.
    option.setTextDirection(Qt::RightToLeft);
    // Without the absolute flag, right alignment would be mirrored to the left edge in a
    // right-to-left layout.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    editor->document()->setDefaultTextOption(option);

    cmdSave = toolButton(bar, "cmdSave", QStringLiteral("Save as..."), QStringLiteral("💾"));
    // No installed face has the diskette glyph: the style's own picture of saving.
    cmdSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    // Hides the text glyph, which the other buttons show as their face.
    cmdSave->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->addSeparator();
    undobutton = toolButton(bar, "undobutton", QStringLiteral("Undo"), QStringLiteral("↶"));
    cutbutton = toolButton(bar, "cutbutton", QStringLiteral("Cut"), QStringLiteral("✂"));
    copybutton = toolButton(bar, "copybutton", QStringLiteral("Copy"), QStringLiteral("⎘"));
    pastebutton = toolButton(bar, "pastebutton", QStringLiteral("Paste"), QStringLiteral("📋"));
    deletebutton = toolButton(bar, "deletebutton", QStringLiteral("Delete"), QStringLiteral("⌫"));
    findbutton = toolButton(bar, "findbutton", QStringLiteral("Find"), QStringLiteral("🔍"));
    bar->addSeparator();
    FontCombo = new QComboBox(bar);
    FontCombo->setObjectName(QStringLiteral("FontCombo"));
    FontCombo->setToolTip(QStringLiteral("Font"));
    FontCombo->setEditable(true);
    FontCombo->setMinimumContentsLength(14);
    bar->addWidget(FontCombo);
    SizeCombo = new QComboBox(bar);
    SizeCombo->setObjectName(QStringLiteral("SizeCombo"));
    SizeCombo->setToolTip(QStringLiteral("Size"));
    // Sizes outside the list can be typed; SizeComboChange checks them.
    SizeCombo->setEditable(true);
    SizeCombo->addItems(noteEditorSizes());
    bar->addWidget(SizeCombo);
    Italicbutton = toolButton(bar, "Italicbutton", QStringLiteral("Italic"), QStringLiteral("I"));
    BoldButton = toolButton(bar, "BoldButton", QStringLiteral("Bold"), QStringLiteral("B"));
    UnderButton = toolButton(bar, "UnderButton", QStringLiteral("UnderLine"), QStringLiteral("U"));
    for (QToolButton *b : {Italicbutton, BoldButton, UnderButton})
        b->setCheckable(true);
    bar->addSeparator();
    cmdOk = toolButton(bar, "cmdOk", QStringLiteral("تائيد نهايي"), QStringLiteral("✔"));
    cmdCancel = toolButton(bar, "cmdCancel", QStringLiteral("انصراف از يادداشت برداري"),
                           QStringLiteral("✘"));
    // The cancel button is hidden; a tool bar hides a widget through its action.
    for (QAction *a : bar->actions())
        if (bar->widgetForAction(a) == cmdCancel)
            cmdCancelAction = a;
    // Hidden through its action, the button still exists and keeps its click connection.
    if (cmdCancelAction)
        cmdCancelAction->setVisible(false);
    // Turned on by the first cut or copy made with this window's buttons. Pasting with the
    // keyboard is handled by the editor itself and does not depend on it.
    pastebutton->setEnabled(false);

    // The system's font families stand for the registry's list of installed fonts.
    FontCombo->addItems(QFontDatabase::families());
    // Tahoma, the memo's face, is rarely installed outside Windows: a face that has the
    // Persian letters stands in for it (applyFont).
    QFont font = editor->font();
    font.setFamily(QStringLiteral("Tahoma"));
    // Applied before the lists are connected. The lists are connected to signals of the user's
    // choice, so setting their text here would not call the handlers either way.
    applyFont(font);
    FontCombo->setCurrentText(QStringLiteral("Tahoma"));
    SizeCombo->setCurrentText(QString::number(editor->font().pointSize()));

    connect(FontCombo, &QComboBox::textActivated, this, &TfrmWordEditor::FontComboChange);
    connect(SizeCombo, &QComboBox::textActivated, this, &TfrmWordEditor::SizeComboChange);
    connect(Italicbutton, &QToolButton::clicked, this, &TfrmWordEditor::ItalicbuttonClick);
    connect(BoldButton, &QToolButton::clicked, this, &TfrmWordEditor::BoldButtonClick);
    connect(UnderButton, &QToolButton::clicked, this, &TfrmWordEditor::UnderButtonClick);
    connect(cmdSave, &QToolButton::clicked, this, &TfrmWordEditor::cmdSaveClick);
    connect(cmdOk, &QToolButton::clicked, this, &TfrmWordEditor::cmdOkClick);
    // The note is kept from the keyboard too, and the tick's hint names the key.
    m_keep = new QAction(this);
    m_keep->setObjectName(QStringLiteral("actKeepNote"));
    // The first key is the one shortcut() returns, and so the one the hint names. Return and Enter
    // are separate keys in Qt, the second being on the keypad, hence both.
    m_keep->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_S),
                          QKeySequence(Qt::CTRL | Qt::Key_Return),
                          QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    // Lets the keys work while the focus is in the text or in one of the lists.
    m_keep->setShortcutContext(Qt::WindowShortcut);
    connect(m_keep, &QAction::triggered, this, &TfrmWordEditor::cmdOkClick);
    // An action's shortcut works only once the action belongs to a widget.
    addAction(m_keep);
    nameKeepKey();
    // Installed after the hint has been completed, and after m_keep exists, because the filter
    // uses it.
    cmdOk->installEventFilter(this);
    connect(cmdCancel, &QToolButton::clicked, this, &TfrmWordEditor::cmdCancelClick);
    connect(undobutton, &QToolButton::clicked, editor, &QPlainTextEdit::undo);
    connect(cutbutton, &QToolButton::clicked, this, [this] {
        editor->cut();
        pastebutton->setEnabled(true);
    });
    connect(copybutton, &QToolButton::clicked, this, [this] {
        editor->copy();
        pastebutton->setEnabled(true);
    });
    connect(pastebutton, &QToolButton::clicked, editor, &QPlainTextEdit::paste);
    // The cursor is a copy, but edits made through it reach the document. Unlike a cut, this
    // leaves the clipboard alone.
    connect(deletebutton, &QToolButton::clicked, this,
            [this] { editor->textCursor().removeSelectedText(); });
    connect(findbutton, &QToolButton::clicked, this, &TfrmWordEditor::FindClick);

    // The find dialog: one text, "Find Next", always down.
    FindDialog1 = new QDialog(this);
    FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
    FindDialog1->setWindowTitle(QStringLiteral("Find"));
    FindDialog1->setLayoutDirection(Qt::LeftToRight);
    auto *findLayout = new QHBoxLayout(FindDialog1);
    m_findText = new QLineEdit(FindDialog1);
    m_findText->setObjectName(QStringLiteral("FindText"));
    auto *findNext = new QPushButton(QStringLiteral("Find Next"), FindDialog1);
    findNext->setObjectName(QStringLiteral("FindNext"));
    // Pressing Enter in the search field then starts the search.
    findNext->setDefault(true);
    findLayout->addWidget(m_findText, 1);
    findLayout->addWidget(findNext);
    connect(findNext, &QPushButton::clicked, this, [this] { FindDialog1Find(); });
    // The finished signal comes however the dialog is closed, so the search state is always reset.
    connect(FindDialog1, &QDialog::finished, this, [this] { FindDialog1Close(); });

    // Centred on the part of the screen left free by task bars and docks.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmWordEditor::nameKeepKey()
{
    // The key reads left to right inside the right-to-left hint.
    const QString key =
        QChar(0x2066) + m_keep->shortcut().toString(QKeySequence::NativeText) + QChar(0x2069);
    const QString hint = cmdOk->toolTip();
    // This test also ends the recursion: setToolTip sends another change event, the filter calls
    // this method again, and it then finds the key present. A hint "Keep" becomes "Keep (Ctrl+S)",
    // while a blank hint becomes the key alone.
    if (!hint.contains(key))
        cmdOk->setToolTip(hint.trimmed().isEmpty() ? key
                                                   : QStringLiteral("%1 (%2)").arg(hint, key));
}

bool TfrmWordEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The interface language gives the tick its own hint: the key goes back into it.
    if (watched == cmdOk && event->type() == QEvent::ToolTipChange)
        nameKeepKey();
    // The event is passed on, not consumed, so the button still handles its own change.
    return QDialog::eventFilter(watched, event);
}

// Makes a button owned by the bar and appends it, so the order of the calls is the order on the
// bar. The name is read as Latin-1, and the text is the glyph drawn on the button.
QToolButton *TfrmWordEditor::toolButton(QToolBar *bar, const char *name, const QString &hint,
                                        const QString &text)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setText(text);
    bar->addWidget(b);
    return b;
}

// On any outcome but acceptance the caller's text stays untouched.
bool TfrmWordEditor::edit(QString &text)
{
    // Also clears the undo history, so Undo cannot bring back the text of a note edited earlier in
    // the same window.
    editor->setPlainText(text);
    editor->moveCursor(QTextCursor::End);
    editor->setFocus();
    if (exec() != QDialog::Accepted)
        return false;
    text = editor->toPlainText();
    return true;
}

void TfrmWordEditor::applyFont(const QFont &font)
{
    // One font for the whole text: the memo's font, not a character format.
    const QFont shown = ui::withPersianFallback(font);
    // The handlers take this font as their starting point, which is how bold survives a change of
    // size.
    editor->setFont(shown);
    editor->document()->setDefaultFont(shown);
}

void TfrmWordEditor::FontComboChange()
{
    QFont font = editor->font();
    // The list is editable, so the entry may be typed text and not one of the installed families.
    font.setFamily(fontNameOfEntry(FontCombo->currentText()));
    applyFont(font);
}

void TfrmWordEditor::SizeComboChange()
{
    const QString text = SizeCombo->currentText();
    bool ok = false;
    // The whole text must be a number: " 14 " passes after trimming, while "12.5" and "12pt" fail.
    const int size = text.trimmed().toInt(&ok);
    // Accepts 1 to 999. Anything else leaves the font as it was, and the message quotes the text
    // as typed.
    if (!ok || size < 1 || size > 999) {
        ui::showError(this, QStringLiteral("'%1' is not a valid integer value").arg(text));
        return;
    }
    QFont font = editor->font();
    font.setPointSize(size);
    applyFont(font);
}

void TfrmWordEditor::ItalicbuttonClick()
{
    QFont font = editor->font();
    // Copies the button's new state instead of flipping the font's, so the two cannot drift apart.
    // Bold and underline work the same way.
    font.setItalic(Italicbutton->isChecked());
    applyFont(font);
}

void TfrmWordEditor::BoldButtonClick()
{
    QFont font = editor->font();
    font.setBold(BoldButton->isChecked());
    applyFont(font);
}

void TfrmWordEditor::UnderButtonClick()
{
    QFont font = editor->font();
    font.setUnderline(UnderButton->isChecked());
    applyFont(font);
}

void TfrmWordEditor::cmdSaveClick()
{
    QString path;
    if (m_chooseSaveFile) {
        // A supplied chooser replaces the dialog, and an empty path from it counts as a cancel.
        path = m_chooseSaveFile();
    } else {
        QFileDialog dialog(this);
        dialog.setObjectName(QStringLiteral("SaveDialog1"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets this one.
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.setNameFilter(QStringLiteral("Text Files (*.txt *.doc)"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return;
    files::OutputFile file(path);
    // The file holds UTF-8 plain text whichever extension is chosen; font and size are not saved.
    QByteArray bytes = editor->toPlainText().toUtf8();
    // Ends the last line: "abc" is written as 4 bytes. An empty note stays an empty file.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += '\n';
    // The order matters: the first step that fails stops the rest, so the file is committed only
    // after every byte was written. A short write counts as a failure too.
    if (!file.open() || file.device()->write(bytes) != bytes.size() || !file.commit())
        ui::showError(this, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

void TfrmWordEditor::FindClick()
{
    // Shown without blocking, so the text can be edited between two searches.
    FindDialog1->show();
    // Brings the dialog to the front when it was already open behind another window.
    FindDialog1->raise();
    m_findText->setFocus();
}

bool TfrmWordEditor::FindDialog1Find()
{
    const QString text = m_findText->text();
    // Collected again at each search, so edits made since the last one are taken into account.
    // With wrapping by blocks, each line of the note is one entry.
    QStringList lines;
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    const std::optional<NoteEditorFind::Match> match = m_find.find(lines, text);
    if (!match) {
        // The search text stays in its field, ready to be changed.
        ui::showMessage(this, QMessageBox::Information, QString(), cannotFindMessage(text),
                        QMessageBox::Ok, QMessageBox::Ok, Qt::LeftToRight);
        return false;
    }
    editor->setFocus();
    QTextCursor cursor(editor->document());
    cursor.setPosition(match->start);
    // The match counts as positions in the document, where each line break takes one. In a note of
    // "ab" and "cd", the second line starts at 3, so a match of length 2 selects 3 to 5.
    cursor.setPosition(match->start + match->length, QTextCursor::KeepAnchor);
    // The cursor built above is a separate one; the selection becomes visible only when it is
    // given to the editor.
    editor->setTextCursor(cursor);
    return true;
}

void TfrmWordEditor::FindDialog1Close()
{
    // Drops what m_find kept between presses of "Find Next", so nothing carries over to the next
    // time the dialog is opened.
    m_find.reset();
}

} // namespace vd::reader
