/*
 * Holds the request paths in one place and decides which of them a request text meets. The
 * synchronous rows combine one or two literals with a handler name, and the other literals are
 * given out singly so that callers can test for them by name. Each is a function-local static,
 * built on first use and then returned by reference for the rest of the run.
 */
#include "home/bridge/RequestTable.h"

namespace RequestTable
{
namespace
{

Literal equals(const char *text)
{
    return { QString::fromUtf8(text), Test::Equals };
}

Literal contains(const char *text)
{
    return { QString::fromUtf8(text), Test::Contains };
}

Row row(int number, Literal literal, Literal alsoLiteral = {})
{
    // The name is taken before literal is moved from. It is the first literal's path, so
    // "device/getImage?" runs "device/getImage", and a request that meets the second literal of
    // row 2 still runs "device/deviceSetting".
    QString handlerName = literal.text.section(QLatin1Char('?'), 0, 0);
    return { number, std::move(literal), std::move(alsoLiteral), std::move(handlerName) };
}

} // namespace

bool matches(const QString &request, const Literal &literal)
{
    // Rows with one literal carry an empty second one whose test defaults to Equals. Without this
    // line an empty request would match all of those rows.
    if (literal.text.isEmpty())
        return false;
    // The whole request is compared, query included: "device/serialNum?x=1" does not match
    // "device/serialNum".
    if (literal.test == Test::Equals)
        return request == literal.text;
    // A path holds no "?", so such a literal could never be found in it. Testing the start keeps
    // "device/getImageList" apart from "device/getImage?".
    if (literal.text.contains(QLatin1Char('?')))
        return request.startsWith(literal.text);
    // The text may stand anywhere in the path, so a longer path around it matches as well. A new
    // path should therefore not contain the literal of another row by accident.
    return request.section(QLatin1Char('?'), 0, 0).contains(literal.text);
}

bool matches(const QString &request, const Row &row)
{
    return matches(request, row.literal) || matches(request, row.alsoLiteral);
}

const std::vector<Row> &synchronousRows()
{
    // The order matters when a request meets several rows: each handler runs, and a later answer
    // replaces an earlier one.
    static const std::vector<Row> rows {
        row(1, equals("device/mouse/dpiConfig")),
        row(2, equals("device/deviceSetting"), contains("device/setDeviceSetting")),
        row(3, equals("device/productInfo")),
        row(4, contains("device/mouse/hardwareSetting"), contains("device/mouse/setHardwareSetting")),
        row(5, equals("device/checkDeStatus")),
        row(6, equals("app/baiduOcrList")),
        row(7, equals("app/searchEngineList")),
        row(8, contains("voiceSearch/getKeyWords")),
        row(9, equals("app/outputMode")),
        row(10, equals("app/openMouseSettings")),
        row(11, contains("voiceSearch/addKeyWord")),
        row(12, contains("voiceSearch/editKeyWord")),
        row(13, equals("operation/oneKeyDetect")),
        row(14, equals("app/appSetting")),
        row(15, contains("app/setAppSetting")),
        row(16, equals("app/exportLogs")),
        row(17, contains("operation/checkUpdate")),
        row(18, equals("device/serialNum")),
        row(19, equals("app/qrCode")),
        row(20, equals("app/mkeySearchEngineList")),
        row(21, equals("operation/btnSearchDevice")),
        row(22, equals("operation/upgradeFirmware")),
        row(23, equals("operation/aiPageList")),
        row(24, contains("operation/setAiPageList")),
        row(25, equals("app/userArea")),
        row(26, equals("app/systemAuthority")),
        row(27, contains("app/setSystemAuthority")),
        row(28, equals("device/getImageList")),
        row(29, contains("device/getImage?")),
        row(30, contains("operation/openPath")),
        row(31, contains("app/sendEmail")),
        row(32, equals("device/productInfo/v2")),
        row(33, equals("device/getIsFirstOpenedStatus")),
        row(34, deviceToken()),
        row(35, equals("device/getBatteryValue")),
        row(36, contains("app/langList")),
        row(37, equals("operation/checkStatusList")),
    };
    return rows;
}

const Literal &deviceToken()
{
    // Row 34 uses this same literal, and the local static makes sure it exists when the table is
    // first built.
    static const Literal literal = equals("device/deviceToken");
    return literal;
}

const Literal &openDialog()
{
    static const Literal literal = contains("operation/openDialog");
    return literal;
}

const Literal &chooseFileLocation()
{
    // The "?" makes this a test of the start, so further parameters may follow "undefined", but
    // fileLocation has to come first.
    static const Literal literal = contains("device/setDeviceSetting?fileLocation=undefined");
    return literal;
}

const Literal &deleteKeyWord()
{
    static const Literal literal = contains("voiceSearch/deleteKeyWord");
    return literal;
}

const Literal &installedAppList()
{
    static const Literal literal = contains("voiceSearch/installedAppList");
    return literal;
}

const Literal &checkUpdate()
{
    // The same text as row 17, so a change to one has to be made to the other.
    static const Literal literal = contains("operation/checkUpdate");
    return literal;
}

} // namespace RequestTable
