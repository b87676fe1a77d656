/*
 * Assembles the list of web tabs for the connected mouse and keeps the user's version of it in the
 * database. Fresh tabs come from the cloud model or the built-in configuration; stored rows belong
 * to a model number and are recognised by a tab id made from that number and a position.
 * getTabList draws on getAiList, which may first merge fresh and stored tabs through updataFmdb,
 * while updateAiList takes in a list sent by the caller. The writing paths end in
 * replaceStoredTabs, which swaps the model's whole list at once.
 */
#include "device/config/DeviceConfigManger.h"

#include "base/storage/OpenStepTextList.h"
#include "base/storage/OrvSqliteTables.h"
#include "base/storage/OrvSqliteTool.h"
#include "base/util/AppLog.h"
#include "device/config/CloudDeviceModel.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace
{

const QString TabNameSuffix = QStringLiteral("_H5");
// Stored tabs with this remark are not carried over when the configuration is merged.
const QString DialogModeRemark = QStringLiteral("TypingEnter,BufferInDialogMode");
// The numbers of tabs the user adds.
constexpr qint32 FirstAddedTabNumber = 20;
constexpr qint32 LastAddedTabNumber = 100;

// Model 30 with number 2 gives "30AI_2". Stored rows are matched by this text, so changing its
// form would cut them off from their tabs.
QString tabIdentifier(qint64 model, qint64 number)
{
    return QStringLiteral("%1AI_%2").arg(model).arg(number);
}

// A code such as "x_H5" is looked up as "x". If the table has no text for it, the code comes back
// whole, suffix included.
QString lookUpTabName(const QJsonObject &table, const QString &code)
{
    QString key = code;
    if (key.endsWith(TabNameSuffix))
        key.remove(TabNameSuffix);
    const QJsonValue name = table.value(key);
    return name.isString() ? name.toString() : code;
}

// Copies just these three fields; name, id and remark stay those of tab. A merge takes them from
// the stored row, an update from the sent record.
void takeUserChanges(DeviceConfigModel &tab, const DeviceConfigModel &from)
{
    tab.url = from.url;
    tab.hidden = from.hidden;
    tab.edited = from.edited;
}

} // namespace

qint64 DeviceConfigManger::connectedModelNumber() const
{
    return m_session.mouseInfoItem()->deviceNum;
}

// Overwrites the id the model came with, so index alone decides it. The model is passed by value
// and the caller's copy stays as it was.
DeviceConfigModel DeviceConfigManger::numbered(DeviceConfigModel model, qint64 index) const
{
    const qint64 number = connectedModelNumber();
    model.deviceNumer = number;
    model.other = model.tabName;
    model.tabId = tabIdentifier(number, index);
    return model;
}

QString DeviceConfigManger::getTabName(const QString &code) const
{
    return lookUpTabName(m_texts.appLanguages(), code);
}

QString DeviceConfigManger::getChinaTabName(const QString &code) const
{
    return lookUpTabName(m_texts.chianLanguages(), code);
}

// A cloud model without a tab list falls back to the built-in "devTab" array, but a list that is
// present and empty means no tabs. Cloud tabs whose address contains "/index.html" are left out.
QList<QJsonObject> DeviceConfigManger::getDeviceTabs() const
{
    QList<QJsonObject> tabs;
    const auto cloud = cloudModel();
    if (!cloud || !cloud->deviceTabs) {
        for (const QJsonValue &tab : m_jsonDic.value(QStringLiteral("devTab")).toArray()) {
            if (tab.isObject())
                tabs << tab.toObject();
        }
        return tabs;
    }
    for (const DeviceTabModel &tab : *cloud->deviceTabs) {
        if (!tab.url.contains(QStringLiteral("/index.html")))
            tabs << tab.toJson();
    }
    return tabs;
}

// The ids follow the order of getDeviceTabs, so the third tab of model 30 gets "30AI_2". If the
// order of the source changes, stored rows match different tabs.
QList<DeviceConfigModel> DeviceConfigManger::getLocalTabModels() const
{
    const qint64 number = connectedModelNumber();
    QList<DeviceConfigModel> models;
    for (const QJsonObject &tab : getDeviceTabs()) {
        DeviceConfigModel model = DeviceConfigModel::fromJson(tab);
        const QString code = model.tabName.value_or(QString());
        model.deviceNumer = number;
        model.other = model.tabName;
        // Name fields are copied before tabName is replaced by its Chinese text, since the code
        // would be lost otherwise.
        model.tabCode = model.tabName;
        model.tabName = getChinaTabName(code);
        model.tabId = tabIdentifier(number, models.size());
        models << model;
    }
    return models;
}

