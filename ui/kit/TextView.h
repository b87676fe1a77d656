#pragma once

#include <QTextBlockFormat>
#include <QTextEdit>

class QMimeData;

// The house text view: 14-pixel system font, 1.2 line height, 5 after each paragraph, an inset
// of 8 by 12, #333333 text in light and white text in dark appearance; pastes plain text
// only.
class TextView : public QTextEdit
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);

    // The room between the view's edges and its text: width at each side, height above and
    // below.
    QSize textContainerInset() const { return QSize(viewportMargins().left(), viewportMargins().top()); }

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Setting or clearing the text starts a new document with plain paragraphs; this gives
    // them the house spacing back.
    void keepHouseParagraphs();

    QTextBlockFormat m_paragraph;
    bool m_keepingParagraphs = false;
};
