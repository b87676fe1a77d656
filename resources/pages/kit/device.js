/* The device home page of both device packages: the mouse, its keys, voice, translation,
 * screen text, pointer and voice commands. mode "new" takes the keys from the model's
 * button configurations; "old" shows the classic three keys and keeps the page token. */
(function () {
  'use strict';
  var el = Kit.el;

  var longFunctions = [7, 23, 8, 16, 9];
  var shortFunctions = [9, 11, 12, 14, 17, 18, 19, 21, 24, 25, 27, 31, 33, 7, 8, 16];
  var keyNames = {
    voice_key: { prefix: 'voiceKey', titleKey: 'key_voice' },
    translate_key: { prefix: 'trKey', titleKey: 'key_translate' },
    m_key: { prefix: 'mKey', titleKey: 'key_m' },
    ai_key: { prefix: 'aiKey', titleKey: 'key_ai' }
  };
  var commandTypes = [{ value: '0', t: 'cmd_type_file' }, { value: '1', t: 'cmd_type_app' },
    { value: '2', t: 'cmd_type_web' }];
  var commandTypeNames = { 0: '文件', 1: '应用', 2: '网址' };

  /* A press without a default holds -1, which opens the capture as 9 does. */
  var sameFunction = { '-1': 9 };

  /* The press's list and the entry to show for the function it holds: one the list does not
   * offer (a model's default) is added under its name. */
  function functionChoice(numbers, held) {
    var shown = Object.prototype.hasOwnProperty.call(sameFunction, String(held)) ? sameFunction[String(held)] : held;
    var offered = numbers.slice();
    if (offered.indexOf(Number(shown)) < 0 && Kit.hasText('fn_' + shown)) offered.push(Number(shown));
    return {
      options: offered.map(function (number) { return { value: number, t: 'fn_' + number }; }),
      value: shown
    };
  }

  /* Settings keys under which a key's functions are read and written. */
  function readKey(prefix, press) {
    return prefix === 'trKey' && press === 'Long' ? 'trKeyLong_funtion' : prefix + press + '_function';
  }
  function writeKey(prefix, press) { return prefix + press + '_function'; }

  function save(key, value, status) {
    var request = 'device/setDeviceSetting?' + key + '=' + value;
    return status ? Kit.runWithStatus(status, request, 'saved') : Kit.request(request);
  }

  function loadThen(container, load, render) {
    Kit.clear(container);
    container.appendChild(Kit.loading());
    load().then(function (value) {
      Kit.clear(container);
      render(value);
      Kit.relabel(container);
    }, function (error) {
      Kit.clear(container);
      container.appendChild(Kit.failed(error, function () { loadThen(container, load, render); }));
      Kit.relabel(container);
    });
  }

  function optional(text) { return Kit.ask(text).catch(function () { return null; }); }

  function start(mode) {
    var root = document.getElementById('app');
    root.dataset.route = mode === 'new' ? 'device-new' : 'device-old';
    var page = el('div', { class: 'page', id: 'device-page' });
    root.appendChild(page);
    loadThen(page, function () {
      return Promise.all([Kit.ask('device/productInfo'), Kit.ask('device/deviceSetting'),
        optional('device/mouse/hardwareSetting'), optional('device/mouse/dpiConfig'),
        optional('device/getBatteryValue'), optional('device/deviceToken'), optional('device/checkDeStatus'),
        optional('device/productInfo/v2')]);
    }, function (values) { render(page, mode, values); });
  }

  function render(page, mode, values) {
    var product = values[0] || {};
    var settings = values[1] || {};
    var hardware = values[2] || {};
    var dpiLevels = Array.isArray(values[3]) ? values[3] : [];
    var battery = values[4] || {};
    var token = values[5] || {};
    Kit.setAccent(product.backgroundColor || product.aiThemeColor);

    page.appendChild(deviceHeader(product, hardware, battery, token, mode));
    page.appendChild(keysGroup(mode, product, settings));
    page.appendChild(voiceGroup(settings));
    page.appendChild(translationGroup(settings));
    page.appendChild(screenGroup(settings));
    page.appendChild(searchGroup(settings));
    page.appendChild(pointerGroup(hardware, dpiLevels));
    page.appendChild(commandsGroup());
    page.appendChild(settingsGroup());
  }

  function deviceHeader(product, hardware, battery, token, mode) {
    var picture = el('div', { class: 'device-picture', id: 'device-picture' }, Kit.icon('mouse', 56));
    Kit.ask('device/getImageList').then(function (list) {
      var names = String((list && list.imageListName) || '').split(',').filter(function (name) {
        return /^[\w.-]+$/.test(name);
      });
      var wanted = names.indexOf('device.png') >= 0 ? 'device.png' : names[0];
      if (!wanted) return null;
      return Kit.ask('device/getImage?imageListName=' + wanted);
    }).then(function (answer) {
      var image = answer && answer.imageArray && answer.imageArray[0];
      var data = image ? String(image.imageData || '').replace(/\s+/g, '') : '';
      if (/^[A-Za-z0-9+/=]+$/.test(data)) {
        Kit.clear(picture);
        picture.appendChild(el('img', { alt: '', src: 'data:image/png;base64,' + data }));
      }
    }).catch(function () {});

    var batteryChip = el('span', { class: 'chip', id: 'battery' });
    function showBattery(value) {
      var number = Math.round(parseFloat(value));
      Kit.clear(batteryChip);
      batteryChip.appendChild(el('span', { t: 'battery' }));
      batteryChip.appendChild(document.createTextNode(' ' + (isFinite(number) ? number + '%' : '—')));
    }
    showBattery(battery.batteryValue !== undefined ? battery.batteryValue : hardware.battery);
    Kit.on('battery', showBattery);
    var chips = el('div', { class: 'chips' }, batteryChip,
      Kit.chip(Number(hardware.isBlueTooth) === 1 ? 'connection_ble' : 'connection_usb', '', 'connection'));
    var storedToken = mode === 'old' ? readStoredToken() : '';
    if ((token && token.deviceToken) || storedToken) chips.appendChild(Kit.chip('account_linked', 'ok', 'token-chip'));
    return el('header', { class: 'page-header' }, picture,
      el('div', { class: 'grow' },
        el('h1', { id: 'device-name', text: String(product.appName || '') || Kit.t('my_mouse') }),
        el('p', { class: 'subtitle', id: 'device-desc', text: String(product.productDesc1 || '') }),
        chips));
  }

  function readStoredToken() {
    try { return window.localStorage.getItem('DESKLOOM_TOKEN') || ''; } catch (error) { return ''; }
  }

  function keyRows(prefix, titleKey, settings, mode) {
    var rows = [];
    ['Short', 'Long'].forEach(function (press) {
      var status = Kit.statusLine(prefix + press + '-status');
      /* A model without button configurations always holds the voice key for voice typing:
       * the application drops a stored choice, so the page offers none. */
      var fixed = mode === 'old' && prefix === 'voiceKey' && press === 'Long';
      var choice = functionChoice(press === 'Short' ? shortFunctions : longFunctions, settings[readKey(prefix, press)]);
      var select = Kit.select(prefix + press, choice.options, choice.value,
        function (value) { if (!fixed) save(writeKey(prefix, press), value, status); });
      select.disabled = fixed;
      rows.push(Kit.row({ titleKey: titleKey, subtitleKey: press === 'Short' ? 'press_short' : 'press_long', below: status,
        control: select }));
    });
    return rows;
  }

  function keysGroup(mode, product, settings) {
    var rows = [];
    var names = ['voice_key', 'translate_key', 'm_key'];
    if (mode === 'new') {
      names = (product.buttons || []).map(function (button) { return String(button.name || ''); })
        .filter(function (name) { return keyNames[name]; });
    }
    names.forEach(function (name) { rows = rows.concat(keyRows(keyNames[name].prefix, keyNames[name].titleKey, settings, mode)); });
    rows = rows.concat(mKeyExtras(settings, mode));
    return Kit.group('keys', rows, 'group-keys');
  }

  /* What the M key's open-address, open-file and search functions use. */
  function mKeyExtras(settings, mode) {
    var urlStatus = Kit.statusLine('mkey-url-status');
    var url = el('input', { type: 'url', id: 'mkey-url', value: String(settings.mKey_url || ''),
      'data-t-placeholder': 'web_address_placeholder' });
    url.addEventListener('change', function () {
      var address = url.value.trim();
      if (address === '' || (/^https?:\/\/\S+$/.test(address) && Kit.isQuerySafe(address))) save('mKey_url', address, urlStatus);
      else Kit.showStatus(urlStatus, 'error', 'invalid_address');
    });
    var fileName = el('span', { class: 'sub mono', id: 'file-location', text: String(settings.fileLocation || '') });
    var chooseFile = Kit.button('choose_file', function () {
      /* Both requests open the same chooser; a cancelled one never answers. */
      var chooser = mode === 'old' ? 'device/setDeviceSetting?fileLocation=undefined' : 'operation/openDialog';
      Kit.request(chooser, { waitForever: true }).then(function (envelope) {
        var answer = Kit.data(envelope);
        if (answer && answer.path !== undefined) fileName.textContent = String(answer.path);
      });
    }, '', 'choose-file');
    var engines = Kit.select('mkey-engine', [], settings.mKey_searchEngine, function (value) {
      Kit.request('device/setDeviceSetting?mKey_searchEngine=' + Kit.base64(value));
    });
    Kit.ask('app/mkeySearchEngineList').then(function (list) {
      Kit.setOptions(engines, (list || []).map(function (entry) { return { value: entry.url, label: entry.name }; }),
        settings.mKey_searchEngine);
    }).catch(function () {});
    return [
      Kit.row({ titleKey: 'mkey_web_address', subtitleKey: 'mkey_web_address_hint', column: true, below: [url, urlStatus] }),
      Kit.row({ titleKey: 'mkey_file', below: fileName, control: chooseFile }),
      Kit.row({ titleKey: 'mkey_search_engine', control: engines })];
  }

  function languageSelect(id, listRequest, value, key) {
    var status = Kit.statusLine(id + '-status');
    var select = Kit.select(id, [], value, function (chosen) { save(key, chosen, status); });
    Kit.ask(listRequest).then(function (list) {
      Kit.setOptions(select, (list || []).map(function (entry) { return { value: entry.value, label: entry.text }; }), value);
    }).catch(function () { Kit.showStatus(status, 'error', 'no_answer'); });
    return { select: select, status: status };
  }

  function switchRow(titleKey, hintKey, key, value) {
    return Kit.row({ titleKey: titleKey, subtitleKey: hintKey,
      control: Kit.toggle(key, value === true || value === 1, function (checked) { save(key, checked ? 'true' : 'false'); }) });
  }

  function voiceGroup(settings) {
    var language = languageSelect('asr-language', 'app/langList?type=asr', settings.asr_languageAndAccent,
      'asr_languageAndAccent');
    var modeStatus = Kit.statusLine('output-mode-status');
    var outputMode = Kit.select('output-mode', [], settings.asr_typingOutputMode, function (value) {
      save('asr_typingOutputMode', value, modeStatus);
    });
    Kit.ask('app/outputMode').then(function (list) {
      Kit.setOptions(outputMode, (list || []).map(function (entry) { return { value: entry.value, label: entry.label }; }),
        settings.asr_typingOutputMode);
    }).catch(function () {});
    return Kit.group('voice_typing', [
      Kit.row({ titleKey: 'recognition_language', below: language.status, control: language.select }),
      switchRow('punctuation', 'punctuation_hint', 'asr_enablePtt', settings.asr_enablePtt),
      switchRow('enter_after_typing', 'enter_after_typing_hint', 'typing_enableEnter', settings.typing_enableEnter),
      Kit.row({ titleKey: 'output_mode', subtitleKey: 'output_mode_hint', below: modeStatus, control: outputMode })
    ], 'group-voice');
  }

  function translationGroup(settings) {
    var target = languageSelect('translation-target', 'app/langList?type=trans', settings.translation_toLanguage,
      'translation_toLanguage');
    var selectionTarget = languageSelect('selection-target', 'app/langList?type=trans',
      settings.getword_tranToLanguage, 'getword_tranToLanguage');
    return Kit.group('translation', [
      Kit.row({ titleKey: 'voice_translation_target', below: target.status, control: target.select }),
      switchRow('two_way', 'two_way_hint', 'translation_dialogMode', settings.translation_dialogMode),
      switchRow('selection_translation', 'selection_translation_hint', 'getword_enable', settings.getword_enable),
      Kit.row({ titleKey: 'selection_target', below: selectionTarget.status, control: selectionTarget.select })
    ], 'group-translation');
  }

  function screenGroup(settings) {
    var source = languageSelect('ocr-language', 'app/baiduOcrList', settings.snapshot_ocrLanguage, 'snapshot_ocrLanguage');
    var target = languageSelect('ocr-target', 'app/langList?type=trans', settings.snapshot_tranToLanguage,
      'snapshot_tranToLanguage');
    return Kit.group('screen_text', [
      Kit.row({ titleKey: 'ocr_language', subtitleKey: 'ocr_shortcut_hint', below: source.status, control: source.select }),
      Kit.row({ titleKey: 'ocr_target', below: target.status, control: target.select })
    ], 'group-screen');
  }

  function searchGroup(settings) {
    var status = Kit.statusLine('search-engine-status');
    var select = Kit.select('search-engine', [], settings.search_engine, function (value) {
      Kit.runWithStatus(status, 'device/setDeviceSetting?search_engine=' + Kit.base64(value), 'saved');
    });
    Kit.ask('app/searchEngineList').then(function (list) {
      Kit.setOptions(select, (list || []).map(function (entry) { return { value: entry.url, label: entry.name }; }),
        settings.search_engine);
    }).catch(function () {});
    return Kit.group('voice_search', [Kit.row({ titleKey: 'search_engine', subtitleKey: 'search_engine_hint', below: status,
      control: select })], 'group-search');
  }

  function pointerGroup(hardware, levels) {
    var status = Kit.statusLine('dpi-status');
    var dpi = Kit.select('dpi', levels.map(function (level) { return { value: level, label: level }; }), hardware.dpi,
      function (value) { Kit.runWithStatus(status, 'device/mouse/setHardwareSetting?dpi=' + value, 'saved'); });
    return Kit.group('pointer', [
      Kit.row({ titleKey: 'dpi', subtitleKey: 'dpi_hint', below: status, control: dpi }),
      Kit.row({ titleKey: 'open_download_address', subtitleKey: 'open_download_address_hint',
        control: Kit.toggle('enable-open-url', hardware.enableOpenUrl === true, function (checked) {
          Kit.request('device/mouse/setHardwareSetting?enableOpenUrl=' + (checked ? 'true' : 'false'));
        }) })
    ], 'group-pointer');
  }

  function commandsGroup() {
    var list = el('div', { id: 'command-list' });
    function load() {
      loadThen(list, function () { return Kit.ask('voiceSearch/getKeyWords'); }, function (answer) {
        var rows = (answer && Array.isArray(answer.array)) ? answer.array : [];
        if (!rows.length) {
          list.appendChild(el('div', { class: 'empty' }, el('div', { class: 'title', t: 'no_commands' }),
            el('div', { t: 'no_commands_hint' })));
          return;
        }
        rows.forEach(function (command) {
          var id = String(command.id || '');
          list.appendChild(el('div', { class: 'row list-item', dataset: { id: id } },
            el('div', { class: 'label' }, el('div', { class: 'title', text: String(command.keyword || '') }),
              el('div', { class: 'sub' }, el('span', { text: String(command.keywordTypeDesc || '') }),
                document.createTextNode(' · '), el('span', { class: 'mono', text: String(command.content || '') }))),
            el('div', { class: 'end actions' },
              Kit.button('edit', function () { editCommand(command); }, '', 'edit-' + id),
              Kit.button('delete', function () {
                Kit.request('voiceSearch/deleteKeyWord?id=' + id, { waitForever: true }).then(load);
              }, 'danger', 'delete-' + id))));
        });
      });
    }
    function editCommand(command) {
      Kit.dialog(command ? 'edit_command' : 'add_command', [
        { id: 'cmd-keyword', labelKey: 'cmd_keyword', value: command ? command.keyword : '' },
        { id: 'cmd-type', labelKey: 'cmd_type', type: 'select', options: commandTypes,
          value: command ? String(command.keywordType) : '2' },
        { id: 'cmd-content', labelKey: 'cmd_content', value: command ? command.content : '' }
      ], 'save', function (values) {
        var keyword = values['cmd-keyword'].trim();
        var content = values['cmd-content'].trim();
        /* Values travel as they stand: only the target, which goes last, may hold "&", "=" or "?". */
        if (!keyword || !content || !Kit.isQuerySafe(keyword)) return false;
        var type = values['cmd-type'];
        var fields = 'keyword=' + keyword + '&keywordType=' + type + '&keywordTypeDesc=' + commandTypeNames[type];
        var request = (command ? 'voiceSearch/editKeyWord?id=' + command.id + '&' : 'voiceSearch/addKeyWord?') + fields
          + '&content=' + content;
        Kit.request(request).then(load, load);
        return true;
      });
    }
    load();
    return el('section', { class: 'group', id: 'group-commands' },
      el('div', { class: 'row', style: 'padding:0 4px;min-height:0' }, el('h2', { class: 'group-title label', t: 'voice_commands' }),
        Kit.button('add_command', function () { editCommand(null); }, '', 'add-command')),
      el('div', { class: 'box' }, list));
  }

  /* The main window opens our settings page in the settings window, not in this tab. */
  function settingsGroup() {
    return Kit.group(null, [Kit.linkRow('software_settings', 'settings_intro', '../common/index.html#/settings',
      'link-settings')], 'group-settings');
  }

  window.DeviceHome = { start: start };
})();
