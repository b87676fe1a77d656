/*
 * Builds the script that lets a page run without the application. It sets
 * window.webkit.messageHandlers to an object whose postMessage functions record what the page
 * sends. A CefViewQuery body brings a request and the name of a global callback: the request is
 * kept, its answer is looked up in the JSON below by the text before "?", and a timer hands it to
 * the callback. PlaySound bodies are merely kept in window.__saved. Since JSON is also valid as a
 * JavaScript literal, the answers are pasted into the script unchanged.
 */
#include "tests/home/web/PageBridgeStub.h"

namespace testsupport
{

namespace
{

// Answers shaped like the application's handlers give them.
const char CannedAnswers[] = R"JSON({
  "app/appSetting": {"areaFlag": 1, "isAutoStart": false, "version": "1.4.0 (140)", "language": "en",
    "langList": [{"lang": "en", "langName": "English"}, {"lang": "zh", "langName": "简体中文"},
      {"lang": "cht", "langName": "繁體中文"}, {"lang": "ja", "langName": "日本語"},
      {"lang": "es", "langName": "Español"}, {"lang": "vi", "langName": "Tiếng Việt"}],
    "isHiddenUpdate": true, "isHiddenLogs": 0, "cachePath": "/home/user/.local/share/deskloom/Documents"},
  "app/userArea": ["111", "222"],
  "operation/oneKeyDetect": {"desc": "", "deviceCode": 0, "deviceError": 6},
  "operation/checkStatusList": [
    {"item": "程序路径: /usr/bin/deskloom", "status": 1, "timestamp": "2026-12-17 10:00:00"},
    {"item": "辅助功能权限未开启", "status": false, "timestamp": "2026-12-17 10:00:00"}],
  "app/qrCode": {"qrCode": "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAFklEQVR4nGNkYPj/n4GBgYGJgYGBAQAZ/wL+9DyYKQAAAABJRU5ErkJggg=="},
  "device/serialNum": {"model": 22, "serialNum": "SN-0042-7788", "firmwareVer": "2.1.7"},
  "device/productInfo": {"brandImage": "", "productDesc1": "Voice mouse with four function keys",
    "userManual": "https://manual.invalid/guide", "mKeyShortClick": true,
    "buttons": [{"name": "voice_key", "long_default": 7, "short_default": 9},
      {"name": "translate_key", "long_default": 8, "short_default": 11},
      {"name": "m_key", "long_default": 16, "short_default": 19},
      {"name": "ai_key", "long_default": 23, "short_default": 21}],
    "mKeyGoogleEngine": false, "isFirstOpened": true, "hasGuidePage": 1, "backgroundColor": "2f6fde",
    "aiThemeColor": "2f6fde", "appName": "Morva Pro", "hiddenMenu": "", "customMenu": "", "settingMenu": "",
    "disableFunctions": "function_search_auto_set"},
  "device/productInfo/v2": {"uiSetting": "", "userSetting": "", "driverSetting": "", "others": "", "uiPages": "",
    "isFirstOpened": true},
  "operation/aiPageList": [
    {"tabName": "AI Chat", "url": "https://chat.invalid/", "hidden": 0, "tabId": "22_0"},
    {"tabName": "<img src=x onerror=\"window.__pwned=1\">", "url": "https://other.invalid/?a=<b>", "hidden": 1,
      "tabId": "22_1"}],
  "app/systemAuthority": {"isOpenBle": true, "isOpenMic": true, "isOpenSpe": true, "isOpenAcc": false,
    "isOpenSen": false, "desc": ""},
  "device/deviceSetting": {"asr_enablePtt": true, "typing_enableEnter": false, "asr_languageAndAccent": "zh_cn",
    "asr_typingOutputMode": 0, "getword_enable": false, "getword_tranToLanguage": "en",
    "translation_dialogMode": false, "translation_toLanguage": "en", "snapshot_ocrLanguage": "auto",
    "snapshot_tranToLanguage": "zh", "search_engine": "https://www.baidu.com/s?wd=",
    "mKey_searchEngine": "www.baidu.com", "mKey_url": "", "fileLocation": "",
    "voiceKeyShort_function": 9, "voiceKeyLong_function": 7, "trKeyShort_function": 11, "trKeyLong_funtion": 8,
    "mKeyShort_function": 19, "mKeyLong_function": 16, "aiKeyShort_function": 21, "aiKeyLong_function": 23},
  "device/mouse/hardwareSetting": {"dpi": "1200", "dpiIndex": 3, "enableLight": -1, "enableOpenUrl": false,
    "battery": 85, "isBlueTooth": 1},
  "device/mouse/dpiConfig": ["600", "800", "1000", "1200", "1600"],
  "device/getBatteryValue": {"batteryValue": "85.00"},
  "device/getIsFirstOpenedStatus": {"isFirstOpened": 0},
  "device/deviceToken": {"deviceToken": ""},
  "device/checkDeStatus": {},
  "device/getImageList": {"imageListName": "device.png,brand.png", "imageListPath": ""},
  "device/getImage": {"imageArray": []},
  "app/langList": [{"text": "Chinese (Mandarin)", "value": "zh_cn"}, {"text": "English", "value": "en_us"},
    {"text": "Japanese", "value": "ja"}, {"text": "English (target)", "value": "en"}, {"text": "Chinese", "value": "zh"}],
  "app/baiduOcrList": [{"text": "Automatic", "value": "auto"}, {"text": "English", "value": "ENG"}],
  "app/outputMode": [{"label": "Compatible mode", "value": "0"}, {"label": "Floating window mode", "value": "1"}],
  "app/searchEngineList": [{"name": "Baidu", "url": "https://www.baidu.com/s?wd="},
    {"name": "Google", "url": "https://www.google.com/search?q="}],
  "app/mkeySearchEngineList": [{"name": "Baidu", "url": "www.baidu.com"}, {"name": "Bing", "url": "www.bing.com"}],
  "voiceSearch/getKeyWords": {"array": [{"id": "1700000000", "keyword": "notes", "keywordType": "0",
    "keywordTypeDesc": "文件", "content": "/home/user/notes.txt"}], "totalNum": 1},
  "operation/openDialog": {"path": "/home/user/Chosen File.pdf"},
  "voiceSearch/deleteKeyWord": ""
})JSON";

} // namespace

