#pragma once

#include <QString>
#include <QStringList>

class ServiceSettings;

// Addresses and constants of the maker's API. Hosts are settings:
//   api/hosts            the three hosts raced at start-up, in probe order; the third is
//                        the default when none answers
//   api/developmentHost  the development API host
//   api/feedbackHost     the host of the feedback upload
//   api/feedbackScheme   its scheme, "http" unless the server offers https
namespace MakerApi
{

// Sent as "appId"; identifies the application, not a secret.
inline constexpr char ApplicationIdentifier[] = "Deskloom-H5-Morva-Destop";

inline constexpr char ProbePath[] = "/api/api-product/ipBlack/getClientIpAddress";
inline constexpr char LanguagesPath[] = "/api-product/applicationLanguage/mainAppIdLanguages";
inline constexpr char MainAppJsonPath[] = "/api-product/internationalization/mainAppIdJson";
inline constexpr char CheckDevicePath[] = "/api-product/device/checkDevice";
inline constexpr char DesktopJsonPath[] = "/api-product/projectSetting/jsonForDeskTop";
inline constexpr char ReleaseStatusPath[] = "/api-product/customerProduct/productReleaseStatus";
inline constexpr char TabListPath[] = "/api-product/tabManagement/tabList";
inline constexpr char CompareVersionPath[] = "/api-product/firmwareManagement/compareVersion";
inline constexpr char StatisticsPath[] = "/api-product/statistics/save";
inline constexpr char FeedbackPath[] = "/api/addUserFeedback";

QStringList hosts(const ServiceSettings &settings);
// The host used when no probe wins: the third of the list.
QString defaultHost(const QStringList &hosts);
// "https://<host>/api": never ends in a slash, request paths begin with one.
QString apiBase(const QString &host);
QString developmentBase(const ServiceSettings &settings);
QString feedbackBase(const ServiceSettings &settings);

} // namespace MakerApi
