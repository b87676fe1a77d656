#include "base/prefs/LocalizedStringTables.h"
#include "base/storage/AppPaths.h"
#include "tests/support/EventLoopWait.h"
#include "tests/voice/panels/SpeechPanelHarness.h"
#include "voice/panels/LanguagePopUp.h"

#include <QAbstractItemView>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

// The Chinese texts serve as the keys of the lookup as well.
const QStringList PanelTexts = { "复制", "翻译", "关闭", "复制成功" };

// An interface language: its texts and the interface code whose language lists it reads.
struct InterfaceLanguage {
    QString name;
    QString listsCode;
    std::function<QString(const QString &)> localized;
};

// The returned functions hold the tables by reference, so the tables must outlive the list.
QList<InterfaceLanguage> interfaceLanguages(LocalizedStringTables &tables)
{
    const QMap<QString, QString> listsCodes = { { "zh-Hans", "zh" }, { "zh-Hant", "cht" }, { "en", "en" },
        { "ja", "jp" }, { "vi", "vie" }, { "es", "spa" } };
    QList<InterfaceLanguage> languages;
    for (const QString &folder : tables.folderNames()) {
        // A folder missing from the map reads the English lists, and a text missing from its table
        // comes back as its Chinese key.
        languages.append({ folder, listsCodes.value(folder, "en"),
            [&tables, folder](const QString &text) { return tables.localizedString(folder, text).value_or(text); } });
    }
    // Longer than any table's texts: the worst case of the fit.
    const auto standIn
        = [](QMap<QString, QString> texts) { return [texts](const QString &text) { return texts.value(text, text); }; };
    languages.append({ "de (stand-in)", "en",
        standIn({ { "复制", "Kopieren" }, { "翻译", "Übersetzen" }, { "关闭", "Schließen" },
            { "复制成功", "In die Zwischenablage kopiert" } }) });
    languages.append({ "fr (stand-in)", "en",
        standIn({ { "复制", "Copier" }, { "翻译", "Traduire" }, { "关闭", "Fermer" }, { "复制成功", "Copié" } }) });
    return languages;
}

// Left in the build tree to be looked at.
void saveArtefact(QWidget *window, const QString &name)
{
    const QString folder = QStringLiteral(DESKLOOM_TEST_ARTEFACTS);
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().toImage().save(folder + QStringLiteral("/speech-panel-%1.png").arg(name)));
}

// One panel read in every interface language in turn, as a user who switches it sees it:
// each control shows its text whole, in that language.
TEST(SpeechPanelLook, EveryControlShowsItsWholeTextInEachInterfaceLanguage)
{
    LocalizedStringTables tables { AppPaths::resourceDirectory() };
    testsupport::SpeechPanelParts parts;
    // Read while the interface code is still zh, before the loop changes it, to compare with the
    // other languages' lists.
    const QStringList chineseLists = parts.language.getLanguageNameList(LanguageManger::TransToLanguage);
    for (const InterfaceLanguage &language : interfaceLanguages(tables)) {
        SCOPED_TRACE(qPrintable(language.name));
        // Both settings go in before the show, because the texts are checked right after it.
        parts.localized = language.localized;
        parts.language.setUiLanguageCode(language.listsCode);
        parts.panel.showWindow(SpeechWindow::ScreenText, false);
        parts.panel.setRpdText(QStringLiteral("你好"));
        // Sizes and visibility are measured below, so pending show and layout events must be
        // handled first.
        testsupport::processEventsFor(20);
        const SpeechPanelViews &views = parts.panel.views();

        if (language.name != QLatin1String("zh-Hans")) {
            // An untranslated text falls back to its key, so equality here means a gap in the
            // table. In zh-Hans the two may rightly be equal, hence the exception.
            for (const QString &text : PanelTexts)
                EXPECT_NE(language.localized(text), text) << "no " << qPrintable(text) << " in this language";
        }
        EXPECT_EQ(views.recoCopyBtn->text(), language.localized("复制"));
        EXPECT_EQ(views.transBtn->text(), language.localized("翻译"));
        EXPECT_EQ(views.closeBtn->toolTip(), language.localized("关闭"));

        // Hidden buttons are skipped: the layout gives them no size worth comparing.
        for (const QPushButton *button : views.mainBgView->findChildren<QPushButton *>()) {
            if (!button->isVisible())
                continue;
            SCOPED_TRACE(qPrintable(button->objectName()));
            EXPECT_GE(button->width(), button->sizeHint().width()) << "its text is cut";
            EXPECT_GE(button->height(), button->sizeHint().height());
            // The button's corner is mapped into the panel's coordinates, since its own position
            // is relative to its direct parent.
            EXPECT_TRUE(views.mainBgView->rect().contains(
                QRect(button->mapTo(views.mainBgView.get(), QPoint(0, 0)), button->size())))
                << "it reaches past the panel";
        }

        // The lists name every language whole, however narrow the pop-up.
        for (LanguagePopUp *popUp : { views.fromPupBtn, views.toPupBtn }) {
            SCOPED_TRACE(qPrintable(popUp->objectName()));
            // The list has its real width only while it is open.
            popUp->showPopup();
            const QAbstractItemView *list = popUp->view();
            EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
            if (popUp == views.toPupBtn)
                saveArtefact(list->window(), QStringLiteral("look-%1-list").arg(language.name.section(' ', 0, 0)));
            popUp->hidePopup();
        }
        if (language.listsCode != QLatin1String("zh")) {
            EXPECT_NE(views.toPupBtn->itemText(0), chineseLists.value(0)) << "the lists follow the language";
        }

        views.recoCopyBtn->click();
        EXPECT_EQ(parts.toast.textBtn()->text(), language.localized("复制成功"));
        parts.toast.hidden();
        saveArtefact(parts.panel.window(), QStringLiteral("look-%1").arg(language.name.section(' ', 0, 0)));
    }
}

} // namespace
