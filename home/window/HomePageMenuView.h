#pragma once

#include "device/config/DeviceConfigModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class DeviceConfigManger;
class QPropertyAnimation;
class QScrollArea;
class TagButton;

// Told which tab of the strip the user chose.
class HomeTopBarViewDelegate
{
public:
    virtual ~HomeTopBarViewDelegate() = default;
    virtual void topTabAction(qint64 tag) = 0;
};

// The main window's tab strip: one flat button per visible web tab of the connected model
// in a row that scrolls sideways without scroll bars; the chosen tab carries a violet to
// blue gradient. Button tags are 240 + the entry's position in the tab list.
class HomePageMenuView : public QWidget
{
public:
    static constexpr int FirstTag = 240;
    static constexpr int ScrollStep = 120;

    explicit HomePageMenuView(DeviceConfigManger &config, QWidget *parent = nullptr);
    ~HomePageMenuView() override;

    // Not owned; it must outlive the strip or be reset first.
    void setDelegate(HomeTopBarViewDelegate *delegate) { m_delegate = delegate; }

    // Builds the buttons of the tab list the pages are built from, only while the row holds
    // none, and highlights the first of them.
    void createTabButtons(const QList<DeviceConfigModel> &tabs);
    void buttonAction(TagButton *button);
    // Presses the first visible tab after position 0 of the built list, when it has a button.
    void refreshSelectButton();
    // Removes the buttons and their list, and with them the highlight; the current button
    // stays, detached.
    void removeTabButtons();
    // The tab list the buttons were built from, position for position; empty while the row
    // holds none.
    const QList<DeviceConfigModel> &tabs() const { return m_tabs; }

    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *contentView() const { return m_contentView; }
    TagButton *currBtn() const { return m_currBtn; }
    TagButton *buttonWithTag(int tag) const;
    // The button that shows the gradient, if any.
    TagButton *highlightedButton() const { return m_highlighted; }
    // The width a tab title takes in the strip's font.
    static qreal titleWidth(const QString &title);

private:
    void highlight(TagButton *button);
    void scrollTo(int x);

    DeviceConfigManger &m_config;
    HomeTopBarViewDelegate *m_delegate = nullptr;
    // The list the buttons stand for.
    QList<DeviceConfigModel> m_tabs;
    QScrollArea *m_scrollView;
    QWidget *m_contentView;
    QPropertyAnimation *m_scrollAnimation;
    TagButton *m_currBtn = nullptr;
    QPointer<TagButton> m_highlighted;
    // The current button after its row was removed: kept so that pressing the next row's
    // first button still counts as a change of tab.
    std::unique_ptr<TagButton> m_detachedCurrent;
};
