#pragma once

#include "translate/engines/TranslateResult.h"
#include "translate/window/AnchoredPlacement.h"
#include "translate/window/BoxLook.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

// The dictionary entry of one word: phonetics with play buttons, meanings by part of
// speech, word forms and related words as buttons, then the plain translation lines.
// Each refresh rebuilds the content, every element placed under the one before it.
class WordResultView : public QWidget
{
    Q_OBJECT
public:
    // The object names of the elements, by kind.
    static const QString PhoneticName;
    static const QString PhoneticValue;
    static const QString PlayButton;
    static const QString PartLabel;
    static const QString MeansLabel;
    static const QString ExchangeName;
    static const QString WordButton;
    static const QString PlainLines;

    explicit WordResultView(QWidget *parent = nullptr);

    // The result shown last.
    const std::optional<TranslateResult> &result() const { return m_result; }
    const BoxLook &look() const { return m_look; }

    std::function<void(WordResultView *view, const QString &speakURL)> playAudioBlock;
    std::function<void(WordResultView *view, const QString &word)> selectWordBlock;

    void refreshWithResult(const TranslateResult &result);
    // The elements of the last refresh, in the order they were placed.
    QList<QWidget *> elements() const;

    bool hasHeightForWidth() const override { return true; }
    // The content's height: 12 under the last element; the two margins without one.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *makeLabel(const QString &text, const QString &kind, bool wrapping);
    QWidget *makeWordButton(const QString &word);
    QWidget *makePlayButton(const QString &speakURL);
    void removeElements();
    void addPhonetics(const TranslateWordResult &word);
    void addParts(const TranslateWordResult &word);
    void addExchanges(const TranslateWordResult &word);
    void addSimpleWords(const TranslateWordResult &word);
    void addPlainLines(const QStringList &lines);
    // Places an element by the first-row rule: under the anchor (10 for the first of a list,
    // none for the others), or at the top without one.
    AnchoredPlacement::Rule firstRowRule(QWidget *widget, int left, qsizetype index) const;

    std::optional<TranslateResult> m_result;
    BoxLook m_look;
    AnchoredPlacement m_placement;
    qsizetype m_anchor = -1;
};
