/*
 * Drives a firmware update as a state machine in which each accepted answer triggers the next
 * frame. A start snapshots and checks the image, then pokes a worker thread that takes the first
 * step; later steps run on whichever thread hands in an answer. Steps change the shared state
 * under m_mutex and queue frame writes and most observer calls for the main thread, which runs
 * them in order without the lock. Start numbers and frame generations let work left over from an
 * earlier start or frame be recognised and ignored.
 */
#include "device/firmware/OTAManagerTest.h"
#include "base/util/SharedInstance.h"

#include "base/storage/ServiceSettings.h"
#include "base/util/AppLog.h"
#include "base/util/NotificationCenter.h"
#include "base/util/NotificationNames.h"
#include "base/util/Scheduler.h"
#include "device/firmware/YSKBinFileCheck.h"
#include "device/firmware/YSKConvert.h"

#include <QCryptographicHash>
#include <QThread>
#include <QtEndian>

#include <algorithm>

namespace
{

constexpr quint32 kPageLength = 4096;
constexpr quint32 kPieceLength = 55;
constexpr qsizetype kSubPackageLength = 20;
constexpr quint64 kFlashAddressSpace = quint64(1) << 32;
constexpr qsizetype kMarkerOffset = 0x0167;
constexpr qsizetype kShortestMarkedImage = 364;

const QString kResponseFailed = QStringLiteral("response data code failed");

const QString kTimeoutSetting = QStringLiteral("firmware/answerTimeoutMs");
const QString kImageCapSetting = QStringLiteral("firmware/maxImageBytes");
constexpr int kDefaultTimeoutMs = 5000;
constexpr int kDefaultImageCap = 2 * 1024 * 1024;

// Relies on the four states from BaseAddressAsked to RebootSent being numbered without a gap.
// Start is left out: no frame has been sent yet, so there is no answer to take, time out or
// cancel.
bool isUnderway(quint32 status)
{
    return status >= OTAManagerTest::BaseAddressAsked && status <= OTAManagerTest::RebootSent;
}

// How far the page and the piece addresses of an image go past its base address.
quint64 addressSpan(quint64 imageLength)
{
    // Both lengths are rounded up, and either can be the larger. For 10000 bytes the pages reach
    // 12288 and the pieces 10010; for 4096 bytes the pages reach 4096 but the pieces 4125.
    const quint64 pages = (imageLength + kPageLength - 1) / kPageLength * kPageLength;
    const quint64 pieces = (imageLength + kPieceLength - 1) / kPieceLength * kPieceLength;
    return std::max(pages, pieces);
}

QByteArray threadDescription()
{
    QThread *thread = QThread::currentThread();
    const QString name = thread->objectName();
    return QStringLiteral("<QThread: 0x%1>{name = %2}")
        .arg(quintptr(thread), 0, 16)
        .arg(name.isEmpty() ? QStringLiteral("(null)") : name)
        .toUtf8();
}

void logAnswer(const std::optional<QByteArray> &answer)
{
    AppLog(">>> handle rsp hexString = %s in thread: %s!!!",
        qUtf8Printable(YSKConvert::prexHexStrFromData(answer.value_or(QByteArray()))), threadDescription().constData());
}

} // namespace

OTAManagerTest &OTAManagerTest::sharedManager()
{
    return SharedInstance<OTAManagerTest>::get();
}

// The main-thread target is a QObject and belongs to the thread that creates it, so the manager
// has to be constructed on the main thread for its tasks to run there.
OTAManagerTest::OTAManagerTest(const Collaborators &collaborators)
    : m_usb(collaborators.usb)
    , m_ble(collaborators.ble)
    , m_settings(collaborators.settings)
    , m_mainThreadTarget([this] { runMainThreadTasks(); })
{
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    centre.addObserver(QString::fromLatin1(NotificationName::MouseLost), &m_mainThreadTarget,
        [this](const QVariant &) { linkLost(BluetoothLe, "the mouse disconnected"); });
    centre.addObserver(QString::fromLatin1(NotificationName::OtaLoaderLost), &m_mainThreadTarget,
        [this](const QVariant &) { linkLost(Usb, "the firmware loader was removed"); });
}

