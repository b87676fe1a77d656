/*
 * Builds language entries: each factory passes the name to the private constructor, which looks it
 * up in the string tables, and then fills in just the codes it was given.
 */
#include "voice/commands/LanguageModel.h"

#include "base/prefs/NepLocalizedString.h"

// The lookup happens once, here, so the stored display name does not follow a later change of the
// interface language.
LanguageModel::LanguageModel(const QString &name)
    : m_language(NepLocalizedString::nepAppLocalizedString(name))
{
}

LanguageModel LanguageModel::initWithLanguageSystemAiuiIflyGoogle(
    const QString &name, const QString &system, const QString &aiui, const QString &ifly, const QString &google)
{
    LanguageModel model(name);
    model.m_system = system;
    model.m_aiui = aiui;
    model.m_ifly = ifly;
    model.m_google = google;
    return model;
}

LanguageModel LanguageModel::initWithLanguageBaidu(const QString &name, const QString &baidu)
{
    LanguageModel model(name);
    model.m_baidu = baidu;
    return model;
}

LanguageModel LanguageModel::initWithLanguageSystem(const QString &name, const QString &system)
{
    LanguageModel model(name);
    model.m_system = system;
    return model;
}