QList<DeviceConfigModel> DeviceConfigManger::getTabModels(const QList<QJsonObject> &list) const
{
    QList<DeviceConfigModel> models;
    for (const QJsonObject &tab : list)
        models << numbered(DeviceConfigModel::fromJson(tab), models.size());
    return models;
}

// Gives the connected model's rows with one row per tab name. Tabs without a name share the empty
// one, so at most one of them remains.
QList<DeviceConfigModel> DeviceConfigManger::getFmdbCurrentDeviceTabList()
{
    const qint64 number = connectedModelNumber();
    QList<DeviceConfigModel> tabs;
    for (const DeviceConfigModel &row :
        m_database.selectAllDataBaseWithtableName<DeviceConfigModel>(OrvSqliteTables::DeviceConfigKey)) {
        if (row.deviceNumer == number)
            tabs << row;
    }
    QSet<QString> seenNames;
    // Walking from the end keeps the last row of a name: A, B, A becomes B, A. Removing at the
    // current index shifts rows already visited and leaves the pending ones in place.
    for (qsizetype index = tabs.size() - 1; index >= 0; --index) {
        const QString name = tabs[index].tabName.value_or(QString());
        if (seenNames.contains(name))
            tabs.removeAt(index);
        else
            seenNames.insert(name);
    }
    return tabs;
}

// With hidden tabs switched off or nothing stored, the fresh tabs are returned and the database is
// not written. Otherwise this getter also writes: it merges first and then reads the result back,
// which drops repeated names.
QList<DeviceConfigModel> DeviceConfigManger::getAiList()
{
    if (!showHiddenTab() || getFmdbCurrentDeviceTabList().isEmpty())
        return getLocalTabModels();
    updataFmdb(getDeviceTabs(), true);
    return getFmdbCurrentDeviceTabList();
}

// The order is fixed: AI tabs, then the entries of m_tabList, then the home tab with the display
// name. The last two groups are added for the answer and not stored here.
QList<DeviceConfigModel> DeviceConfigManger::getTabList()
{
    QList<DeviceConfigModel> tabs = getAiList();
    for (const QJsonObject &entry : m_tabList) {
        DeviceConfigModel tab;
        tab.tabName = entry.value(QStringLiteral("tabName")).toString();
        tab.url = entry.value(QStringLiteral("tabUrl")).toString();
        tabs << tab;
    }
    DeviceConfigModel home;
    const QString displayName = getDisplayName();
    home.tabName = displayName.isNull() ? QStringLiteral("") : displayName;
    home.tabCode = home.tabName;
    tabs << home;
    return tabs;
}

// Numbers the tabs from 0 in list order and replaces all that is stored for the connected model. A
// failure is logged and not reported to the caller.
void DeviceConfigManger::saveAiTabToFmdb(const QList<DeviceConfigModel> &list)
{
    QList<DeviceConfigModel> tabs;
    for (qsizetype index = 0; index < list.size(); ++index)
        tabs << numbered(list[index], index);
    replaceStoredTabs(tabs, [](bool replaced, const QString &error) {
        if (!replaced)
            AppLog("添加ai页数据失败--%s", qUtf8Printable(error));
    });
}

// The first list for a model is stored as it is; a later one goes through updataFmdb. Entries that
// are not objects are dropped before numbering, so positions count objects alone.
void DeviceConfigManger::updateAiList(const QJsonArray &list)
{
    QList<QJsonObject> tabs;
    for (const QJsonValue &tab : list) {
        if (tab.isObject())
            tabs << tab.toObject();
    }
    if (getFmdbCurrentDeviceTabList().isEmpty()) {
        QList<DeviceConfigModel> models;
        for (const QJsonObject &tab : tabs)
            models << DeviceConfigModel::fromJson(tab);
        saveAiTabToFmdb(models);
        return;
    }
    updataFmdb(tabs, false);
}

