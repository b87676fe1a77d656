/*
 * Stands in for the neighbours of key dispatch and turns their calls into short text lines. All
 * the recorders are given the same list by reference, which makes the order of calls across
 * different neighbours comparable with one expected list. The list must outlive them. Questions
 * the dispatcher asks, such as whether the engine needs the network, are answered from public
 * fields that a test sets beforehand and leave no line in the list.
 */
#pragma once

#include "keys/AppWindows.h"
#include "keys/KeyActionPerformer.h"
#include "keys/SystemPermissions.h"
#include "keys/UsageStatistics.h"
#include "keys/VoiceInput.h"
#include "platform/Workspace.h"

#include <QStringList>
#include <QVariantMap>

// Fakes of key dispatch's neighbours that write every call, in order, into one list:
// "voice.start 7 21", "overlay.show 0", "toast <text> 2", "stat '<function>' <seconds>", ...
namespace keydispatch
{

// Shows both halves of a voice session: the engine's start and end, and what the overlay does
// meanwhile. An overlay line before or after a voice line is therefore a checked order, not a
// detail.
class RecordingVoiceInput : public VoiceInput
{
public:
    explicit RecordingVoiceInput(QStringList &calls)
        : m_calls(calls)
    {
    }

    void startSpeechRecognition(KeyFunctionNumber keyType, qint64 pressType) override
    {
        m_calls << QStringLiteral("voice.start %1 %2").arg(keyType).arg(pressType);
    }
    void endSpeechRecognition(qint64 releaseCode) override
    {
        m_calls << QStringLiteral("voice.end %1").arg(releaseCode);
    }
    bool engineNeedsNetwork() const override { return needsNetwork; }
    void showSpeechView(SpeechOverlayMode mode) override { m_calls << QStringLiteral("overlay.show %1").arg(mode); }
    void setTipText(const QString &text) override { m_calls << QStringLiteral("overlay.tip ") + text; }
    void dismissWithFinishString(const QString &text) override { m_calls << QStringLiteral("overlay.finish ") + text; }
    void dismissSpeechView() override { m_calls << QStringLiteral("overlay.dismiss"); }
    void openFile() override { m_calls << QStringLiteral("openFile"); }

    // True by default, so that a session without a network is refused unless a test says the
    // engine works offline.
    bool needsNetwork = true;

private:
    QStringList &m_calls;
};

class RecordingAppWindows : public AppWindows
{
public:
    explicit RecordingAppWindows(QStringList &calls)
        : m_calls(calls)
    {
    }

    void showText(const QString &text, qint64 seconds) override
    {
        m_calls << QStringLiteral("toast %1 %2").arg(text).arg(seconds);
    }
    void showScreenRegionSelector() override { m_calls << QStringLiteral("capture"); }
    void closeMainWindow() override { m_calls << QStringLiteral("closeMainWindow"); }

private:
    QStringList &m_calls;
};

class RecordingKeyActions : public KeyActionPerformer
{
public:
    explicit RecordingKeyActions(QStringList &calls)
        : m_calls(calls)
    {
    }

    void sendEnterWithKeyBoard() override { m_calls << QStringLiteral("sendEnterWithKeyBoard"); }
    void sendWindowTabWithKeyBoard() override { m_calls << QStringLiteral("sendWindowTabWithKeyBoard"); }
    void performActionBasedOnActiveApp() override { m_calls << QStringLiteral("performActionBasedOnActiveApp"); }
    void backHome() override { m_calls << QStringLiteral("backHome"); }
    void lockScreeen() override { m_calls << QStringLiteral("lockScreeen"); }
    void simulateCombinationKeyEvent() override { m_calls << QStringLiteral("simulateCombinationKeyEvent"); }

private:
    QStringList &m_calls;
};

// Keeps the fields of every event; the list gets the function name and the duration.
class RecordingStatistics : public UsageStatistics
{
public:
    explicit RecordingStatistics(QStringList &calls)
        : m_calls(calls)
    {
    }

    // The quotes around the function make an empty name visible, as in "stat '' 0". Missing fields
    // read as an empty string and 0, so an incomplete event still gives a line.
    void deviceStatisticWtihState(quint64 state, const QVariantMap &datas) override
    {
        states << state;
        events << datas;
        m_calls << QStringLiteral("stat '%1' %2")
                       .arg(datas.value(QStringLiteral("pavex_stat_function")).toString())
                       .arg(datas.value(QStringLiteral("pavex_data_duration")).toDouble());
    }

    // Both lists grow by one entry a call, so the same index in each belongs to the same event.
    QList<quint64> states;
    QList<QVariantMap> events;

private:
    QStringList &m_calls;
};

class RecordingPermissions : public SystemPermissions
{
public:
    explicit RecordingPermissions(QStringList &calls)
        : m_calls(calls)
    {
    }

    // The question goes into checked and not into the shared list, so expected call lists stay the
    // same whether or not a permission was asked for. Opening the permission page does appear
    // there.
    bool checkSystemPermission(quint64 index) override
    {
        checked << index;
        return granted;
    }
    void openAuthWebView() override { m_calls << QStringLiteral("permissionPage"); }

    // Tests that need the refused case set this to false before the press.
    bool granted = true;
    QList<quint64> checked;

private:
    QStringList &m_calls;
};

class RecordingWorkspace : public platform::Workspace
{
public:
    explicit RecordingWorkspace(QStringList &calls)
        : m_calls(calls)
    {
    }

    bool openURL(const QUrl &url) override
    {
        m_calls << QStringLiteral("open ") + url.toString();
        return true;
    }
    bool openFile(const QString &path) override
    {
        m_calls << QStringLiteral("openFile ") + path;
        return true;
    }
    // The call is recorded even when it is made to fail. An empty launchError means success;
    // otherwise its text is handed back in error and the result is false.
    bool launchApplication(const QString &application, QString &error) override
    {
        m_calls << QStringLiteral("launch ") + application;
        error = launchError;
        return launchError.isEmpty();
    }

    QString launchError;

private:
    QStringList &m_calls;
};

} // namespace keydispatch
