#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <functional>
#include <memory>

namespace platform
{

// One open /dev/hidrawN, read on the main thread as reports arrive. Each read gives one
// report of at most 64 bytes. A read error or hang-up closes the node, so a device that
// is gone does not wake the event loop again and again.
class HidrawNode : public QObject
{
public:
    using ReportCallback = std::function<void(const QByteArray &report)>;

    // Null when the node cannot be opened; error then says why.
    static std::unique_ptr<HidrawNode> open(const QString &path, ReportCallback onReport, QString &error);

    // Takes over fd, which must be non-blocking.
    HidrawNode(int fd, const QString &path, ReportCallback onReport);
    ~HidrawNode() override;

    // Writes one report in a single write; false when the node is closed or the write fails.
    bool write(const QByteArray &report);
    void close();
    bool isOpen() const;

private:
    void readReport();

    mutable QMutex m_mutex; // the fd: writes may come from another thread
    int m_fd;
    QString m_path;
    ReportCallback m_onReport;
    QSocketNotifier m_notifier;
};

} // namespace platform
