#include "VdTestCore.h"
#include "platform/db/DatabaseFile.h"

#include <QCoreApplication>
#include <QPasswordDigestor>

using namespace vd::db;

namespace {

QByteArray qtPbkdf2(const QString &password, const QByteArray &salt, int iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, quint64(length));
}

} // namespace

class TestPassword : public QObject
{
    Q_OBJECT

private slots:
    // Hashes written before (by Qt's PBKDF2) and by other tools still verify: the same
    // derivation for short, long (longer than a digest block) and non-ASCII passwords, one
    // or many iterations, a key of one or of several digests.
    void verifiesWhatPbkdf2Derives_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<int>("iterations");
        QTest::addColumn<int>("length");
        const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        QTest::newRow("empty") << QString() << salt << 1 << 32;
        QTest::newRow("ascii") << QStringLiteral("secret") << salt << 20000 << 32;
        QTest::newRow("persian") << QStringLiteral("رمز کتابخانه") << salt << 3 << 32;
        QTest::newRow("longer than a block") << QString(100, QLatin1Char('k')) << salt << 2 << 32;
        QTest::newRow("two digests") << QStringLiteral("secret") << salt << 5 << 64;
        QTest::newRow("part of a digest") << QStringLiteral("secret") << salt << 5 << 20;
        QTest::newRow("no salt") << QStringLiteral("secret") << QByteArray() << 2 << 32;
    }
    void verifiesWhatPbkdf2Derives()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, salt);
        QFETCH(int, iterations);
        QFETCH(int, length);
        const PasswordHash stored{salt, iterations, qtPbkdf2(password, salt, iterations, length)};
        QVERIFY(verifyPassword(password, stored));
        QVERIFY(!verifyPassword(password + QLatin1Char('x'), stored));
        if (length == 32)
            QCOMPARE(hashPassword(password, salt, iterations).hash, stored.hash);
    }

    void knownAnswer()
    {
        // RFC 7914, section 11: PBKDF2-HMAC-SHA256 ("passwd", "salt", 1 iteration, 64 bytes).
        const PasswordHash stored{
            QByteArrayLiteral("salt"), 1,
            QByteArray::fromHex(
                "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783")};
        QVERIFY(verifyPassword(QStringLiteral("passwd"), stored));
    }

    // What a library stores is outside input: a row that would keep the start-up busy for
    // minutes is refused, even when it holds the right hash.
    void refusesRowsBeyondTheLimits()
    {
        const QString password = QStringLiteral("secret");
        const QByteArray salt("salt");
        const int tooMany = kMaxPasswordIterations + 1;
        QVERIFY(!verifyPassword(password, hashPassword(password, salt, tooMany)));
        QVERIFY(verifyPassword(password, hashPassword(password, salt, kMaxPasswordIterations)));
        const PasswordHash tooLong{salt, 1, qtPbkdf2(password, salt, 1, 96)};
        QVERIFY(!verifyPassword(password, tooLong));
        QVERIFY(!verifyPassword(password, PasswordHash{salt, 0, qtPbkdf2(password, salt, 1, 32)}));
        QVERIFY(!verifyPassword(password, PasswordHash{salt, 1, QByteArray()}));
    }
};

VD_TEST_GUILESS_MAIN(TestPassword)
#include "tst_password.moc"
