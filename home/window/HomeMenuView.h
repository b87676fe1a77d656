#pragma once

#include <QWidget>

class DeviceConfigManger;
class LanguageManger;
class NotificationCenter;
class QAbstractButton;
class TagButton;

// Told which entry of the drop-down menu the user chose.
class HomeMenuViewDelegate
{
public:
    virtual ~HomeMenuViewDelegate() = default;
    virtual void menuOperationWith(qint64 tag) = 0;
};

// The main window's drop-down menu: settings (tag 100), technical support (101) and
// feedback (102), titled in the interface language. Models of the Brevon brand have no
// support entry; the feedback entry then moves up into its place.
class HomeMenuView : public QWidget
{
public:
    static constexpr int SettingTag = 100;
    static constexpr int SupportTag = 101;
    static constexpr int FeedbackTag = 102;
    static constexpr int EntryHeight = 44;

    struct Neighbours {
        const LanguageManger &language;
        const DeviceConfigManger &config;
        NotificationCenter &notifications;
    };

    explicit HomeMenuView(const Neighbours &neighbours, QWidget *parent = nullptr);
    ~HomeMenuView() override;

    // Not owned; it must outlive the menu or be reset first.
    void setDelegate(HomeMenuViewDelegate *delegate) { m_delegate = delegate; }

    void setUILanage();
    // Sends the pressed entry's tag to the delegate; 0 for a button that is no entry.
    void btnAction(QAbstractButton *sender);

    TagButton *settingBtn() const { return m_settingBtn; }
    TagButton *supportBtn() const { return m_supportBtn; }
    TagButton *feedbackBtn() const { return m_feedbackBtn; }
    // The feedback entry's distance below the settings entry's bottom.
    int topTraint() const { return m_topTraint; }

private:
    void placeEntries();

    Neighbours m_neighbours;
    HomeMenuViewDelegate *m_delegate = nullptr;
    TagButton *m_settingBtn;
    TagButton *m_supportBtn;
    TagButton *m_feedbackBtn;
    int m_topTraint = EntryHeight;
};
