/*
 * Turns a partner's web address into one that carries data about the connected mouse and, for the
 * signed keys, about the computer. getUrl chooses the path by partner key and hands back the
 * address unchanged as soon as a needed input is absent. The signed keys share one course: compose
 * the query, encode or encrypt it, then let signedAddress append the result together with a hash
 * over it. Secrets are read from ServiceSettings during the call, so a changed setting takes
 * effect on the next one.
 */
#include "device/config/DeviceConfigManger.h"

#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "base/util/Hashing.h"
#include "base/util/MacAddress.h"
#include "base/util/TextEncoding.h"
#include "device/config/AESEncryptTool.h"

namespace
{

// The secrets of the partners: settings, never logged.
const QString PavexSaltSetting = QStringLiteral("partners/pavexSalt");
const QString TamselSaltSetting = QStringLiteral("partners/tamselSalt");
const QString BrevonKeySetting = QStringLiteral("partners/brevonKey");
const QString BrevonTokenSetting = QStringLiteral("partners/brevonToken");
const QString AesKeySetting = QStringLiteral("partners/aesKey");
const QString EditionTokenSetting = QStringLiteral("partners/editionToken");

// Sent as the action field for Pavex, Tamsel and Brevon; the two morva queries have no such field.
const QString Action = QStringLiteral("click");

// What a query reads at the moment of the call.
struct QueryInputs {
    QString serialNumber;
    QString deviceCode;
    QString model;
    // This and timeStamp stay empty for the plain keys, whose addresses are finished before either
    // is read.
    QString computerId;
    QString timeStamp;
};

// An absent setting and an empty one count the same: both are logged by name and give nullopt,
// upon which getUrl returns the address it was given.
std::optional<QString> secret(const QString &setting, const QString &partnerKey)
{
    const QString value = ServiceSettings::shared().value(setting);
    if (value.isEmpty()) {
        AppLog("The setting %s is not set: the address of the partner key %s stays unchanged", qUtf8Printable(setting),
            qUtf8Printable(partnerKey));
        return std::nullopt;
    }
    return value;
}

// The hash covers data followed directly by salt, with data in the exact form that goes into the
// address. Any encoding must therefore be finished before this call, or the two would no longer
// match.
QString signedAddress(const QString &format, const QString &url, const QString &data, const QString &salt)
{
    // One arg call with three values fills all places in a single pass, so a percent sign and
    // digit inside url or data are not mistaken for a place.
    return format.arg(url, data, rv_md5(data + salt));
}

} // namespace

// XORs the bytes with the Brevon key, repeated as often as needed: with a key of 3 bytes, byte 4
// of the data meets key byte 1. Applying it twice with the same key restores the input, and the
// length never changes.
QByteArray DeviceConfigManger::xor_encrypt(const QByteArray &data) const
{
    const QByteArray key = ServiceSettings::shared().value(BrevonKeySetting).toUtf8();
    // An empty key would make the modulo below divide by zero.
    if (key.isEmpty())
        return data;
    QByteArray scrambled = data;
    for (qsizetype index = 0; index < scrambled.size(); ++index)
        scrambled[index] = char(scrambled[index] ^ key[index % key.size()]);
    return scrambled;
}