// The observers go first so that no notification reaches a half-destroyed manager. Waiting with
// m_threadMutex held cannot deadlock with the first step, which takes only m_mutex.
OTAManagerTest::~OTAManagerTest()
{
    NotificationCenter::defaultCenter().removeObservers(&m_mainThreadTarget);
    std::lock_guard locker(m_threadMutex);
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

quint32 OTAManagerTest::otaStatus() const
{
    std::lock_guard locker(m_mutex);
    return m_otaStatus;
}

// Returns a copy made under the lock, so the addresses in it belong together, though the update
// may have moved on by the time the caller reads them.
YSKTrunk OTAManagerTest::otaTrunk() const
{
    std::lock_guard locker(m_mutex);
    return m_otaTrunk;
}

std::optional<QString> OTAManagerTest::curPeripheral() const
{
    std::lock_guard locker(m_mutex);
    return m_curPeripheral;
}

std::optional<platform::BleCharacteristic> OTAManagerTest::writeCharacteristic() const
{
    std::lock_guard locker(m_mutex);
    return m_writeCharacteristic;
}

std::optional<platform::BleCharacteristic> OTAManagerTest::readCharacteristic() const
{
    std::lock_guard locker(m_mutex);
    return m_readCharacteristic;
}

qint64 OTAManagerTest::type() const
{
    std::lock_guard locker(m_mutex);
    return m_type;
}

OTAManagerTestDelegate *OTAManagerTest::delegate() const
{
    std::lock_guard locker(m_mutex);
    return m_delegate;
}

void OTAManagerTest::setDelegate(OTAManagerTestDelegate *delegate)
{
    std::lock_guard locker(m_mutex);
    m_delegate = delegate;
}

QByteArray OTAManagerTest::binData() const
{
    std::lock_guard locker(m_mutex);
    return m_binData;
}

// Takes effect at the next start: a running update keeps writing its own copy in m_image.
void OTAManagerTest::setBinData(const QByteArray &image)
{
    std::lock_guard locker(m_mutex);
    m_binData = image;
}

void OTAManagerTest::setBinSha256(const QByteArray &digest)
{
    std::lock_guard locker(m_mutex);
    m_binSha256 = digest;
}

void OTAManagerTest::startUpdateOTA(const QString &peripheral, const platform::BleCharacteristic &writeCharacteristic,
    const platform::BleCharacteristic &readCharacteristic)
{
    {
        std::lock_guard locker(m_mutex);
        m_writeCharacteristic = writeCharacteristic;
        m_readCharacteristic = readCharacteristic;
        m_curPeripheral = peripheral;
    }
    start(BluetoothLe);
}

// Sets no peripheral or characteristic, so with the Bluetooth LE transport the frames go to those
// stored by the other overload.
void OTAManagerTest::startUpdateOTA(qint64 transport)
{
    start(transport);
}

void OTAManagerTest::start(qint64 transport)
{
    quint64 startNumber = 0;
    QByteArray image;
    QByteArray digest;
    OTAManagerTestDelegate *observer = nullptr;
    {
        // A start restarts a running update: the answers and time-outs of the old one
        // find a new start number and frame count.
        std::lock_guard locker(m_mutex);
        m_type = transport;
        m_otaStatus = Start;
        m_running = true;
        startNumber = ++m_startNumber;
        // Forgetting the pending first step, the frame in flight and its generation together cuts
        // off the previous update: its queued step is not due, its answers find no frame waiting,
        // and its time-out carries an old generation.
        m_firstStepOf.reset();
        ++m_answerGeneration;
        m_inFlight.reset();
        m_image = m_binData;
        image = m_image;
        digest = m_binSha256;
        observer = m_delegate;
    }
    // Called without the lock, because m_mutex is not recursive and an observer that reads the
    // state through a getter would otherwise deadlock.
    if (observer)
        observer->onOTAUpdateStart(*this);

    // The image is read once and checked before anything reaches the device.
    const std::optional<OTAUpdateError> refused = imageRefusal(image, digest);
    const quint32 checkValue = refused ? 0 : YSKBinFileCheck::crc32ForBinFile(image);
    // Creates m_threadTarget if needed, which the poke below dereferences. Doing it before taking
    // m_mutex also keeps the two mutexes from being nested here.
    otaThread();
    std::lock_guard locker(m_mutex);
    // The checks ran unlocked, so another start may have come in meanwhile. If this was start 7
    // and the number is now 8, start 8 owns the state and this one leaves without a report.
    if (m_startNumber != startNumber)
        return;
    if (refused) {
        AppLog("固件被拒绝: %s", qUtf8Printable(refused->localizedDescription));
        // The domain is the bare message. Passing the description instead would put the "Code:"
        // prefix into the rebuilt error twice.
        postErrorWithCodeLocked(refused->code, refused->domain);
        return;
    }
    m_checkValue = checkValue;
    m_firstStepOf = startNumber;
    m_threadTarget->poke();
}

// Reads only its arguments and the settings, so it needs no lock. The size comes first, so an
// image over the cap is not hashed; an image exactly as long as the cap passes.
std::optional<OTAUpdateError> OTAManagerTest::imageRefusal(const QByteArray &image, const QByteArray &digest) const
{
    const int cap = m_settings.intValue(kImageCapSetting, kDefaultImageCap);
    if (image.size() > cap)
        return errorWithCode(OtaErrorCode::ImageTooLarge, QStringLiteral("firmware image too large"));
    if (!checkBinValidate(image))
        return errorWithCode(OtaErrorCode::ImageWithoutMarker, QStringLiteral("firmware image marker missing"));
    if (!digest.isEmpty() && QCryptographicHash::hash(image, QCryptographicHash::Sha256) != digest)
        return errorWithCode(OtaErrorCode::ImageDigestMismatch, QStringLiteral("firmware image digest mismatch"));
    return std::nullopt;
}

QThread *OTAManagerTest::otaThread()
{
    std::lock_guard locker(m_threadMutex);
    if (!m_thread) {
        m_thread = std::make_unique<QThread>();
        m_thread->setObjectName(QStringLiteral("com.pavex.ota.thread"));
        // The target is created on the calling thread and moved before the thread starts, so that
        // its pokes are delivered on the worker and not on the caller's thread.
        m_threadTarget = std::make_unique<OtaEventTarget>([this] { runFirstStep(); });
        m_threadTarget->moveToThread(m_thread.get());
        m_thread->start();
    }
    return m_thread.get();
}

// Runs on the worker thread after a poke. Two quick starts leave two pokes: the first to find the
// latest start's number takes the step and clears it, and the other finds nothing due.
void OTAManagerTest::runFirstStep()
{
    std::lock_guard locker(m_mutex);
    // A later start may have taken this step.
    const bool due = m_firstStepOf == m_startNumber && m_otaStatus == Start && m_running;
    m_firstStepOf.reset();
    if (!due)
        return;
    logAnswer(std::nullopt);
    stepLocked();
}

void OTAManagerTest::_handleCharacteristicResponseData(const std::optional<QByteArray> &answer)
{
    std::lock_guard locker(m_mutex);
    logAnswer(answer);
    if (takeAnswerLocked(answer))
        stepLocked();
}

bool OTAManagerTest::takeAnswerLocked(const std::optional<QByteArray> &answer)
{
    // A frame that is still queued counts as not written, so a repeated answer to the previous
    // frame cannot be taken for an answer to the next one.
    if (!isUnderway(m_otaStatus) || !m_inFlight || !m_inFlight->written) {
        AppLog("丢弃未请求的应答, 状态 %u", m_otaStatus);
        return false;
    }
    const std::optional<OtaAnswer> read = answer ? OtaAnswer::read(*answer) : std::nullopt;
    // A short answer leaves the frame in flight, so a full answer may still follow and the
    // time-out keeps running.
    if (!read) {
        AppLog("丢弃过短的应答: %lld 字节", static_cast<long long>(answer.value_or(QByteArray()).size()));
        return false;
    }
    // Cleared before the status is looked at, so one frame accepts one answer whether it reports
    // success or failure.
    m_inFlight.reset();
    m_otaTrunk.rsp_data = read->field;
    if (read->failed()) {
        AppLog("!!!!!!!!! 0x%02x -> %u !!!!!!", unsigned(read->status), unsigned(read->status));
        postErrorWithCodeLocked(OtaErrorCode::ResponseFailed, kResponseFailed);
        return false;
    }
    return true;
}

// Called for the first step and after each accepted answer. A state describes the frame last sent,
// so each case handles the answer to that frame and sends the next. Each case queues at most one
// frame.
void OTAManagerTest::stepLocked()
{
    const quint64 imageLength = static_cast<quint64>(m_image.size());
    // Used only while erasing and transferring, when base_addr already holds the device's answer.
    const quint64 end = quint64(m_otaTrunk.base_addr) + imageLength;
    switch (m_otaStatus) {
    case Start:
        m_otaTrunk.rsp_data.reset();
        postOTAUpdateProgressChangedLocked(5);
        AppLog("🏆🏆 开始获取基地址操作 ！！");
        _sendBaseAddrCmdLocked();
        m_otaStatus = BaseAddressAsked;
        return;
    case BaseAddressAsked: {
        // A base whose page or piece addresses would pass the top of the 32-bit address
        // space cannot be named in a frame: the addresses would wrap to the bottom.
        const quint32 base = qFromLittleEndian<quint32>(m_otaTrunk.rsp_data.value_or(QByteArray(4, '\0')).constData());
        // A span ending exactly at 2^32 still fits. With base 0xFFFFF000, an image of 4070 bytes
        // spans 4096 and is accepted, while one of 4096 bytes spans 4125 and is refused.
        if (quint64(base) + addressSpan(imageLength) > kFlashAddressSpace) {
            AppLog("基地址超出范围: %u", base);
            postErrorWithCodeLocked(OtaErrorCode::ResponseFailed, kResponseFailed);
            return;
        }
        m_otaTrunk.base_addr = base;
        m_otaTrunk.erase_base_addr = base;
        m_otaTrunk.update_addr = base;
        postOTAUpdateProgressChangedLocked(10);
        AppLog("🥇 已获取基地址: %08X base_address: %u", base, base);
        m_otaStatus = Erasing;
        AppLog("🏆🏆 开始擦除操作 ！！");
        _sendOTAEraseCmdLocked();
        return;
    }
    case Erasing:
        // erase_base_addr is the next page to erase. With base 0 and 10000 bytes, pages 0, 4096
        // and 8192 are erased; at 12288 the end is passed and this answer sends the first piece
        // instead.
        if (m_otaTrunk.erase_base_addr < end) {
            AppLog("🥈 开始擦除地址: %llX, 进度 %.2f",
                static_cast<unsigned long long>(m_otaTrunk.erase_base_addr),
                double(m_otaTrunk.erase_base_addr) / double(end));
            _sendOTAEraseCmdLocked();
        } else {
            AppLog("erase_base_addr == %llu,base_addr ==%u",
                static_cast<unsigned long long>(m_otaTrunk.erase_base_addr), m_otaTrunk.base_addr);
            m_otaStatus = Transfer;
            AppLog("🏆🏆 开始传输文件操作 ！！");
            _sendOTAFileDataCmdLocked();
        }
        return;
    case Transfer:
        if (m_otaTrunk.update_addr < end) {
            const quint64 sent = m_otaTrunk.update_addr - m_otaTrunk.base_addr;
            AppLog("🥉 已传输文件传输大小 %d byte, bin文件总大小 %ld ", int(sent), long(imageLength));
            // Transfer covers the range from 30 to 90 percent: 5500 of 10000 bytes gives 30 + 60 *
            // 0.55 = 63. The division is safe from zero because the marker check has refused an
            // empty image.
            postOTAUpdateProgressChangedLocked(float(30.0 + 60.0 * double(sent) / double(imageLength)));
            _sendOTAFileDataCmdLocked();
        } else {
            m_otaStatus = RebootSent;
            AppLog("🏆🏆 开始重启操作 ！！");
            // Reported before the reboot frame is answered, so 100 percent does not mean
            // completion; the observer learns that from the separate call in the next state.
            postOTAUpdateProgressChangedLocked(100);
            _sendOTARebootCmdLocked();
        }
        return;
    case RebootSent:
        m_otaStatus = Done;
        m_running = false;
        postOTAUpdateProgressChangedLocked(100);
        AppLog("🏆🏆 重启完成 ！！");
        postToObserverLocked([this](OTAManagerTestDelegate &observer) { observer.onOTAUpdateStatusCompletion(*this); });
        return;
    default:
        return;
    }
}

void OTAManagerTest::_sendBaseAddrCmdLocked()
{
    const QByteArray frame = buildCmdDataForBaseAddress();
    AppLog("基地址data==<%s>", frame.toHex().constData());
    _writeDataToPeripheralLocked(frame);
}

void OTAManagerTest::_sendOTAEraseCmdLocked()
{
    // The base address check keeps every page below 2^32.
    _writeDataToPeripheralLocked(buildCmdDataForErase(quint32(m_otaTrunk.erase_base_addr)));
    // Moves on as soon as the frame is queued, not when it is answered. No step goes back to a
    // page, since a failure answer or a time-out ends the whole update.
    m_otaTrunk.erase_base_addr += kPageLength;
}

void OTAManagerTest::_sendOTAFileDataCmdLocked()
{
    const quint64 end = quint64(m_otaTrunk.base_addr) + quint64(m_image.size());
    const qsizetype offset = qsizetype(m_otaTrunk.update_addr - m_otaTrunk.base_addr);
    // The last piece takes what is left. For 10000 bytes, 181 pieces of 55 cover 9955 and the last
    // has 45; for 110 bytes the second piece is a full 55, so no empty piece follows.
    const qsizetype length
        = quint64(m_otaTrunk.update_addr) + kPieceLength >= end ? m_image.size() - offset : qsizetype(kPieceLength);
    const QString address
        = YSKConvert::addString(QStringLiteral("0"), 8, YSKConvert::noPrexHexStrFromDecimal(m_otaTrunk.update_addr));
    _writeDataToPeripheralLocked(buildCmdUpdateData(QByteArrayView(m_image).sliced(offset, length), address));
    m_otaTrunk.update_addr += kPieceLength;
}

void OTAManagerTest::_sendOTARebootCmdLocked()
{
    _writeDataToPeripheralLocked(buildRebootCmdData(quint32(m_image.size()), m_checkValue));
}

void OTAManagerTest::_writeDataToPeripheralLocked(const QByteArray &frame)
{
    // Transport and destination are captured now, under the lock, so the main-thread task can
    // write without reading state that a later start may change.
    const QList<Write> writes { { frame, m_type, m_curPeripheral.value_or(QString()), m_writeCharacteristic } };
    const quint64 generation = ++m_answerGeneration;
    m_inFlight = InFlight { .generation = generation };
    onMainThreadLocked([this, writes, generation] {
        // Marked as written before the write itself, because the answer may arrive on another
        // thread before writeFrames returns and would then be dropped.
        frameWritten(generation);
        writeFrames(writes);
        armAnswerTimeout(generation);
    });
}

void OTAManagerTest::frameWritten(quint64 generation)
{
    std::lock_guard locker(m_mutex);
    // A newer frame or a restart may have replaced the one this task was queued for; its mark must
    // not pass to the other frame.
    if (m_inFlight && m_inFlight->generation == generation)
        m_inFlight->written = true;
}

void OTAManagerTest::writeFrames(const QList<Write> &writes)
{
    for (const Write &write : writes) {
        // Any transport other than BluetoothLe counts as USB, here and in linkLost.
        if (write.transport != BluetoothLe) {
            m_usb.otaUpdateWith(write.frame);
            continue;
        }
        // A skipped frame raises no error here. When it belongs to an update, the time-out armed
        // afterwards ends that update.
        if (!write.characteristic)
            continue;
        if (!write.characteristic->has(platform::BleProperty::Write)
            && !write.characteristic->has(platform::BleProperty::WriteWithoutResponse)) {
            AppLog("该字段不可写！");
            continue;
        }
        m_ble.sendData(write.frame, write.peripheral, *write.characteristic);
    }
}

// Runs only in main-thread tasks, so m_timeoutToken needs no lock. At most one time-out is
// pending, and the lower bound of 1 ms covers a zero or negative setting.
void OTAManagerTest::armAnswerTimeout(quint64 generation)
{
    Scheduler &scheduler = Scheduler::shared();
    if (m_timeoutToken)
        scheduler.cancel(*m_timeoutToken);
    const int timeoutMs = std::max(1, m_settings.intValue(kTimeoutSetting, kDefaultTimeoutMs));
    m_timeoutToken
        = scheduler.after(timeoutMs, &m_mainThreadTarget, [this, generation] { answerTimedOut(generation); });
}

void OTAManagerTest::answerTimedOut(quint64 generation)
{
    std::lock_guard locker(m_mutex);
    // Cancelling the timer is not enough, since an answer does not cancel it. If frame 12 was
    // answered and frame 13 queued, the time-out of 12 sees generation 13 and does nothing.
    if (generation != m_answerGeneration || !isUnderway(m_otaStatus))
        return;
    AppLog("固件升级应答超时, 状态 %u", m_otaStatus);
    postErrorWithCodeLocked(OtaErrorCode::ResponseTimedOut, QStringLiteral("response timed out"));
}

void OTAManagerTest::linkLost(qint64 transport, const char *message)
{
    std::lock_guard locker(m_mutex);
    // Losing the link that the update does not use is ignored. Both sides are reduced to Bluetooth
    // LE or not before they are compared.
    if (!isRunningLocked() || (m_type == BluetoothLe) != (transport == BluetoothLe))
        return;
    AppLog("固件升级中断: %s", message);
    postErrorWithCodeLocked(OtaErrorCode::LinkLost, QString::fromLatin1(message));
}

// m_running is needed because Start is both the idle state and the first state of an update.
// Unlike isUnderway, this also covers the time before the first frame.
bool OTAManagerTest::isRunningLocked() const
{
    return m_running && m_otaStatus <= RebootSent;
}

void OTAManagerTest::cancelOTAUpdate()
{
    std::lock_guard locker(m_mutex);
    if (!isUnderway(m_otaStatus))
        return;
    // The queued time-out and any late answer find a state outside the underway range and are
    // dropped, so neither has to be removed.
    m_otaStatus = Cancelled;
    m_running = false;
}

// Changes only the state and queues no step; an update begins through startUpdateOTA.
void OTAManagerTest::resetOTAStatus()
{
    std::lock_guard locker(m_mutex);
    m_otaStatus = Start;
}

bool OTAManagerTest::checkBinValidate(QByteArrayView image)
{
    // The marker occupies bytes 359 to 362, so this length check also keeps the slice below within
    // the image.
    if (image.size() < kShortestMarkedImage)
        return false;
    return YSKConvert::prexHexStrFromData(image.sliced(kMarkerOffset, 4)) == QLatin1String("0x51525251");
}

void OTAManagerTest::sendMsgWithSubPackage(
    const QByteArray &bytes, const QString &peripheral, const platform::BleCharacteristic &characteristic)
{
    std::lock_guard locker(m_mutex);
    QList<Write> writes;
    for (qsizetype at = 0; at < bytes.size(); at += kSubPackageLength)
        writes.append({ bytes.mid(at, kSubPackageLength), m_type, peripheral, characteristic });
    // All pieces travel in one task, so no other queued frame gets between them; 45 bytes go out
    // as 20, 20 and 5. They are not recorded as in flight and get no time-out.
    onMainThreadLocked([this, writes] { writeFrames(writes); });
}

void OTAManagerTest::postOTAUpdateProgressChangedLocked(float progress)
{
    postToObserverLocked(
        [this, progress](OTAManagerTestDelegate &observer) { observer.onOTAUpdateStatusDidChange(*this, progress); });
}

void OTAManagerTest::postErrorWithCodeLocked(int code, const QString &message)
{
    // The state changes at once, while the observer hears of it later on the main thread. Further
    // answers are dropped from here on.
    m_otaStatus = Failed;
    m_running = false;
    const OTAUpdateError error = errorWithCode(code, message);
    postToObserverLocked(
        [this, error](OTAManagerTestDelegate &observer) { observer.onOTAUpdateStatusFailure(*this, error); });
}

void OTAManagerTest::postToObserverLocked(std::function<void(OTAManagerTestDelegate &)> call)
{
    onMainThreadLocked([this, call = std::move(call)] {
        // The delegate is looked up when the task runs, not when it is queued, so an observer that
        // has set it to null on the main thread gets no late call. delegate() takes m_mutex, which
        // is why tasks must run unlocked.
        if (OTAManagerTestDelegate *observer = delegate())
            call(*observer);
    });
}

// The task is queued before the poke, so the poke cannot find the queue without it.
void OTAManagerTest::onMainThreadLocked(std::function<void()> task)
{
    m_mainThreadTasks.push_back(std::move(task));
    m_mainThreadTarget.poke();
}

void OTAManagerTest::runMainThreadTasks()
{
    // Empties the whole queue on one poke; the pokes left over find it empty and return. The lock
    // is released before each task, since tasks take it themselves and may queue more.
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard locker(m_mutex);
            if (m_mainThreadTasks.empty())
                return;
            task = std::move(m_mainThreadTasks.front());
            m_mainThreadTasks.pop_front();
        }
        task();
    }
}
