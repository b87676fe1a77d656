/*
 * Shows up to three entries in a column and reports a click on one to the delegate as a tag.
 * setUILanage() sets texts, visibility and places together; it runs at construction and again on
 * either refresh notification, so a changed language or model needs no new menu. The notification
 * handlers capture this object, which is why the destructor removes them.
 */
#include "home/window/HomeMenuView.h"

#include "base/prefs/LanguageManger.h"
#include "base/util/NotificationCenter.h"
#include "device/config/DeviceConfigManger.h"
#include "home/window/TagButton.h"

namespace
{

constexpr int MenuWidth = 140;

} // namespace

HomeMenuView::HomeMenuView(const Neighbours &neighbours, QWidget *parent)
    : QWidget(parent)
    , m_neighbours(neighbours)
    , m_settingBtn(new TagButton(SettingTag, this))
    , m_supportBtn(new TagButton(SupportTag, this))
    , m_feedbackBtn(new TagButton(FeedbackTag, this))
{
    // A plain QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("HomeMenuView { background: #F3F3F3; }"
                                 "QPushButton { border: none; color: black; text-align: center; }"));
    for (TagButton *button : { m_settingBtn, m_supportBtn, m_feedbackBtn })
        connect(button, &QPushButton::clicked, this, [this, button] { btnAction(button); });
    setUILanage();
    for (const char *name : { "RefreshLanguageNotification", "RefreshViewNotification" })
        m_neighbours.notifications.addObserver(
            QString::fromLatin1(name), this, [this](const QVariant &) { setUILanage(); });
}

HomeMenuView::~HomeMenuView()
{
    m_neighbours.notifications.removeObservers(this);
}

void HomeMenuView::setUILanage()
{
    const LanguageManger &language = m_neighbours.language;
    m_settingBtn->setText(language.codeName(QStringLiteral("软件设置")));
    m_supportBtn->setText(language.codeName(QStringLiteral("技术支持")));
    m_feedbackBtn->setText(language.codeName(QStringLiteral("意见反馈")));
    const bool brevon = m_neighbours.config.isBrevon();
    m_supportBtn->setVisible(!brevon);
    // Must be set before placeEntries(), which reads it for the feedback entry's place.
    m_topTraint = brevon ? 0 : EntryHeight;
    placeEntries();
}

void HomeMenuView::placeEntries()
{
    m_settingBtn->setGeometry(0, 0, MenuWidth, EntryHeight);
    m_supportBtn->setGeometry(0, EntryHeight, MenuWidth, EntryHeight);
    // With the support entry shown this is at 44 + 44 = 88, otherwise at 44 + 0, over the hidden
    // entry.
    m_feedbackBtn->setGeometry(0, EntryHeight + m_topTraint, MenuWidth, EntryHeight);
    // QRect::bottom() is the last row inside, hence the 1: an entry at 88 ends at 131 and the menu
    // is 132 high.
    resize(MenuWidth, m_feedbackBtn->geometry().bottom() + 1);
}

void HomeMenuView::btnAction(QAbstractButton *sender)
{
    int tag = 0;
    if (sender == m_settingBtn)
        tag = SettingTag;
    else if (sender == m_supportBtn)
        tag = SupportTag;
    else if (sender == m_feedbackBtn)
        tag = FeedbackTag;
    if (m_delegate)
        m_delegate->menuOperationWith(tag);
}
