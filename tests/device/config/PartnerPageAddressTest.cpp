/*
 * Asks DeviceConfigManger::getUrl for the address that belongs to a partner key and checks the
 * query it appends. The fixture supplies each input: a mouse in the session, a fake hardware
 * address, a manual clock and random secrets in the settings. Signed addresses are taken apart by
 * splitSigned(), their data is decoded and their check value computed again with md5(). Further
 * tests take away one input at a time and expect the unchanged address and a log line. Settings
 * and hardware address are reached through shared services, so restore() has to set them again
 * after each such change.
 */
#include "base/session/RVUserInfoData.h"
#include "base/storage/AppPaths.h"
#include "base/storage/ServiceSettings.h"
#include "base/storage/UserDefaults.h"
#include "device/config/DeviceConfigManger.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeHardwareAddress.h"
#include "tests/device/config/OpensslEnc.h"
#include "tests/device/config/ScopedOpenSslCipher.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScopedSettings.h"
#include "tests/support/StdoutCapture.h"
#include "tests/support/TestEnvironment.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// Has no query of its own, so whatever follows it in a result was added by getUrl.
const QString Address = QStringLiteral("https://partner.invalid/page");
// 2024-03-05 09:07:41 UTC.
const QString TimeStamp = QStringLiteral("1709629661");
// The bytes 3c22fb0a1b2c that restore() gives the fake, in the upper-case form with colons that
// the queries carry.
const QString ComputerId = QStringLiteral("3C:22:FB:0A:1B:2C");

