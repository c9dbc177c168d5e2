#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

namespace vd::ui {

// Every message box of the four programs goes through here. When the environment
// variable VELLADEX_MESSAGES is "stderr", a box prints "title: text" as one line on
// standard error and returns its default answer at once, so runs without anyone at the
// screen (tests, CI) never block; otherwise the box is modal as usual.
bool messagesToStderr();

QMessageBox::StandardButton showMessage(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::Ok,
                                        Qt::LayoutDirection direction = Qt::RightToLeft);

// Tests watch the boxes a program shows: the observer sees every box before it is shown
// (or printed). Pass an empty function to stop watching.
using MessageObserver =
    std::function<void(QMessageBox::Icon icon, const QString &title, const QString &text)>;
void setMessageObserver(MessageObserver observer);

// A box that tells something and does not wait for an answer (not modal; it closes
// itself when dismissed). Observed and printed like the others.
void showNotice(QWidget *parent, const QString &title, const QString &text,
                Qt::LayoutDirection direction = Qt::RightToLeft);

// Tests answer the boxes a program shows: with an answerer set, no box is shown (nor
// printed) and its answer is the answerer's, after the observer has seen the box. Pass an
// empty function to let the boxes show again.
using MessageAnswerer = std::function<QMessageBox::StandardButton(
    QMessageBox::Icon icon, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons)>;
void setMessageAnswerer(MessageAnswerer answerer);

// The reader's error box: a warning titled "خطا".
void showError(QWidget *parent, const QString &text);

// Asks whether `address` may leave the program for the desktop's browser or mail program,
// as browsers ask before they hand an address to another program. The box shows the whole
// address as plain text (wrapped anywhere, selectable, never shortened), left to right;
// "No" is the default, and the answer without anyone at the screen. Observers see the
// question with the address on its last line.
bool confirmOpenAddress(QWidget *parent, const QString &address);

} // namespace vd::ui
