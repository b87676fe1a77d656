/*
 * Connects the pages' "voiceSearch/" requests to the store of voice commands. registerOn() binds
 * each request to a method; adding and editing turn the request text into a dictionary through
 * commandOf() and pass it to the store, while deleting waits for the user's answer first. Database
 * errors are logged and not reported to the page.
 */
#include "home/bridge/VoiceCommandRequests.h"

#include "base/prefs/LanguageManger.h"
#include "base/util/AppLog.h"
#include "base/util/DateTimeText.h"
#include "home/bridge/BridgeRouter.h"
#include "home/bridge/RequestParams.h"
#include "home/ports/VoiceCommandStore.h"
#include "ui/RVAlertViewManager.h"

#include <QSet>

namespace
{

const QString IdKey = QStringLiteral("id");
const QString ContentKey = QStringLiteral("content");

QString requestOf(const QJsonObject &body)
{
    // A body without a textual "request" gives the empty text, which is then parsed like any
    // other.
    return body.value(QLatin1String("request")).toString();
}

} // namespace

// Translates the alert's own response into this class's two codes, so deleteCustomKeyWord() does
// not depend on the alert's numbering. The texts are looked up each time an alert is shown, not
// once when the function is made.
VoiceCommandRequests::ConfirmDeletion VoiceCommandRequests::alertConfirmation(Localized localized)
{
    return [localized = std::move(localized)](std::function<void(int response)> answered) {
        // The confirming button is the alert's default one; Escape and closing cancel.
        RVAlertViewManager::showDoubleBtnAlertViewWithTitle(localized(QStringLiteral("确定要删除语音指令")),
            localized(QStringLiteral("删除后该语音指令将失效！")), localized(QStringLiteral("取消")),
            localized(QStringLiteral("确定")), [answered = std::move(answered)](int response) {
                answered(response == RVAlertViewManager::AlertFirstButtonReturn ? DeleteConfirmed : DeleteDeclined);
            });
    };
}

VoiceCommandRequests::VoiceCommandRequests(Neighbours neighbours)
    : m_neighbours(std::move(neighbours))
{
}

QJsonObject VoiceCommandRequests::getKeyWords() const
{
    const QJsonArray rows = m_neighbours.store.commands();
    return { { QStringLiteral("array"), rows }, { QStringLiteral("totalNum"), rows.size() } };
}

void VoiceCommandRequests::addCustomKeyWord(const QString &request)
{
    QJsonObject command = commandOf(request);
    // This replaces any id the page sent, so an added command cannot take over the key of a stored
    // row.
    command.insert(IdKey, uniqueId());
    if (command.contains(ContentKey))
        m_neighbours.store.bookmarkTarget(command.value(ContentKey).toString());
    const QString error = m_neighbours.store.insertCommand(command);
    if (!error.isEmpty())
        AppLog("添加数据失败--%s", qUtf8Printable(error));
}

void VoiceCommandRequests::editCustomKeyWord(const QString &request)
{
    // The id has to come with the request here, as it selects the rows to update.
    const QJsonObject command = commandOf(request);
    if (command.contains(ContentKey))
        m_neighbours.store.bookmarkTarget(command.value(ContentKey).toString());
    const QString error = m_neighbours.store.updateCommand(command);
    if (error.isEmpty())
        AppLog("更新数据成功");
    else
        AppLog("更新数据失败--%s", qUtf8Printable(error));
}

void VoiceCommandRequests::deleteCustomKeyWord(const QString &request, std::function<void(bool)> refreshCllBack)
{
    const RequestParams::Params params = RequestParams::parse(request, {});
    const QString id = params.value(IdKey);
    VoiceCommandStore &store = m_neighbours.store;
    // The answer comes after this method has returned, so the lambda owns its id and callback and
    // does not capture this. The store is held by reference and must still exist when the user
    // answers.
    m_neighbours.confirmDeletion([&store, id, refreshCllBack = std::move(refreshCllBack)](int response) {
        if (response != DeleteConfirmed) {
            AppLog("All Other return code %d", response);
            return;
        }
        const QString error = store.deleteCommand(id);
        if (error.isEmpty())
            AppLog("删除数据成功");
        else
            AppLog("删除数据失败--%s", qUtf8Printable(error));
        if (refreshCllBack)
            refreshCllBack(true);
    });
}

QJsonArray VoiceCommandRequests::getinstalledAppList()
{
    return m_neighbours.store.installedApplicationsNow();
}

void VoiceCommandRequests::registerOn(BridgeRouter &router)
{
    using Answer = std::function<void(const QJsonValue &)>;
    router.registerHandler(QStringLiteral("voiceSearch/getKeyWords"),
        [this](const QJsonObject &, Answer answer) { answer(getKeyWords()); });
    // Adding and editing never call their answer function, so a page has to ask for the list again
    // to see the result.
    router.registerHandler(QStringLiteral("voiceSearch/addKeyWord"),
        [this](const QJsonObject &body, Answer) { addCustomKeyWord(requestOf(body)); });
    router.registerHandler(QStringLiteral("voiceSearch/editKeyWord"),
        [this](const QJsonObject &body, Answer) { editCustomKeyWord(requestOf(body)); });
    // Since the callback does not run after a refusal, answer is not called in that case either.
    router.registerHandler(QStringLiteral("voiceSearch/deleteKeyWord"), [this](const QJsonObject &body, Answer answer) {
        deleteCustomKeyWord(requestOf(body), [answer = std::move(answer)](bool) { answer(QString()); });
    });
    router.registerHandler(QStringLiteral("voiceSearch/installedAppList"), [this](const QJsonObject &, Answer answer) {
        // Uses the scan that reports back later, where getinstalledAppList() would hold up the
        // calling thread until the scan ends.
        m_neighbours.store.installedApplications(
            [answer = std::move(answer)](const QJsonArray &applications) { answer(applications); });
    });
}

QJsonObject VoiceCommandRequests::commandOf(const QString &request) const
{
    const LanguageManger &language = m_neighbours.language;
    const RequestParams::Params params = RequestParams::parseWithContentRule(
        request, [&language](const QString &typeText) { return language.codeName(typeText); });
    // Each parsed parameter becomes a field under its own name, with no filter on the names.
    QJsonObject command;
    for (auto param = params.constBegin(); param != params.constEnd(); ++param)
        command.insert(param.key(), param.value());
    return command;
}

QString VoiceCommandRequests::uniqueId() const
{
    QSet<QString> taken;
    for (const QJsonValue &row : m_neighbours.store.commands())
        taken.insert(row.toObject().value(IdKey).toString());
    // Commands added within one second would otherwise share a key. With "100" and "101" taken, a
    // time stamp of 100 gives "102".
    qint64 seconds = rv_getCurrentTimeStamp().toLongLong();
    while (taken.contains(QString::number(seconds)))
        ++seconds;
    return QString::number(seconds);
}
