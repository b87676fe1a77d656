/*
 * Checks a server reply in two stages: a reply that is wrong as a whole gives no value, while a
 * faulty element is only skipped, so an empty list is still a valid result.
 */
#include "app/shell/UiLanguageList.h"

#include "base/util/AppLog.h"

namespace
{

bool isText(const QVariant &value)
{
    // Tests the stored type, not convertibility: a numeric 0 would convert to "0" but is refused.
    return value.typeId() == QMetaType::QString;
}

} // namespace

std::optional<QVariantList> uiLanguageListFromReply(const QVariantMap &reply)
{
    const QVariant code = reply.value(QStringLiteral("resp_code"));
    if (!isText(code) || code.toString() != QLatin1String("0"))
        return std::nullopt;
    const QVariant datas = reply.value(QStringLiteral("datas"));
    if (datas.typeId() != QMetaType::QVariantList) {
        AppLog("The interface-language list has no \"datas\" array; keeping the stored list");
        return std::nullopt;
    }

    QVariantList list;
    for (const QVariant &element : datas.toList()) {
        // An element that is no object becomes an empty map and is skipped below.
        const QVariantMap entry = element.toMap();
        const QVariant code = entry.value(QStringLiteral("languageCode"));
        QVariant name = entry.value(QStringLiteral("languageName"));
        if (!isText(name))
            name = entry.value(QStringLiteral("languageCn"));
        if (!isText(code) || !isText(name)) {
            AppLog("Skipping an interface language without a code or a name");
            continue;
        }
        list.append(QVariantMap { { QStringLiteral("lang"), code }, { QStringLiteral("langName"), name } });
    }
    return list;
}
