#pragma once

#include "base/prefs/NepLocalizedString.h"
#include "base/storage/ServiceSettings.h"
#include "device/protocol/ConnectionDataManager.h"
#include "device/protocol/DeviceAudioReportDecoder.h"
#include "device/protocol/SBCUtil.h"
#include "tests/device/protocol/ReportParserFakes.h"
#include "tests/device/protocol/SbcSineFixtures.h"
#include "tests/support/TestEnvironment.h"
#include "tests/voice/VoiceInputFixture.h"
#include "voice/engines/AudioAsrSuperService.h"
#include "voice/engines/AudioAsrSuperServiceDelegate.h"

#include <QSettings>

#include <mutex>
#include <utility>

namespace voicetest
{

// Every text an engine reports, from whatever thread.
class RecordingDelegate : public AudioAsrSuperServiceDelegate
{
public:
    using Result = std::pair<QString, qint64>;

    void backAudioIdentificationText(const QString &text, AsrResultType type) override
    {
        const std::lock_guard lock(m_mutex);
        m_results.append({ text, static_cast<qint64>(type) });
    }

    QList<Result> results() const
    {
        const std::lock_guard lock(m_mutex);
        return m_results;
    }

private:
    mutable std::mutex m_mutex;
    QList<Result> m_results;
};

// The voice input's neighbours with a report parser whose audio decoder is real, so the
// mouse's audio reaches an engine as it would from the link.
class EngineFixture : public VoiceInputFixture
{
protected:
    void connectMouse(qint64 connectionMode, qint64 devieType, const QString &sn = QStringLiteral("tovu0a00b1c2d3"))
    {
        auto mouse = std::make_shared<RVMouseInfoItem>();
        mouse->sn = sn;
        mouse->deviceConnectionMode = connectionMode;
        mouse->devieType = devieType;
        session.setMouseInfoItem(mouse);
    }

    // Bluetooth LE audio reports of a sine, fed to the parser; the PCM they decode to.
    QByteArray feedBluetoothAudio(int reportCount)
    {
        const QList<QByteArray> frames
            = testsupport::sineFrames(testsupport::SbcFixtureCodec::SbcLoudness, reportCount * 3);
        for (int report = 0; report < reportCount; ++report)
            parser.beginProcessingTheConnectionData(frames.mid(report * 3, 3).join() + QByteArray(4, '\x55'), true);
        return testsupport::referenceDecode(testsupport::SbcFixtureCodec::SbcLoudness, frames);
    }

    AudioAsrSuperService::Collaborators collaborators()
    {
        return { .session = session,
            .language = language,
            .deviceAudio = parser,
            .authorize = authorize,
            .audioInput = audioInput,
            .overlay = overlay,
            .toast = toast,
            .localized = [this](const QString &text) {
                return NepLocalizedString::nepAppLocalizedString(text, language, tables);
            } };
    }

    // Service settings of a file of the test's own ("group/key" to value).
    static ServiceSettings settingsOf(const QMap<QString, QString> &values)
    {
        const QString path
            = testsupport::makeTemporaryFolder(QStringLiteral("settings")) + QStringLiteral("/services.ini");
        {
            QSettings file(path, QSettings::IniFormat);
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                file.setValue(it.key(), it.value());
        }
        return ServiceSettings(QStringList { path });
    }

    testsupport::FakeReportParserNeighbours links;
    SBCUtil codec;
    DeviceAudioReportDecoder decoder { links.usb, links.ble, codec };
    ConnectionDataManager parser { links.collaborators(session, &decoder) };
    RecordingDelegate delegate;
};

} // namespace voicetest
