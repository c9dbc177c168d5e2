// The question before an address leaves the program: it shows the whole address as it is
// (no markup taken for rich text, nothing shortened), "No" is the answer of a plain Enter
// and of a run without anyone at the screen, and tests can answer it.

#include "VdTest.h"

#include "platform/ui/MessageBox.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Runs `look` on the next modal window once it is shown.
void onNextModal(std::function<void(QWidget *)> look)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            look(modal);
        }
    });
    timer->start();
}

} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT

    // An address with what a page could carry in it: markup, Persian words, a great length.
    const QString m_address = QStringLiteral("https://example.org/a?<b>bold</b>&q=") +
                              QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("کتاب "))) +
                              QString(400, QLatin1Char('x')) + QStringLiteral("&end=1");

private Q_SLOTS:
    void theWholeAddressIsShownAndNoIsTheDefault_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("Enter") << false;
        QTest::newRow("Yes") << true;
    }
    void theWholeAddressIsShownAndNoIsTheDefault()
    {
        QFETCH(bool, confirm);
        const QByteArray messages = qgetenv("VELLADEX_MESSAGES");
        qunsetenv("VELLADEX_MESSAGES"); // the box itself, as the user sees it
        auto restore = qScopeGuard([&] { qputenv("VELLADEX_MESSAGES", messages); });
        QString shown;
        bool noIsDefault = false;
        onNextModal([&](QWidget *box) {
            auto *field = box->findChild<QPlainTextEdit *>(QStringLiteral("address"));
            shown = field ? field->toPlainText() : QString();
            auto *buttons = box->findChild<QDialogButtonBox *>();
            QPushButton *no = buttons ? buttons->button(QDialogButtonBox::No) : nullptr;
            noIsDefault = no && no->isDefault();
            if (confirm)
                buttons->button(QDialogButtonBox::Yes)->click();
            else
                QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(vd::ui::confirmOpenAddress(nullptr, m_address), confirm);
        QCOMPARE(shown, m_address);
        QVERIFY(noIsDefault);
    }

    void withoutAnyoneAtTheScreenTheAnswerIsNo()
    {
        QStringList seen;
        vd::ui::setMessageObserver(
            [&](QMessageBox::Icon, const QString &, const QString &text) { seen << text; });
        auto restore = qScopeGuard([] { vd::ui::setMessageObserver({}); });
        QCOMPARE(qgetenv("VELLADEX_MESSAGES"), QByteArray("stderr"));
        QVERIFY(!vd::ui::confirmOpenAddress(nullptr, m_address));
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen.first().section(QLatin1Char('\n'), -1), m_address);
    }

    void testsAnswerTheQuestion()
    {
        QMessageBox::StandardButtons offered;
        vd::ui::setMessageAnswerer([&](QMessageBox::Icon, const QString &, const QString &,
                                       QMessageBox::StandardButtons buttons) {
            offered = buttons;
            return QMessageBox::Yes;
        });
        auto restore = qScopeGuard([] { vd::ui::setMessageAnswerer({}); });
        QVERIFY(vd::ui::confirmOpenAddress(nullptr, m_address));
        QCOMPARE(offered, QMessageBox::Yes | QMessageBox::No);
        // Every other box too.
        QCOMPARE(vd::ui::showMessage(nullptr, QMessageBox::Warning, QStringLiteral("t"),
                                     QStringLiteral("x"), QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Cancel),
                 QMessageBox::Yes);
    }
};

VD_TEST_MAIN(TestMessageBox)
#include "tst_message_box.moc"