// The script must run at document creation, or the page's first requests find no handler, and in
// the page's own script world, or the page does not see these window properties. The variable
// canned and window.__answers are the same object, so a later script that replaces an entry
// changes what answer() finds; replacing window.__answers itself would have no effect. Each new
// document runs the script again and starts with empty lists and the original answers.
QString pageBridgeStubScript()
{
    // A path without an entry still gets code 0, with an empty string as data. For the paths in
    // asynchronous the data is JSON text instead of an object: operation/openDialog yields the
    // text {"path":"/home/user/Chosen File.pdf"}, while an empty answer stays empty rather than
    // becoming a pair of quotes. The timer lets postMessage return before the callback runs, and a
    // callback that is no longer a function by then is skipped. The template may hold no second
    // numbered place marker, since a single arg() fills it.
    return QStringLiteral(R"JS((function () {
  var canned = %1;
  window.__answers = canned;
  var asynchronous = ['operation/openDialog', 'voiceSearch/deleteKeyWord'];
  window.__requests = [];
  window.__saved = [];
  function answer(request, callback) {
    var path = request.split('?')[0];
    var data = Object.prototype.hasOwnProperty.call(canned, path) ? canned[path] : '';
    if (asynchronous.indexOf(path) >= 0) data = data === '' ? '' : JSON.stringify(data);
    var envelope = { message: '获取成功', code: 0, data: data, request: request };
    setTimeout(function () { if (typeof window[callback] === 'function') window[callback](envelope); }, 5);
  }
  window.webkit = { messageHandlers: {
    CefViewQuery: { postMessage: function (body) { window.__requests.push(body.request); answer(body.request, body.onSuccess); } },
    PlaySound: { postMessage: function (body) { window.__saved.push(body); } } } };
})();)JS")
        .arg(QString::fromUtf8(CannedAnswers));
}

} // namespace testsupport