// An unknown key returns the address without a log line, while a known key that lacks an input
// logs the reason first. The comparison is case-sensitive, so "pavex" counts as unknown.
QString DeviceConfigManger::getUrl(const QString &url, const QString &encryptParam) const
{
    static const QStringList signedKeys { QStringLiteral("Pavex"), QStringLiteral("Tamsel"), QStringLiteral("Brevon"),
        QStringLiteral("morva_code"), QStringLiteral("morva") };
    static const QStringList plainKeys { QStringLiteral("Ostrel"), QStringLiteral("Mirkel") };
    const bool isSigned = signedKeys.contains(encryptParam);
    if (!isSigned && !plainKeys.contains(encryptParam))
        return url;

    const std::shared_ptr<RVMouseInfoItem> mouse = m_session.mouseInfoItem();
    // The serial number decides whether a mouse counts as connected, so it is required even for
    // morva_code, which sends the device code instead.
    if (mouse->sn.isEmpty()) {
        AppLog(
            "No mouse is connected: the address of the partner key %s stays unchanged", qUtf8Printable(encryptParam));
        return url;
    }
    QueryInputs inputs { mouse->sn, mouse->code, QString::number(mouse->deviceNum), {}, {} };
    // The plain keys are answered before the hardware address is asked for, so they work on a
    // computer where none is found.
    if (encryptParam == QLatin1String("Ostrel"))
        return QStringLiteral("%1?thirdSource=Brindle&thirdUserId=%2&thirdUserName=&thirdPhone=&isRequest=F")
            .arg(url, inputs.serialNumber);
    if (encryptParam == QLatin1String("Mirkel"))
        return QStringLiteral("%1?deviceId=%2&modelId=%3").arg(url, inputs.serialNumber, inputs.model);

    const std::optional<QString> computerId = rv_getMacAddress();
    if (!computerId) {
        AppLog("No hardware address: the address of the partner key %s stays unchanged", qUtf8Printable(encryptParam));
        return url;
    }
    inputs.computerId = *computerId;
    inputs.timeStamp = rv_getCurrentTimeStamp();

    if (encryptParam == QLatin1String("Pavex") || encryptParam == QLatin1String("Tamsel")) {
        const std::optional<QString> salt
            = secret(encryptParam == QLatin1String("Pavex") ? PavexSaltSetting : TamselSaltSetting, encryptParam);
        if (!salt)
            return url;
        const QString query = QStringLiteral("channel_id=01&device_id=%1&model=%2&pcid=%3&timestramp=%4&action=%5")
                                  .arg(inputs.serialNumber, inputs.model, inputs.computerId, inputs.timeStamp, Action);
        // This format opens the query with a question mark, so url must not have one yet. The
        // Brevon and morva_code formats go on with an ampersand and need a query already begun.
        return signedAddress(QStringLiteral("%1?data=%2&cc=%3"), url, rv_base64EncodeString(query), *salt);
    }

    if (encryptParam == QLatin1String("Brevon")) {
        const std::optional<QString> key = secret(BrevonKeySetting, encryptParam);
        // The token is looked up after the key was found, so a missing key leaves one log line
        // rather than two.
        const std::optional<QString> token = key ? secret(BrevonTokenSetting, encryptParam) : std::nullopt;
        if (!token)
            return url;
        const QString query
            = QStringLiteral("channel_id=0l&device_id=%1&model=%2&pcid=%3&timestamp=%4&token=%5&action=%6")
                  .arg(inputs.serialNumber, inputs.model, inputs.computerId, inputs.timeStamp, *token, Action);
        // XOR can yield bytes that are not valid text, hence Base64 before they go into a string.
        const QString data = QString::fromLatin1(xor_encrypt(query.toUtf8()).toBase64());
        return signedAddress(QStringLiteral("%1&data=%2&cc=%3"), url, data, *key);
    }

    // The branches above have returned for the other keys, so encryptParam is either morva_code or
    // morva from here on.
    const bool byCode = encryptParam == QLatin1String("morva_code");
    const QString deviceId = byCode ? inputs.deviceCode : inputs.serialNumber;
    if (deviceId.isEmpty()) {
        AppLog("The mouse has no device code: the address of the partner key %s stays unchanged",
            qUtf8Printable(encryptParam));
        return url;
    }
    const std::optional<QString> key = secret(AesKeySetting, encryptParam);
    const std::optional<QString> token = key ? secret(EditionTokenSetting, encryptParam) : std::nullopt;
    if (!token)
        return url;
    const QString query = QStringLiteral("channel_id=0l&device_id=%1&model=%2&pcid=%3&timestamp=%4&token=%5")
                              .arg(deviceId, inputs.model, inputs.computerId, inputs.timeStamp, *token);
    // The cipher call gets the query alone; the key read above serves as the salt of the hash.
    const std::optional<QString> data = AESEncryptTool::AES192Encrypt(query);
    if (!data) {
        AppLog("The cipher failed: the address of the partner key %s stays unchanged", qUtf8Printable(encryptParam));
        return url;
    }
    // For morva nothing is put between url and data, so url must itself end with a question mark
    // or an ampersand.
    return signedAddress(
        byCode ? QStringLiteral("%1&data=%2&cc=%3") : QStringLiteral("%1data=%2&cc=%3"), url, *data, *key);
}
