#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace platform
{
class Workspace;
}

class RVToastManager;
class ServiceSettings;
struct HttpReply;

// Compares the application's version with the one the store lists and offers the store
// page when the store's is newer. Asks the store without blocking; failures end quietly in
// the log. Main thread.
class CheckVersionHelper
{
public:
    struct Dependencies {
        const ServiceSettings &settings;
        RVToastManager &toast;
        platform::Workspace &workspace;
        // The interface text of a Chinese source text.
        std::function<QString(const QString &)> localized;
        QString appVersion;
    };

    static CheckVersionHelper &sharedInstance();

    explicit CheckVersionHelper(Dependencies dependencies);

    // Called by nothing: the outcome is for the user, not the caller.
    using Completion = std::function<void(const QVariant &)>;
    // Runs once the lookup has ended and its outcome is shown or logged.
    using Ended = std::function<void()>;

    // Returns at once; the outcome is a sheet, a toast or a log line. completion is kept
    // uncalled; ended runs when the lookup ends, unless this helper has gone by then.
    void checkAppVersion(Completion completion = {}, Ended ended = {});
    // The sheet on the main window; its first button opens the store page.
    void showAlert();

    // Whether store is a later version than installed, compared part by part (1.2 equals
    // 1.2.0; 1.2.10 is later than 1.2.9 and earlier than 1.3).
    static bool isNewerVersion(const QString &store, const QString &installed);

private:
    void judge(const HttpReply &reply);

    Dependencies m_dependencies;
    // Replies arriving after this helper went are dropped.
    QObject m_replyContext;
};
