/* The common package: settings, support, feedback, web tabs, permissions and the
 * no-device page, one route each. */
(function () {
  'use strict';
  var el = Kit.el;

  function backLink() {
    return el('a', { class: 'back', href: '#/settings', t: 'back_to_settings', id: 'back' });
  }

  /* A flag as the application may send it. */
  function isTrue(value) { return value === true || value === 1 || value === '1' || value === 'true'; }

  /* Whether the serial-number answer names a mouse. */
  function hasMouse(serial) {
    return !!serial && (Number(serial.model) > 0 || String(serial.serialNum || '') !== '');
  }

  /* Loads data for a block and renders it, with a retry when the application does not answer. */
  function loadInto(container, load, render) {
    Kit.clear(container);
    container.appendChild(Kit.loading());
    load().then(function (value) {
      Kit.clear(container);
      render(value);
      Kit.relabel(container);
    }, function (error) {
      Kit.clear(container);
      container.appendChild(Kit.failed(error, function () { loadInto(container, load, render); }));
      Kit.relabel(container);
    });
  }

  /* ---- /settings ---- */

  var diagnosisKeys = { 0: 'diag_ok', 1: 'diag_network', 3: 'diag_clock', 6: 'diag_no_mic', 7: 'diag_mic_permission',
    9: 'diag_accessibility' };

  function settingsPage(root) {
    root.appendChild(Kit.header('software_settings', 'settings_intro'));
    var body = el('div', { class: 'page-body', id: 'settings-body' });
    root.appendChild(body);
    loadInto(body, function () {
      return Promise.all([Kit.ask('app/appSetting'), Kit.ask('app/userArea').catch(function () { return []; }),
        Kit.ask('device/productInfo').catch(function () { return {}; }),
        Kit.ask('device/serialNum').catch(function () { return {}; })]);
    }, function (values) {
      /* Tabs are edited for the connected mouse, and only where its model allows it. */
      var editsTabs = isTrue((values[2] || {}).showHiddenTab) && hasMouse(values[3]);
      renderSettings(body, values[0] || {}, values[1] || [], editsTabs);
    });
  }

  /* The application's own interface languages, offered while the maker's list has not arrived. */
  var shippedLanguages = [{ lang: 'zh', langName: '简体中文' }, { lang: 'cht', langName: '繁體中文' },
    { lang: 'en', langName: 'English' }, { lang: 'jp', langName: '日本語' }, { lang: 'vie', langName: 'Tiếng Việt' },
    { lang: 'spa', langName: 'Español' }];

  function renderSettings(body, setting, areas, editsTabs) {
    body.className = 'page';
    var offered = (setting.langList && setting.langList.length) ? setting.langList : shippedLanguages;
    var languages = offered.map(function (entry) {
      return { value: entry.lang, label: entry.langName || entry.lang };
    });
    var languageStatus = Kit.statusLine('language-status');
    var general = Kit.group('general', [
      Kit.row({ titleKey: 'interface_language', below: languageStatus,
        control: Kit.select('language', languages, setting.language, function (value) {
          Kit.runWithStatus(languageStatus, 'app/setAppSetting?lang=' + value, 'saved');
        }) }),
      Kit.row({ titleKey: 'region', subtitleKey: 'region_hint',
        control: Kit.select('region', (areas.length ? areas : ['111', '222']).map(function (area, index) {
          return { value: index + 1, t: 'region_' + (index + 1) };
        }), setting.areaFlag, function (value) { Kit.request('app/setAppSetting?areaFlag=' + value); }) }),
      Kit.row({ titleKey: 'launch_at_login', subtitleKey: 'launch_at_login_hint',
        control: Kit.toggle('auto-start', setting.isAutoStart, function (checked) {
          Kit.request('app/setAppSetting?autoStart=' + (checked ? 'true' : 'false'));
        }) }),
      editsTabs ? Kit.linkRow('web_tabs', 'web_tabs_intro', '#/navTab', 'link-navtab') : null
    ], 'group-general');

    var cacheStatus = Kit.statusLine('cache-status');
    var updateStatus = Kit.statusLine('update-status');
    var offersUpdate = !isTrue(setting.isHiddenUpdate);
    var exportStatus = Kit.statusLine('export-status');
    var data = Kit.group('data_and_updates', [
      Kit.row({ titleKey: 'version', subtitle: setting.version || '', below: offersUpdate ? updateStatus : null,
        control: offersUpdate ? Kit.button('check_updates', function () {
          Kit.runWithStatus(updateStatus, 'operation/checkUpdate', 'update_checked', { timeoutMs: 60000 });
        }, '', 'check-update') : null }),
      Kit.row({ titleKey: 'clear_cache', subtitleKey: 'clear_cache_hint', below: cacheStatus,
        control: Kit.button('clear', function () {
          Kit.runWithStatus(cacheStatus, 'app/setAppSetting?cleanCache=1', 'cache_cleared');
        }, '', 'clear-cache') }),
      Kit.row({ titleKey: 'export_logs', subtitleKey: 'export_logs_hint', below: exportStatus,
        control: Kit.button('export', function () {
          Kit.runWithStatus(exportStatus, 'app/exportLogs', 'export_started');
        }, '', 'export-logs') }),
      Kit.row({ titleKey: 'documents_folder', subtitle: setting.cachePath || '',
        control: Kit.button('open', function () { Kit.request('operation/openPath'); }, '', 'open-path') })
    ], 'group-data');

    var diagnosisStatus = Kit.statusLine('diagnosis-status');
    var statusList = el('div', { id: 'status-list', hidden: true });
    Kit.on('device', function (answer) {
      if (answer && Number(answer.deviceError) === 3) Kit.showStatus(diagnosisStatus, 'warn', 'diag_clock');
    });
    var diagnosis = Kit.group('diagnosis', [
      Kit.row({ titleKey: 'one_key_diagnosis', subtitleKey: 'one_key_diagnosis_hint', below: diagnosisStatus,
        control: Kit.button('run', function () {
          Kit.showStatus(diagnosisStatus, 'busy', 'working');
          Kit.ask('operation/oneKeyDetect').then(function (answer) {
            var code = Number(answer && answer.deviceError);
            Kit.showStatus(diagnosisStatus, code === 0 ? 'ok' : 'warn', diagnosisKeys[code] || 'diag_unknown');
          }, function () { Kit.showStatus(diagnosisStatus, 'error', 'no_answer'); });
        }, 'primary', 'run-diagnosis') }),
      Kit.row({ titleKey: 'status_list', subtitleKey: 'status_list_hint', below: statusList,
        control: Kit.button('show', function () { showStatusList(statusList); }, '', 'show-status-list') })
    ], 'group-diagnosis');

    var more = Kit.group('help', [
      Kit.linkRow('technical_support', 'technical_support_hint', '#/service', 'link-service'),
      Kit.linkRow('feedback', 'feedback_hint', '#/feedback', 'link-feedback'),
      Kit.linkRow('permissions', 'permissions_hint', '#/permission', 'link-permission')
    ], 'group-help');
    Kit.append(body, [general, data, diagnosis, more]);
  }

  function showStatusList(container) {
    container.hidden = false;
    loadInto(container, function () { return Kit.ask('operation/checkStatusList'); }, function (rows) {
      var list = el('ul', { class: 'status-rows', style: 'margin:8px 0 0;padding-left:18px' });
      (Array.isArray(rows) ? rows : []).forEach(function (row) {
        var good = row.status === true || Number(row.status) === 1;
        list.appendChild(el('li', { class: 'status ' + (good ? 'ok' : 'warn'), text: String(row.item || '') }));
      });
      container.appendChild(list);
    });
  }

  /* ---- /service ---- */

  function servicePage(root) {
    root.appendChild(Kit.header('technical_support', 'technical_support_hint', { below: backLink() }));
    var body = el('div', { class: 'page' });
    root.appendChild(body);
    var contact = el('div', { id: 'service-contact' });
    var device = el('div', { id: 'service-device' });
    Kit.append(body, [contact, device]);
    loadInto(contact, function () { return Kit.ask('app/qrCode'); }, function (answer) {
      var code = String((answer && answer.qrCode) || '').replace(/\s+/g, '');
      var picture = /^[A-Za-z0-9+/=]+$/.test(code) && code
        ? el('img', { class: 'qr', id: 'qr-code', alt: '', src: 'data:image/png;base64,' + code })
        : el('div', { class: 'status', t: 'no_qr_code' });
      contact.appendChild(Kit.group('contact_us', [Kit.row({ titleKey: 'scan_to_contact', subtitleKey: 'scan_hint',
        control: picture })]));
    });
    loadInto(device, function () {
      return Promise.all([Kit.ask('device/serialNum'), Kit.ask('device/productInfo')]);
    }, function (values) {
      var serial = values[0] || {};
      var product = values[1] || {};
      var manual = String(product.userManual || '');
      var rows = [
        Kit.row({ titleKey: 'model', control: el('span', { id: 'model', text: String(serial.model || '—') }) }),
        Kit.row({ titleKey: 'serial_number', control: el('span', { class: 'mono', id: 'serial', text: String(serial.serialNum || '—') }) }),
        Kit.row({ titleKey: 'firmware_version', control: el('span', { id: 'firmware', text: String(serial.firmwareVer || '—') }) })
      ];
      if (/^https?:\/\//.test(manual)) {
        rows.push(el('a', { class: 'row link', href: manual, id: 'user-manual' },
          el('div', { class: 'label' }, el('div', { class: 'title', t: 'user_manual' }),
            el('div', { class: 'sub', t: 'user_manual_hint' })),
          el('span', { class: 'chevron', 'aria-hidden': 'true', text: '›' })));
      }
      device.appendChild(Kit.group('your_device', rows));
    });
  }

  /* ---- /feedback ---- */

  function feedbackPage(root) {
    root.appendChild(Kit.header('feedback', 'feedback_intro', { below: backLink() }));
    var status = Kit.statusLine('feedback-status');
    var content = el('textarea', { id: 'content', 'data-t-placeholder': 'feedback_placeholder', maxlength: '2000' });
    var contactName = el('input', { id: 'contact', type: 'text', 'data-t-placeholder': 'contact_placeholder' });
    var phone = el('input', { id: 'phone', type: 'tel', 'data-t-placeholder': 'phone_placeholder' });
    var withLog = Kit.toggle('with-log', true, function () {});
    var send = Kit.button('send', function () {
      if (!content.value.trim()) { Kit.showStatus(status, 'error', 'feedback_empty'); content.focus(); return; }
      send.disabled = true;
      Kit.showStatus(status, 'busy', 'working');
      /* The answer only says the mail was handed over: the application tells how it went in a
       * notice of its own and closes this window once it went. */
      Kit.request('app/sendEmail?contact=' + Kit.encode(contactName.value.trim())
        + '&content=' + Kit.encode(content.value.trim()) + '&phoneNum=' + Kit.encode(phone.value.trim())
        + '&withLog=' + (withLog.querySelector('input').checked ? 'true' : 'false'), { timeoutMs: 30000 })
        .then(function () { Kit.showStatus(status, '', 'feedback_sending'); }, function (error) {
          Kit.showStatus(status, 'error', error && error.message === 'no-bridge' ? 'no_bridge' : 'no_answer');
        })
        .then(function () { send.disabled = false; });
    }, 'primary', 'send-feedback');
    var page = el('div', { class: 'page' },
      Kit.group('your_message', [Kit.row({ titleKey: 'message', column: true, below: content })]),
      Kit.group('contact_details', [
        Kit.row({ titleKey: 'contact_name', column: true, below: contactName }),
        Kit.row({ titleKey: 'phone_or_email', column: true, below: phone }),
        Kit.row({ titleKey: 'attach_log', subtitleKey: 'attach_log_hint', control: withLog })
      ]),
      el('div', { class: 'row', style: 'padding:0;justify-content:flex-end' }, status, send));
    content.setAttribute('aria-label', Kit.t('message'));
    root.appendChild(page);
  }

  /* ---- /navTab ---- */

  function navTabPage(root) {
    root.appendChild(Kit.header('web_tabs', 'web_tabs_intro', { below: backLink() }));
    var body = el('div', { class: 'page' });
    root.appendChild(body);
    loadInto(body, function () { return Kit.ask('operation/aiPageList'); }, function (list) {
      renderTabs(body, Array.isArray(list) ? list : []);
    });
  }

  function renderTabs(body, tabs) {
    var listBox = el('div', { id: 'tab-list' });
    var status = Kit.statusLine('tabs-status');
    function draw() {
      Kit.clear(listBox);
      if (!tabs.length) {
        listBox.appendChild(el('div', { class: 'empty' }, el('div', { class: 'title', t: 'no_tabs' }),
          el('div', { t: 'no_tabs_hint' })));
      }
      tabs.forEach(function (tab, index) {
        var visible = !isTrue(tab.hidden);
        listBox.appendChild(el('div', { class: 'row list-item', dataset: { index: String(index) } },
          el('div', { class: 'label' }, el('div', { class: 'title', text: String(tab.tabName || '') }),
            el('div', { class: 'sub mono', text: String(tab.url || '') })),
          el('div', { class: 'end actions' },
            Kit.toggle('tab-visible-' + index, visible, function (checked) { tab.hidden = checked ? 0 : 1; }),
            Kit.button('edit', function () { editTab(tab); }, '', 'tab-edit-' + index),
            Kit.button('remove', function () { tabs.splice(index, 1); draw(); }, 'danger', 'tab-remove-' + index))));
      });
      Kit.relabel(listBox);
    }
    function editTab(tab) {
      Kit.dialog(tab ? 'edit_tab' : 'add_tab', [
        { id: 'tab-name', labelKey: 'tab_name', value: tab ? tab.tabName : '' },
        { id: 'tab-url', labelKey: 'tab_address', type: 'url', value: tab ? tab.url : 'https://' }
      ], 'save', function (values) {
        var name = values['tab-name'].trim();
        var url = values['tab-url'].trim();
        if (!name || !/^https?:\/\/[^\s]+$/.test(url)) return false;
        if (tab) { tab.tabName = name; tab.url = url; tab.edited = 1; }
        else tabs.push({ tabName: name, url: url, edited: 1, hidden: 0 });
        draw();
        return true;
      });
    }
    draw();
    body.appendChild(Kit.group('your_tabs', [listBox]));
    body.appendChild(el('div', { class: 'row', style: 'padding:0;justify-content:flex-end' }, status,
      Kit.button('add_tab', function () { editTab(null); }, '', 'add-tab'),
      Kit.button('save', function () {
        Kit.runWithStatus(status, 'operation/setAiPageList?list=' + Kit.base64(JSON.stringify(tabs)), 'saved');
      }, 'primary', 'save-tabs')));
  }

  /* ---- /permission ---- */

  var permissions = [
    { key: 'isOpenBle', titleKey: 'perm_bluetooth', hintKey: 'perm_bluetooth_hint' },
    { key: 'isOpenMic', titleKey: 'perm_microphone', hintKey: 'perm_microphone_hint' },
    { key: 'isOpenSpe', titleKey: 'perm_speech', hintKey: 'perm_speech_hint' },
    { key: 'isOpenAcc', titleKey: 'perm_accessibility', hintKey: 'perm_accessibility_hint' },
    { key: 'isOpenSen', titleKey: 'perm_screen', hintKey: 'perm_screen_hint' }
  ];

  function permissionPage(root) {
    root.appendChild(Kit.header('permissions', 'permissions_intro', { below: backLink() }));
    var body = el('div', { class: 'page' });
    root.appendChild(body);
    function load() {
      loadInto(body, function () { return Kit.ask('app/systemAuthority'); }, function (states) {
        var rows = permissions.map(function (permission) {
          var granted = !!(states && states[permission.key]);
          return Kit.row({ titleKey: permission.titleKey, subtitleKey: permission.hintKey, id: 'perm-' + permission.key,
            control: el('span', { class: 'end' },
              Kit.chip(granted ? 'granted' : 'not_granted', granted ? 'ok' : 'bad'),
              Kit.button('open_settings', function () {
                Kit.request('app/setSystemAuthority?' + permission.key + '=1');
              }, '', 'open-' + permission.key)) });
        });
        body.appendChild(Kit.group('system_permissions', rows));
        body.appendChild(Kit.group('mouse', [Kit.row({ titleKey: 'mouse_settings', subtitleKey: 'mouse_settings_hint',
          control: Kit.button('open', function () { Kit.request('app/openMouseSettings'); }, '', 'open-mouse-settings') })]));
        body.appendChild(el('div', { class: 'row', style: 'padding:0;justify-content:flex-end' },
          Kit.button('refresh', load, '', 'refresh-permissions')));
      });
    }
    load();
  }

  /* ---- /noDevice ---- */

  function noDevicePage(root) {
    var status = Kit.statusLine('search-status');
    /* The search only re-reads the mouse the application knows; what it found is shown once it answered. */
    var search = Kit.button('search_again', function () {
      search.disabled = true;
      Kit.showStatus(status, 'busy', 'searching');
      Kit.request('operation/btnSearchDevice').then(function () { return Kit.ask('device/serialNum'); })
        .then(function (serial) {
          var found = hasMouse(serial);
          Kit.showStatus(status, found ? 'ok' : 'warn', found ? 'mouse_found' : 'mouse_not_found');
        }, function (error) {
          Kit.showStatus(status, 'error', error && error.message === 'no-bridge' ? 'no_bridge' : 'no_answer');
        })
        .then(function () { search.disabled = false; });
    }, 'primary', 'search-device');
    root.appendChild(el('div', { class: 'page' }, el('div', { class: 'box hero', id: 'no-device' },
      Kit.icon('mouse', 72),
      el('h1', { t: 'no_device_title' }),
      el('p', { t: 'no_device_text' }),
      search,
      status)));
  }

  /* ---- the package without a route ---- */

  function indexPage(root) {
    root.appendChild(Kit.header('app_pages', null));
    root.appendChild(el('div', { class: 'page' }, Kit.group(null, [
      Kit.linkRow('software_settings', 'settings_intro', '#/settings'),
      Kit.linkRow('technical_support', 'technical_support_hint', '#/service'),
      Kit.linkRow('feedback', 'feedback_hint', '#/feedback'),
      Kit.linkRow('web_tabs', 'web_tabs_intro', '#/navTab'),
      Kit.linkRow('permissions', 'permissions_hint', '#/permission')
    ])));
  }

  Kit.route({
    '/settings': settingsPage,
    '/service': servicePage,
    '/feedback': feedbackPage,
    '/navTab': navTabPage,
    '/permission': permissionPage,
    '/noDevice': noDevicePage,
    '': indexPage
  }, '');
})();
