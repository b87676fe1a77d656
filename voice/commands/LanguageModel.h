#pragma once

#include <QString>

// One language as the recognition and translation services name it: a display name in the
// interface language and the language's code for each service. A field no factory set is
// a null text.
class LanguageModel
{
public:
    // Each factory localises the name through the interface's string tables.
    static LanguageModel initWithLanguageSystemAiuiIflyGoogle(
        const QString &name, const QString &system, const QString &aiui, const QString &ifly, const QString &google);
    static LanguageModel initWithLanguageBaidu(const QString &name, const QString &baidu);
    static LanguageModel initWithLanguageSystem(const QString &name, const QString &system);

    const QString &language() const { return m_language; }
    const QString &system() const { return m_system; }
    const QString &ifly() const { return m_ifly; }
    const QString &aiui() const { return m_aiui; }
    const QString &google() const { return m_google; }
    const QString &baidu() const { return m_baidu; }

    void setLanguage(const QString &language) { m_language = language; }
    void setSystem(const QString &system) { m_system = system; }
    void setIfly(const QString &ifly) { m_ifly = ifly; }
    void setAiui(const QString &aiui) { m_aiui = aiui; }
    void setGoogle(const QString &google) { m_google = google; }
    void setBaidu(const QString &baidu) { m_baidu = baidu; }

private:
    explicit LanguageModel(const QString &name);

    QString m_language; // the display name
    QString m_system; // the platform recogniser
    QString m_ifly; // iFlytek dictation
    QString m_aiui; // iFlytek AIUI
    QString m_google; // the translation relay
    QString m_baidu; // Baidu translation
};