// With isces true, fresh tabs take over the user's changes and stored tabs are added behind them.
// With false, list is the new truth: stored tabs without a counterpart disappear and unmatched
// records are added under new numbers.
void DeviceConfigManger::updataFmdb(const QList<QJsonObject> &list, bool isces)
{
    const QList<DeviceConfigModel> stored = getFmdbCurrentDeviceTabList();
    if (isces) {
        QList<DeviceConfigModel> merged = getLocalTabModels();
        for (DeviceConfigModel &tab : merged) {
            const auto match = std::find_if(stored.cbegin(), stored.cend(),
                [&](const DeviceConfigModel &storedTab) { return storedTab.tabId == tab.tabId; });
            if (match != stored.cend())
                takeUserChanges(tab, *match);
        }
        // A stored tab can land here beside its fresh twin; the repeated name is sorted out when
        // the list is read.
        for (const DeviceConfigModel &tab : stored) {
            if (tab.remark != DialogModeRemark)
                merged << tab;
        }
        const qint64 number = connectedModelNumber();
        replaceStoredTabs(merged, [number](bool replaced, const QString &error) {
            if (!replaced)
                AppLog("Keeping the stored web tabs of model %lld: %s", number, qUtf8Printable(error));
        });
        return;
    }

    // Keyed by an id made from the record's position: for model 30, the first sent record meets
    // the stored tab "30AI_0".
    QMap<QString, DeviceConfigModel> sent;
    for (const DeviceConfigModel &record : getTabModels(list))
        sent.insert(record.tabId.value_or(QString()), record);
    QList<DeviceConfigModel> kept;
    for (DeviceConfigModel tab : stored) {
        const auto record = sent.constFind(tab.tabId.value_or(QString()));
        if (record == sent.cend())
            continue;
        takeUserChanges(tab, *record);
        kept << tab;
        // Erased once matched, so what remains in sent is new. It must come after takeUserChanges,
        // because erasing invalidates the iterator.
        sent.erase(record);
    }
    replaceStoredTabs(kept + withNewNumbers(sent.values(), kept), [](bool replaced, const QString &error) {
        // The rows are stored all or none: when they are, no row failed.
        if (replaced)
            AppLog("添加数据成功 failArr %s", qUtf8Printable(OpenStepTextList::write({})));
        else
            AppLog("添加数据失败--%s", qUtf8Printable(error));
    });
}

// Deletes by the connected model's number, so rows of other models stay. Each caller passes the
// complete list, since anything left out is gone afterwards.
void DeviceConfigManger::replaceStoredTabs(
    const QList<DeviceConfigModel> &tabs, const OrvSqliteOperation::ReplaceCompletion &completed)
{
    // The delete and every insert in one transaction: a crash or a refused row in the middle
    // leaves the earlier list whole.
    m_database.replaceDataBaseWithtableName<DeviceConfigModel>(OrvSqliteTables::DeviceConfigKey,
        { QStringLiteral("deviceNumer = ?"), { QString::number(connectedModelNumber()) } }, tabs, completed);
}

// Gives the added records ids that clash neither with the kept tabs nor with each other. Numbers
// of tabs that were dropped are free again.
QList<DeviceConfigModel> DeviceConfigManger::withNewNumbers(
    QList<DeviceConfigModel> records, const QList<DeviceConfigModel> &kept) const
{
    const qint64 number = connectedModelNumber();
    QSet<QString> usedIds;
    for (const DeviceConfigModel &tab : kept)
        usedIds.insert(tab.tabId.value_or(QString()));
    for (DeviceConfigModel &record : records) {
        // A number no tab of the model has yet, drawn evenly from the free ones.
        QList<qint32> free;
        for (qint32 candidate = FirstAddedTabNumber; candidate <= LastAddedTabNumber; ++candidate) {
            if (!usedIds.contains(tabIdentifier(number, candidate)))
                free << candidate;
        }
        // Used when all 81 numbers from 20 to 100 are taken: counting starts at 101 and goes up to
        // the first unused one.
        qint64 chosen = LastAddedTabNumber + 1;
        if (free.isEmpty()) {
            while (usedIds.contains(tabIdentifier(number, chosen)))
                ++chosen;
        } else {
            chosen = free[OrvSqliteTool::getRandomNumber(0, qint32(free.size() - 1))];
        }
        record.deviceNumer = number;
        record.tabId = tabIdentifier(number, chosen);
        // Entered at once, so the next record of this loop cannot draw the same number.
        usedIds.insert(*record.tabId);
    }
    return records;
}
