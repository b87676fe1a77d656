/*
 * Checks that LanguageModel's factories translate the language name into the interface language
 * and fill in just the service codes they are given. The factories receive no language or string
 * table as arguments, so the fixture registers its own through SharedInstance before a model is
 * built.
 */
#include "voice/commands/LanguageModel.h"
#include "base/util/SharedInstance.h"
#include "tests/voice/VoiceInputFixture.h"

namespace
{

// The interface in English, whose table translates "打开".
class LanguageEntry : public voicetest::VoiceInputFixture
{
protected:
    // Replaces the base version without calling it, so Chinese is not set first.
    void SetUp() override { language.setUiLanguageCode(QStringLiteral("en")); }

    // Derived members are built after those of the base and destroyed before them, so language and
    // tables outlive both registrations.
    SharedInstance<LanguageManger>::Registration languageRegistration { language };
    SharedInstance<LocalizedStringTables>::Registration tablesRegistration { tables };
};

TEST_F(LanguageEntry, EachFactorySetsItsOwnFieldsAndLeavesTheRestNull)
{
    struct Case {
        const char *name;
        LanguageModel model;
        QStringList system_aiui_ifly_google_baidu; // "<null>" for a field left unset
    };
    const QString null = QStringLiteral("<null>");
    // isNull() and not isEmpty(): a code set to an empty string would count as set.
    const auto shown = [&](const QString &field) { return field.isNull() ? null : field; };
    const QList<Case> cases = {
        { "system, aiui, ifly, google",
            LanguageModel::initWithLanguageSystemAiuiIflyGoogle(QStringLiteral("打开"), QStringLiteral("zh-CN"),
                QStringLiteral("main_box"), QStringLiteral("zh_cn"), QStringLiteral("zh-CN-g")),
            { "zh-CN", "main_box", "zh_cn", "zh-CN-g", null } },
        { "baidu", LanguageModel::initWithLanguageBaidu(QStringLiteral("打开"), QStringLiteral("zh")),
            { null, null, null, null, "zh" } },
        { "system", LanguageModel::initWithLanguageSystem(QStringLiteral("打开"), QStringLiteral("en-US")),
            { "en-US", null, null, null, null } },
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(entry.model.language(), QStringLiteral("Open"));
        const QStringList fields { shown(entry.model.system()), shown(entry.model.aiui()), shown(entry.model.ifly()),
            shown(entry.model.google()), shown(entry.model.baidu()) };
        EXPECT_EQ(fields, entry.system_aiui_ifly_google_baidu);
    }
}

TEST_F(LanguageEntry, ANameWithoutATranslationStaysAsItIs)
{
    // Without an entry in the table the name itself is the result, not an empty string.
    const QString untranslated = QStringLiteral("没有翻译的语言");
    EXPECT_EQ(LanguageModel::initWithLanguageSystem(untranslated, QStringLiteral("xx")).language(), untranslated);
}

} // namespace
