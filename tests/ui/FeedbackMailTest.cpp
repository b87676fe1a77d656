/*
 * Sends feedback mails through a real curl transfer to a local mail peer and checks what the user
 * sees and what arrives. The fixture joins SendEmailManager to a toast, a session that holds the
 * log path and a notification centre. A test points the mail settings at a port, calls send, which
 * runs the event loop until the toast has a text, and then reads the toast, the close counter and
 * the peer's JSON files. Success means the success toast and one close notification; a failure
 * shows the error toast and sends no notification.
 */
#include "ui/SendEmailManager.h"

#include "base/session/RVUserInfoData.h"
#include "base/storage/ServiceSettings.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "platform/linux/CurlMailTransfer.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestTls.h"
#include "tests/ui/SmtpPeer.h"
#include "ui/RVToastManager.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace
{

using testsupport::Mailbox;
using testsupport::Password;
using testsupport::SmtpPeer;

class FeedbackMail : public ::testing::Test
{
protected:
    FeedbackMail()
    {
        m_logPath = testsupport::makeTemporaryFolder(QStringLiteral("feedback-log")) + QStringLiteral("/DESKLOOM.log");
        QFile log(m_logPath);
        // If the file can't be opened there is no log to attach, and the test that expects two
        // parts fails on the count.
        if (log.open(QIODevice::WriteOnly))
            log.write(m_logText);
        // The manager is given this session, so a test can still move the log path after
        // construction, as the LogMissing case does.
        m_session.setLogFilepath(m_logPath);
        // GoogleTest builds a new fixture for each test, so the counter starts at 0 every time and
        // a count of 1 means exactly one notification.
        NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(NotificationName::SendEmailClose),
            &m_observerContext, [this](const QVariant &) { ++m_closeNotifications; });
    }

    // The mail settings, pointed at the peer, trusting the test authority unless told not to.
    std::unique_ptr<testsupport::ScopedSettings> pointAt(
        quint16 port, const QString &password = QString::fromLatin1(Password), bool trustTestAuthority = true)
    {
        // The time-out of 2000 ms must stay well below the 10000 ms that send waits, or a silent
        // peer would fail the wait before the error toast could appear.
        QMap<QString, QString> values { { QStringLiteral("mail/host"), QStringLiteral("127.0.0.1") },
            { QStringLiteral("mail/port"), QString::number(port) },
            { QStringLiteral("mail/mailbox"), QString::fromLatin1(Mailbox) },
            { QStringLiteral("mail/password"), password },
            { QStringLiteral("mail/timeoutMs"), QStringLiteral("2000") } };
        // The peer's certificate comes from the test authority, so leaving this entry out is what
        // makes the UntrustedCertificate case fail.
        if (trustTestAuthority)
            values.insert(QStringLiteral("tls/extraCaCertificates"), testsupport::testTlsMaterial().caCertificatePath);
        // The caller keeps the returned object in a local until the test ends, so the settings
        // cover the whole sending.
        return std::make_unique<testsupport::ScopedSettings>(values);
    }

    // Sends the form and returns once the toast shows a result, good or bad; the caller decides
    // which text is right.
    void send(const QString &phone, const QString &content, const QString &contact, bool withLog)
    {
        // The wait below ends on any text, so one left from before would end it at once, ahead of
        // the result.
        m_toast.textBtn()->clear();
        m_manager.sendEmail(phone, content, contact, withLog);
        EXPECT_TRUE(testsupport::processEventsUntil([this] { return !toastText().isEmpty(); }, 10000));
    }

    QString toastText() const { return m_toast.textBtn()->text(); }

    // The peer's JSON carries each body as base64. A part without "data" gives an empty array,
    // which then fails the comparison in the test.
    static QByteArray partData(const QJsonObject &part)
    {
        return QByteArray::fromBase64(part[u"data"].toString().toLatin1());
    }

    // Non-ASCII letters, an empty line and an angle bracket make a change of encoding, line ends
    // or escaping in the attachment visible.
    const QByteArray m_logText = "macOS 日志\n\nline one\nline two <b>\n";
    QString m_logPath;
    RVUserInfoData m_session;
    RVToastManager m_toast;
    QObject m_observerContext;
    int m_closeNotifications = 0;
    platform::CurlMailTransfer m_transfer;
    // Members are built in the order of declaration and destroyed in reverse. The manager is
    // handed the session, toast and transfer, so it must stay below them.
    SendEmailManager m_manager { { ServiceSettings::shared(), m_session, m_toast, NotificationCenter::defaultCenter(),
        m_transfer } };
};

