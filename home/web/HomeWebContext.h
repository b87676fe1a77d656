#pragma once

class DownloadFileManager;
class HomeWebProfile;
class LanguageManger;
class NavigationRules;
class PageClassifier;
class RVUserInfoData;

namespace platform
{
class FileDialogs;
class Workspace;
} // namespace platform

// What every web view of the application works with; the root builds one, and the page
// containers hand it to their views.
struct HomeWebContext {
    static HomeWebContext &sharedHomeWebContext();

    HomeWebProfile &profile;
    DownloadFileManager &downloads;
    platform::FileDialogs &fileDialogs;
    platform::Workspace &workspace;
    const NavigationRules &rules;
    const PageClassifier &pages;
    const LanguageManger &language;
    const RVUserInfoData &session;
};
