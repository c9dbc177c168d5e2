#include "platform/ui/MessageBox.h"

#include <QByteArray>
#include <cstdio>

namespace vd::ui {

namespace {
MessageObserver &observer()
{
    static MessageObserver instance;
    return instance;
}
} // namespace

void setMessageObserver(MessageObserver o)
{
    observer() = std::move(o);
}

bool messagesToStderr()
{
    return qgetenv("VELLADEX_MESSAGES") == "stderr";
}

QMessageBox::StandardButton showMessage(QWidget *parent, QMessageBox::Icon icon,
                                        const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton,
                                        Qt::LayoutDirection direction)
{
    if (observer())
        observer()(icon, title, text);
    if (messagesToStderr()) {
        QString line = title + QStringLiteral(": ") + text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
        std::fflush(stderr);
        return defaultButton;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    box.setLayoutDirection(direction);
    const int answer = box.exec();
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
    auto *box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("NoticeBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setLayoutDirection(direction);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void showError(QWidget *parent, const QString &text)
{
    showMessage(parent, QMessageBox::Warning, QStringLiteral("خطا"), text);
}

} // namespace vd::ui