QString md5(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// A JSON Web Token's shape: three sections joined by dots, of the given total length.
QString randomToken(int length)
{
    // The last section takes the remainder of the division. For 217 the sections are 71, 71 and 73
    // long, which with two dots makes 217.
    const int section = (length - 2) / 3;
    return testsupport::randomSecret(section) + QLatin1Char('.') + testsupport::randomSecret(section) + QLatin1Char('.')
        + testsupport::randomSecret(length - 2 - 2 * section);
}

// The cast is unchecked: the installed service must be the fake one.
platform::FakeHardwareAddress &hardwareAddress()
{
    return static_cast<platform::FakeHardwareAddress &>(*platform::services().hardwareAddress);
}

// The parts of "<address><join>data=<data>&cc=<cc>".
struct SignedQuery {
    QString join;
    QString data;
    QString cc;
};

SignedQuery splitSigned(const QString &address)
{
    // The check value must be 32 lower-case hexadecimal digits at the very end, the form md5()
    // returns. Base64 text has no "&", so the data ends at the first one.
    static const QRegularExpression form(QStringLiteral("^(.*)data=([^&]*)&cc=([0-9a-f]{32})$"));
    const QRegularExpressionMatch match = form.match(address);
    // Empty parts report an address of another form; callers have to check data before using the
    // rest.
    if (!match.hasMatch() || !match.captured(1).startsWith(Address))
        return {};
    return { match.captured(1).mid(Address.size()), match.captured(2), match.captured(3) };
}

class PartnerPageAddress : public ::testing::Test
{
protected:
    // Declared first, so it is constructed before the other members and destroyed after them.
    ScopedOpenSslCipher m_cipher;
    // The constructor's body runs after all members are initialised, so restore() can already use
    // m_session and m_secrets.
    PartnerPageAddress() { restore(); }
    // The fake outlives the fixture, so a changed address would carry over into later tests.
    ~PartnerPageAddress() override { hardwareAddress() = platform::FakeHardwareAddress(); }

    // The connected mouse, the computer and every secret as the tests start.
    void restore()
    {
        // A new object each time, because one case clears the code of the mouse held by the
        // session.
        auto mouse = std::make_shared<RVMouseInfoItem>();
        mouse->deviceNum = 30;
        mouse->sn = QStringLiteral("SN0030");
        mouse->code = QStringLiteral("a1b2c3");
        m_session.setMouseInfoItem(mouse);
        hardwareAddress().address = QByteArray::fromHex("3c22fb0a1b2c");
        useSettings(m_secrets);
    }

    // Starts from the full set of secrets, so exactly one value differs and a failure can be put
    // down to it.
    void settingsWith(const char *name, const QString &value)
    {
        QMap<QString, QString> values = m_secrets;
        values.insert(QStringLiteral("partners/") + QLatin1String(name), value);
        useSettings(values);
    }
    // The name stays in the settings with an empty value; it is not removed.
    void settingsWithout(const char *name) { settingsWith(name, QString()); }

    void useSettings(const QMap<QString, QString> &values)
    {
        // The old object has to go before the new one is built. With the assignment alone, the new
        // settings would be set up first and the old destructor would run after them.
        m_settings.reset();
        m_settings = std::make_unique<testsupport::ScopedSettings>(values);
    }

    // Drawn anew for each test. The lengths of two keys matter: 16 characters is the period of the
    // XOR, and 24 bytes are the 192 bits that AES-192 needs.
    const QMap<QString, QString> m_secrets {
        { QStringLiteral("partners/pavexSalt"), testsupport::randomSecret(11).toUpper() },
        { QStringLiteral("partners/tamselSalt"), testsupport::randomSecret(16).toUpper() },
        { QStringLiteral("partners/brevonKey"), testsupport::randomSecret(16) },
        { QStringLiteral("partners/brevonToken"), randomToken(233) },
        { QStringLiteral("partners/aesKey"), testsupport::randomSecret(24) },
        { QStringLiteral("partners/editionToken"), randomToken(217) },
    };
    QString secret(const char *name) const { return m_secrets.value(QStringLiteral("partners/") + name); }

    // The 900 milliseconds show that the time is cut to whole seconds: rounding would give
    // 1709629662 instead of 1709629661.
    testsupport::ManualScheduler m_clock { QDateTime(QDate(2024, 3, 5), QTime(9, 7, 41, 900), Qt::UTC) };
    testsupport::ScopedScheduler m_scheduledClock { m_clock };
    std::unique_ptr<testsupport::ScopedSettings> m_settings;
    RVUserInfoData m_session;
    UserDefaults m_defaults { testsupport::makeTemporaryFolder(QStringLiteral("defaults"))
        + QStringLiteral("/UserDefaults.json") };
    OrvSqliteOperation m_database { testsupport::makeTemporaryFolder(QStringLiteral("database"))
        + QStringLiteral("/OrvSqliteDataBase.sqlite") };
    NoInterfaceTexts m_texts;
    // Declared last, because it is constructed from the members above.
    DeviceConfigManger m_config { m_session, m_defaults, m_database, m_texts };
};

TEST_F(PartnerPageAddress, SignedQueriesDecodeToThePartnersQueryAndCarryTheirCheckValue)
{
    struct Case {
        QString key;
        QString join;
        QString query;
        QString salt;
        std::function<QString(const QByteArray &)> decode;
    };
    // The decoders receive bytes whose Base64 layer is already removed, so this one only turns
    // them into text.
    const auto base64 = [](const QByteArray &data) { return QString::fromUtf8(data); };
    // XOR with the same key undoes itself, so the scrambling function also unscrambles. The next
    // test checks it against the key independently.
    const auto unscramble = [this](const QByteArray &data) { return QString::fromUtf8(m_config.xor_encrypt(data)); };
    // ECB takes no initialisation vector, hence the null one. The tool gives a second opinion on
    // the application's own encryption.
    const auto decrypt = [this](const QByteArray &data) {
        return QString::fromUtf8(
            testsupport::opensslEnc("-aes-192-ecb", secret("aesKey").toUtf8(), {}, data, { QStringLiteral("-d") }));
    };
    const QString plain = QStringLiteral("device_id=SN0030&model=30&pcid=%1").arg(ComputerId);
    // The queries are compared letter by letter, and the keys differ in spelling: the first two
    // use "01" and "timestramp", the other three "0l" and "timestamp". They also differ in what
    // joins the query to the address, and "morva_code" identifies the device by the mouse's code
    // instead of its serial number.
    const QList<Case> cases {
        { "Pavex", "?", "channel_id=01&" + plain + "&timestramp=" + TimeStamp + "&action=click", secret("pavexSalt"),
            base64 },
        { "Tamsel", "?", "channel_id=01&" + plain + "&timestramp=" + TimeStamp + "&action=click", secret("tamselSalt"),
            base64 },
        { "Brevon", "&",
            "channel_id=0l&" + plain + "&timestamp=" + TimeStamp + "&token=" + secret("brevonToken") + "&action=click",
            secret("brevonKey"), unscramble },
        { "morva_code", "&",
            "channel_id=0l&device_id=a1b2c3&model=30&pcid=" + ComputerId + "&timestamp=" + TimeStamp
                + "&token=" + secret("editionToken"),
            secret("aesKey"), decrypt },
        { "morva", "", "channel_id=0l&" + plain + "&timestamp=" + TimeStamp + "&token=" + secret("editionToken"),
            secret("aesKey"), decrypt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.key));
        const QString address = m_config.getUrl(Address, c.key);
        const SignedQuery parts = splitSigned(address);
        ASSERT_FALSE(parts.data.isEmpty()) << qPrintable(address);
        EXPECT_EQ(parts.join, c.join);
        // Strict decoding returns nothing on a foreign character, so data that was escaped or
        // broken into lines fails here.
        EXPECT_EQ(
            c.decode(QByteArray::fromBase64(parts.data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors)), c.query);
        // The check value covers the Base64 text followed by the salt, not the readable query.
        EXPECT_EQ(parts.cc, md5(parts.data + c.salt));
    }
}

