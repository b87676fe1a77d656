#pragma once

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <functional>

class QAction;
class QLabel;

// A button that shows the current choice with a small down arrow and, on a press, pops up
// a menu of its titles; choosing one shows it and reports its index and title. The border
// and the label follow the light or dark appearance.
class PopUpButton : public QPushButton
{
    Q_OBJECT
public:
    explicit PopUpButton(QWidget *parent = nullptr);

    const QStringList &titles() const { return m_titles; }
    QLabel *textField() const { return m_textField; }
    QLabel *imageView() const { return m_imageView; }
    // The menu while it exists: none before the first press and after each choice.
    QMenu *customMenu() const { return m_customMenu; }
    QColor borderColor() const { return m_borderColor; }

    std::function<void(qint64 index, const QString &title)> menuItemSeletedBlock;

    // Stores the titles; a menu that exists (shown or dismissed) is rebuilt from them.
    void updateMenuWithTitleArray(const QStringList &titles);
    // Shows the title at the index when there is one; reports nothing.
    void updateWithIndex(qint64 index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setup();
    void setupMenu();
    void clickItem(QAction *item);
    void press();
    void setBorderColor(const QColor &colour);
    void showTitle();

    QStringList m_titles;
    QString m_title;
    QLabel *m_textField = nullptr;
    QLabel *m_imageView = nullptr;
    QPointer<QMenu> m_customMenu;
    QColor m_borderColor;
};
