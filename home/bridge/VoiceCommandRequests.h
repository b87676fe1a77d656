#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class BridgeRouter;
class LanguageManger;
class VoiceCommandStore;

// The pages' requests on the user's voice commands: list, add, edit, delete after the
// user agreed, and the installed applications. Main thread.
class VoiceCommandRequests
{
public:
    // The alert's answers: the user agreed to delete, or not.
    static constexpr int DeleteConfirmed = 1001;
    static constexpr int DeleteDeclined = 1000;
    // Asks the user whether to delete a command; answered once, later.
    using ConfirmDeletion = std::function<void(std::function<void(int response)> answered)>;
    // A text in the interface language.
    using Localized = std::function<QString(const QString &text)>;

    struct Neighbours {
        VoiceCommandStore &store;
        const LanguageManger &language;
        ConfirmDeletion confirmDeletion;
    };

    // The confirmation as an alert on the main window; "确定" answers DeleteConfirmed.
    static ConfirmDeletion alertConfirmation(Localized localized);

    explicit VoiceCommandRequests(Neighbours neighbours);

    // {"array": the rows, "totalNum": their number}.
    QJsonObject getKeyWords() const;
    void addCustomKeyWord(const QString &request);
    void editCustomKeyWord(const QString &request);
    // refreshCllBack runs with true after the user agreed, whatever the database did; never
    // when the user declined.
    void deleteCustomKeyWord(const QString &request, std::function<void(bool)> refreshCllBack);
    QJsonArray getinstalledAppList();

    // The handlers of the "voiceSearch/" requests; the object must outlive the router.
    void registerOn(BridgeRouter &router);

private:
    QJsonObject commandOf(const QString &request) const;
    // The time stamp in seconds, counted up past the ids already stored.
    QString uniqueId() const;

    Neighbours m_neighbours;
};
