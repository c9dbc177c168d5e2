/*
 * Shows the programs' questions, warnings and notices, or replaces them when nobody is at the
 * screen. showMessage and confirmOpenAddress go through the same steps in the same order: the
 * observer is told, an answerer may answer, then the stderr mode may print and answer, and only
 * after that is a modal box built. showNotice returns nothing and leaves its box open behind it.
 * The observer and the answerer are single objects for the whole process, so a setter affects
 * every later call.
 */
#include "platform/ui/MessageBox.h"

#include <QByteArray>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

namespace vd::ui {

namespace {
// Built on first use and empty until a setter fills it; an empty function tests as false, which is
// how callers skip it.
MessageObserver &observer()
{
    static MessageObserver instance;
    return instance;
}
MessageAnswerer &answerer()
{
    static MessageAnswerer instance;
    return instance;
}

void printMessage(const QString &title, const QString &text)
{
    QString line = title + QStringLiteral(": ") + text;
    // Keeps one message on one line: title "A" and text "b\nc" print as "A: b c".
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

void setMessageObserver(MessageObserver o)
{
    observer() = std::move(o);
}

void setMessageAnswerer(MessageAnswerer a)
{
    answerer() = std::move(a);
}

bool messagesToStderr()
{
    // Read anew at each call, so a change of the environment counts from the next box on. The
    // match is exact; an unset variable gives empty bytes and so false.
    return qgetenv("VELLADEX_MESSAGES") == "stderr";
}

QMessageBox::StandardButton showMessage(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton,
                                        Qt::LayoutDirection direction)
{
    // Comes first, so the observer also sees boxes that are answered or printed below.
    if (observer())
        observer()(icon, title, text);
    if (answerer())
        return answerer()(icon, title, text, buttons);
    if (messagesToStderr()) {
        printMessage(title, text);
        return defaultButton;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setLayoutDirection(direction);
    const int answer = box.exec();
    // The box holds standard buttons only, so exec() returns one of their values and the cast
    // holds.
    return static_cast<QMessageBox::StandardButton>(answer);
}

void showNotice(QWidget *parent, const QString &title, const QString &text,
                Qt::LayoutDirection direction)
{
    if (observer())
        observer()(QMessageBox::Information, title, text);
    if (messagesToStderr()) {
        QString line = title + QStringLiteral(": ") + text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
        std::fflush(stderr);
        return;
    }
    // On the heap, because the box outlives this call; WA_DeleteOnClose frees it when the user
    // dismisses it, and the parent does if it goes first.
    auto *box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("NoticeBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setLayoutDirection(direction);
    // Must come before show(): a change of modality has no effect on a window already visible.
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void showError(QWidget *parent, const QString &text)
{
    showMessage(parent, QMessageBox::Warning, QStringLiteral("خطا"), text);
}

bool confirmOpenAddress(QWidget *parent, const QString &address)
{
    const QString title = QStringLiteral("باز کردن نشانی");
    const QString question = QStringLiteral(
        "صفحه می‌خواهد این نشانی را به برنامهٔ دیگری بدهد. باز شود؟");
    const QString text = question + QLatin1Char('\n') + address;
    const QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (observer())
        observer()(QMessageBox::Question, title, text);
    // Only Yes lets the address out; whatever else the answerer returns counts as a refusal.
    if (answerer())
        return answerer()(QMessageBox::Question, title, text, buttons) == QMessageBox::Yes;
    if (messagesToStderr()) {
        printMessage(title, text);
        return false;
    }

    // A message box would take an address for rich text or shorten a long one: the
    // address stands in a read-only text field of its own, whole.
    QDialog box(parent);
    box.setWindowTitle(title);
    box.setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(&box);
    // Has no parent until addLayout() below hands it to the outer layout.
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(&box);
    const int extent = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    icon->setPixmap(
        box.style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &box).pixmap(extent));
    auto *label = new QLabel(question, &box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(label, 1);
    layout->addLayout(top);
    auto *field = new QPlainTextEdit(address, &box);
    field->setObjectName(QStringLiteral("address"));
    field->setReadOnly(true);
    // Overrides the direction inherited from the box, which would otherwise lay out the address
    // from the right.
    field->setLayoutDirection(Qt::LeftToRight);
    // An address seldom has spaces to break at, so lines may break between any two characters.
    field->setWordWrapMode(QTextOption::WrapAnywhere);
    // Set after setReadOnly(), which puts in interaction flags of its own.
    field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    const QFontMetrics metrics(field->font());
    field->setMinimumWidth(metrics.averageCharWidth() * 60);
    // Four lines, the frame above and below, and 8 pixels to spare: a line spacing of 16 and a
    // frame of 1 give 64 + 2 + 8 = 74. Longer addresses scroll.
    field->setFixedHeight(metrics.lineSpacing() * 4 + 2 * field->frameWidth() + 8);
    layout->addWidget(field);
    auto *answers = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &box);
    QPushButton *no = answers->button(QDialogButtonBox::No);
    // As the default, No takes Return; with the focus as well, it takes Space, so a stray key
    // refuses.
    no->setDefault(true);
    no->setFocus();
    QObject::connect(answers, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(answers, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    layout->addWidget(answers);
    // Escape and the window's close button reject the dialog, so they count as No.
    return box.exec() == QDialog::Accepted;
}

} // namespace vd::ui
