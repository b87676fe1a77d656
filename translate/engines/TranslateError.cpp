/*
 * Builds the engines' error records and reads the request back out of them. The text and the
 * optional request both travel in userInfo under the two keys from the header.
 */
#include "translate/engines/TranslateError.h"

const QString TranslateError::domain = QStringLiteral("com.pavex.Deskloom.TranslateError");

// Only a missing key gives nothing; a stored null QVariant still comes back as a request.
std::optional<QVariant> TranslateEngineError::request() const
{
    const auto entry = userInfo.constFind(TranslateErrorRequestKey);
    if (entry == userInfo.constEnd())
        return std::nullopt;
    return *entry;
}

QString TranslateError::textOfType(TranslateErrorType type)
{
    switch (type) {
    case TranslateErrorTypeParameter:
        return QStringLiteral("参数异常");
    case TranslateErrorTypeRequest:
        return QStringLiteral("请求异常");
    case TranslateErrorTypeApi:
        return QStringLiteral("接口异常");
    case TranslateErrorTypeUnsupportLanguage:
        return QStringLiteral("不支持的语言");
    case TranslateErrorTypeUnsupported:
        return QStringLiteral(
            "实现接口请求相关代码已删除，如需使用，请自行根据各大服务商开发平台的API文档实现。\n\n"
            "实现取词、截图、自动更新、开机自启动、全局快捷键、窗口悬浮、菜单栏图标等等功能的代码都是正常保留的，"
            "可在工程中查阅。");
    }
    // Reached by a number outside the enumeration, such as 9 cast to the type.
    return {};
}

TranslateEngineError TranslateError::errorWithType(
    TranslateErrorType type, const QString &message, const std::optional<QVariant> &request)
{
    const QString kind = textOfType(type);
    QString description = kind;
    // Type 0 with "图片为空" gives "参数异常: 图片为空". The two-argument arg fills both places in one pass,
    // so a "%1" inside the message stays as it is.
    if (!message.isEmpty())
        description = kind.isEmpty() ? message : QStringLiteral("%1: %2").arg(kind, message);
    if (description.isEmpty())
        description = QStringLiteral("未知错误");
    TranslateEngineError error { domain, unsigned(type), {} };
    error.userInfo.insert(TranslateErrorDescriptionKey, description);
    if (request)
        error.userInfo.insert(TranslateErrorRequestKey, *request);
    return error;
}
