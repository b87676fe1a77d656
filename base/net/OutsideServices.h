#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

class ServiceSettings;

// Addresses and credentials of the services outside the maker's API. All are settings:
//   ocr/base                  scheme and host of the OCR service and its token service
//   ocr/clientId, ocr/clientSecret
//   relay/base                scheme and host of the maker's translation relay
//   relay/key                 the key the relay passes on to the translation service
//   baiduTranslate/base, baiduTranslate/appId, baiduTranslate/secretKey
//   googleTranslate/base      scheme and host of the translation web endpoint
//   chat/port                 the local chat application's port on 127.0.0.1
namespace OutsideServices
{

inline constexpr char OcrTokenPath[] = "/oauth/2.0/token";
inline constexpr char OcrPath[] = "/rest/2.0/ocr/v1/general_basic";
inline constexpr char RelayPath[] = "/translate/gTranslateV2";
inline constexpr char BaiduTranslatePath[] = "/api/trans/vip/translate";
inline constexpr char GoogleTranslatePath[] = "/translate_a/single";
inline constexpr char ChatPath[] = "/api";
// The port the chat application listens on when the setting is missing or out of range.
inline constexpr int FallbackChatPort = 10668;

QUrl ocrTokenUrl(const ServiceSettings &settings);
// The three parameters of the client-credentials token request.
QVariantMap ocrTokenParameters(const ServiceSettings &settings);
// The OCR address with the token in its query.
QUrl ocrUrl(const ServiceSettings &settings, const QString &accessToken);
// The form of an OCR request: the image and, for "auto" or no language, language detection.
QVariantMap ocrFields(const QString &image, const QString &orcFromLanguage);

QUrl relayUrl(const ServiceSettings &settings);
// The relay's JSON body; the relay takes no source language.
QVariantMap relayBody(const ServiceSettings &settings, const QString &text, const QString &to);

QUrl baiduTranslateUrl(const ServiceSettings &settings);
// A random salt in 500..1000, as decimal text.
QString baiduSalt();
// MD5 of the fields' "appid", raw "q" and "salt" and the secret key, joined without
// separators.
QString baiduSign(const ServiceSettings &settings, const QVariantMap &fields);
// The form fields "q", "from", "to", "appid", "salt" and "sign", with a new salt.
QVariantMap baiduTranslateFields(
    const ServiceSettings &settings, const QString &text, const QString &from, const QString &to);

// The web endpoint's address with its five query parameters in their order.
QUrl googleTranslateUrl(const ServiceSettings &settings, const QString &text, const QString &from, const QString &to);

// Always the loopback address itself, never a name that could resolve elsewhere.
QUrl chatUrl(const ServiceSettings &settings);

} // namespace OutsideServices
