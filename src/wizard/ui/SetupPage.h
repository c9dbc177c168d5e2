#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace vd::setup {

// The frame every wizard window shares: a separate window titled with FormCaption,
// centred on the desktop, without system menu or close box, laid out right to left, the
// page's picture on the right, the page's own controls beside it and a row of buttons
// below. A missing picture leaves an empty picture area.
class SetupPage : public QWidget
{
    Q_OBJECT
public:
    explicit SetupPage(QWidget *parent = nullptr);

    // Loads the picture file; an empty or unreadable file leaves the area empty.
    void setPicture(const QString &file);
    // Centres the window on the screen it is on.
    void centerOnScreen();
    // Shows the page centred.
    void showPage();

    QLabel *picture() const { return m_picture; }
    // The line between the page and its buttons.
    QFrame *separator() const { return m_separator; }

    // Shows `text` in a memo aligned as it runs: right-aligned when it is written right to
    // left (the memo of the page's right-to-left frame would otherwise start it at the left).
    static void setMemoText(QPlainTextEdit *memo, const QString &text);

Q_SIGNALS:
    // The user asked the window manager to close the page (there is no close box, but a
    // keyboard shortcut may still do it); the page stays open unless the owner acts.
    void closeRequested();

protected:
    QVBoxLayout *content() const { return m_content; }
    QHBoxLayout *buttons() const { return m_buttons; }
    QPushButton *addButton(const QString &objectName);
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_picture;
    QFrame *m_separator;
    QVBoxLayout *m_content;
    QHBoxLayout *m_buttons;
};

} // namespace vd::setup