TEST_F(FeedbackMail, MailsTheFormEscapedWithTheLogAttached)
{
    SmtpPeer peer;
    // The port stays 0 when the peer did not report one, and then nothing after this line could
    // work.
    ASSERT_NE(peer.port(), 0);
    const auto settings = pointAt(peer.port());

    send(
        QStringLiteral("13800000000"), QStringLiteral("the <script>x</script> & more"), QStringLiteral("王小明"), true);

    EXPECT_EQ(toastText(), QStringLiteral("Successfully sent email"));
    EXPECT_EQ(m_closeNotifications, 1);
    // The exact list also rules out a second mail; the name is needed for the read on the next
    // line.
    ASSERT_EQ(peer.mails(), QStringList { QStringLiteral("1.json") });
    const QJsonObject mail = peer.mail(QStringLiteral("1.json"));
    EXPECT_TRUE(mail[u"authenticated"].toBool());
    EXPECT_EQ(mail[u"subject"].toString(), QStringLiteral("问题反馈"));
    EXPECT_EQ(mail[u"fromName"].toString(), QStringLiteral("tovu"));
    EXPECT_EQ(mail[u"fromAddress"].toString(), QString::fromLatin1(Mailbox));
    EXPECT_EQ(mail[u"mailFrom"].toString(), QString::fromLatin1(Mailbox));
    // The mailbox writes to itself: it is both the sender and the only recipient.
    EXPECT_EQ(mail[u"rcptTos"].toArray(), QJsonArray { QString::fromLatin1(Mailbox) });
    EXPECT_TRUE(mail[u"hasDate"].toBool());
    EXPECT_TRUE(mail[u"hasMessageId"].toBool());
    const QJsonArray parts = mail[u"parts"].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0][u"contentType"].toString(), QStringLiteral("text/html"));
    // The body has the contact first, then the phone, then the content, which is not the order of
    // send's arguments. Only the markup characters are replaced: "<script>" arrives as
    // "&lt;script&gt;" and "&" as "&amp;".
    EXPECT_EQ(QString::fromUtf8(partData(parts[0].toObject())),
        QStringLiteral("王小明\n13800000000\nthe &lt;script&gt;x&lt;/script&gt; &amp; more"));
    // The attachment has a fixed name, whatever the file is called on disk, here DESKLOOM.log.
    EXPECT_EQ(parts[1][u"fileName"].toString(), QStringLiteral("macosx.log"));
    EXPECT_EQ(partData(parts[1].toObject()), m_logText);
}

// Each case: whether the log is asked for, and where the session says it is.
struct AttachmentCase {
    const char *name;
    bool withLog;
    // When false, the session is pointed at a path where no file was written.
    bool logReadable;
};

// GoogleTest finds this function through the namespace of its argument, so it must stay beside the
// struct; failure messages then show the case name.
void PrintTo(const AttachmentCase &c, std::ostream *out)
{
    *out << c.name;
}

class FeedbackMailAttachment : public FeedbackMail, public ::testing::WithParamInterface<AttachmentCase>
{
};

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(FeedbackMail, FeedbackMailAttachment,
    ::testing::Values(AttachmentCase { "NotAsked", false, true }, AttachmentCase { "LogMissing", true, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(FeedbackMailAttachment, EmptyFieldsWithoutTheLogStillSendTwoLineFeeds)
{
    SmtpPeer peer;
    ASSERT_NE(peer.port(), 0);
    const auto settings = pointAt(peer.port());
    if (!GetParam().logReadable)
        m_session.setLogFilepath(m_logPath + QStringLiteral(".gone"));
    // Capturing starts before the sending, so that the message about the log can't be missed.
    testsupport::StdoutCapture log;

    send({}, {}, {}, GetParam().withLog);

    EXPECT_EQ(toastText(), QStringLiteral("Successfully sent email"));
    EXPECT_EQ(m_closeNotifications, 1);
    ASSERT_EQ(peer.mails().size(), 1);
    const QJsonArray parts = peer.mail(peer.mails().first())[u"parts"].toArray();
    ASSERT_EQ(parts.size(), 1);
    // Three empty fields joined by two line feeds leave just the line feeds.
    EXPECT_EQ(partData(parts[0].toObject()), QByteArray("\n\n"));
    // NotAsked must stay quiet and LogMissing must leave the message. In both cases the mail
    // itself still goes out with a single part.
    EXPECT_EQ(log.text().contains(QStringLiteral("without the log")), !GetParam().logReadable)
        << log.text().toStdString();
}

// Each case: what goes wrong between the client and its peer.
struct FailureCase {
    const char *name;
    // What the client logs in with. The peer is started with Password in every case, so another
    // value makes the login fail.
    const char *password;
    bool trustTestAuthority;
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class FeedbackMailFailure : public FeedbackMail, public ::testing::WithParamInterface<FailureCase>
{
};

INSTANTIATE_TEST_SUITE_P(FeedbackMail, FeedbackMailFailure,
    ::testing::Values(FailureCase { "WrongPassword", "WRONGPASSWORDXYZ", true },
        FailureCase { "UntrustedCertificate", Password, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_P(FeedbackMailFailure, EndsInTheErrorToastWithoutNotificationOrPasswordInTheLog)
{
    SmtpPeer peer;
    ASSERT_NE(peer.port(), 0);
    const auto settings = pointAt(peer.port(), QString::fromLatin1(GetParam().password), GetParam().trustTestAuthority);
    testsupport::StdoutCapture log;

    send(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), true);

    EXPECT_EQ(toastText(), QStringLiteral("Error sending email"));
    EXPECT_EQ(m_closeNotifications, 0);
    // Neither a refused login nor a broken TLS handshake may leave a mail behind.
    EXPECT_TRUE(peer.mails().isEmpty());
    EXPECT_TRUE(log.text().contains(QStringLiteral("Error sending email: "))) << log.text().toStdString();
    // Looks for the password used in this case: the wrong one in the first, the real one in the
    // second.
    EXPECT_FALSE(log.text().contains(QString::fromLatin1(GetParam().password)));
}

TEST_F(FeedbackMail, APeerThatNeverAnswersEndsInTheErrorToastByTheTimeOut)
{
    // The system completes connections to a listening socket even though nobody accepts them here.
    // The client connects, never gets a byte back, and only its 2000 ms limit ends the attempt.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const auto settings = pointAt(silent.serverPort());

    send(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), false);

    EXPECT_EQ(toastText(), QStringLiteral("Error sending email"));
    EXPECT_EQ(m_closeNotifications, 0);
}

TEST_F(FeedbackMail, ARefusedPortEndsInTheErrorToast)
{
    // Here the connection itself fails, before TLS or the login could start.
    const auto settings = pointAt(testsupport::HttpTestServer::closedPort());

    send(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), false);

    EXPECT_EQ(toastText(), QStringLiteral("Error sending email"));
    EXPECT_EQ(m_closeNotifications, 0);
}

} // namespace