TEST_F(PartnerPageAddress, ScrambledDataIsTheXorOfTheQueryUnderTheKey)
{
    const QByteArray key = secret("brevonKey").toUtf8();
    const QByteArray query = QByteArrayLiteral("channel_id=0l&device_id=SN0030&model=30");
    const QByteArray scrambled = m_config.xor_encrypt(query);
    ASSERT_EQ(scrambled.size(), query.size());
    // The query has 39 bytes and the key 16, so the key is used more than twice: byte 16 meets
    // key[0] again and the last byte, 38, meets key[6].
    for (qsizetype index = 0; index < query.size(); ++index)
        EXPECT_EQ(char(scrambled[index] ^ query[index]), key[index % 16]) << index;
}

TEST_F(PartnerPageAddress, PlainQueriesAlwaysFollowAQuestionMark)
{
    // The address already has a query, and the result is still expected to continue with "?", as
    // in "?lang=en?deviceId=SN0030&modelId=30".
    const QString withQuery = Address + QStringLiteral("?lang=en");
    EXPECT_EQ(m_config.getUrl(withQuery, QStringLiteral("Ostrel")),
        withQuery + QStringLiteral("?thirdSource=Brindle&thirdUserId=SN0030&thirdUserName=&thirdPhone=&isRequest=F"));
    EXPECT_EQ(m_config.getUrl(withQuery, QStringLiteral("Mirkel")),
        withQuery + QStringLiteral("?deviceId=SN0030&modelId=30"));
}

// Keys are matched exactly: another case or a trailing space makes a key unknown, and an empty or
// null key is treated the same way.
TEST_F(PartnerPageAddress, OtherKeysLeaveTheAddress)
{
    for (const QString &key : { QStringLiteral("pavex"), QStringLiteral("MORVA"), QStringLiteral(""), QString(),
             QStringLiteral("Pavex "), QStringLiteral("unknown") }) {
        SCOPED_TRACE(qPrintable(key));
        EXPECT_EQ(m_config.getUrl(Address, key), Address);
    }
}

TEST_F(PartnerPageAddress, MissingInputsOrSecretsLeaveTheAddressWithALogLineNamingTheKey)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QStringList keys;
        QString logged;
    };
    // Ostrel and Mirkel appear only under the missing mouse, since their queries carry neither the
    // computer's address nor a secret. A missing mouse is an item with nothing set, not a null
    // pointer. The last case uses 25 characters, one more than AES-192 takes, so the failure comes
    // from the cipher and not from a missing setting.
    const QList<Case> cases {
        { "no mouse", [this] { m_session.setMouseInfoItem(std::make_shared<RVMouseInfoItem>()); },
            { "Pavex", "Brevon", "morva", "Ostrel", "Mirkel" }, "No mouse" },
        { "no hardware address", [] { hardwareAddress().address = std::nullopt; },
            { "Pavex", "Tamsel", "Brevon", "morva_code", "morva" }, "No hardware address" },
        { "no device code", [this] { m_session.mouseInfoItem()->code.clear(); }, { "morva_code" }, "no device code" },
        { "no Pavex salt", [this] { settingsWithout("pavexSalt"); }, { "Pavex" }, "partners/pavexSalt" },
        { "no Tamsel salt", [this] { settingsWithout("tamselSalt"); }, { "Tamsel" }, "partners/tamselSalt" },
        { "no Brevon key", [this] { settingsWithout("brevonKey"); }, { "Brevon" }, "partners/brevonKey" },
        { "no Brevon token", [this] { settingsWithout("brevonToken"); }, { "Brevon" }, "partners/brevonToken" },
        { "no AES key", [this] { settingsWithout("aesKey"); }, { "morva", "morva_code" }, "partners/aesKey" },
        { "no edition token", [this] { settingsWithout("editionToken"); }, { "morva" }, "partners/editionToken" },
        { "AES key too long", [this] { settingsWith("aesKey", testsupport::randomSecret(25)); }, { "morva" },
            "cipher failed" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        for (const QString &key : c.keys) {
            // A new capture for each key, so the text examined comes from this one call.
            testsupport::StdoutCapture output;
            EXPECT_EQ(m_config.getUrl(Address, key), Address) << qPrintable(key);
            EXPECT_TRUE(output.text().contains(c.logged)) << qPrintable(output.text());
            EXPECT_TRUE(output.text().contains(key)) << qPrintable(output.text());
            // Checks all secrets, not just those the key uses.
            for (const QString &value : m_secrets)
                EXPECT_FALSE(output.text().contains(value)) << "a secret was logged";
        }
        // Without this, the next case would start with the previous input still missing.
        restore();
    }
}

TEST_F(PartnerPageAddress, EveryCallReadsTheClockAnew)
{
    const QString first = m_config.getUrl(Address, QStringLiteral("Pavex"));
    // One second later the clock stands at 09:07:42.900, so the query must carry 1709629662.
    m_clock.advance(1000);
    const QString second = m_config.getUrl(Address, QStringLiteral("Pavex"));
    EXPECT_NE(splitSigned(first).cc, splitSigned(second).cc);
    EXPECT_TRUE(QString::fromUtf8(QByteArray::fromBase64(splitSigned(second).data.toLatin1()))
                    .contains(QStringLiteral("timestramp=1709629662&")));
}

// Uses no fixture, so the random secrets are not in place and only the shipped file is read.
TEST(PartnerSecrets, ShippedDefaultsAreEmpty)
{
    const ServiceSettings shipped({ AppPaths::resourcePath(QStringLiteral("config/defaults.ini")) });
    for (const char *key : { "pavexSalt", "tamselSalt", "brevonKey", "brevonToken", "aesKey", "editionToken" }) {
        SCOPED_TRACE(key);
        // The name has to be present as well, because an absent setting could also read as empty.
        EXPECT_TRUE(shipped.contains(QStringLiteral("partners/") + key));
        EXPECT_TRUE(shipped.value(QStringLiteral("partners/") + key).isEmpty());
    }
}

} // namespace
