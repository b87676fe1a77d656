/* The shared page kit: texts, the application bridge, the router and the controls.
 * Everything the application sends is put on the page as text (textContent), never as markup. */
(function () {
  'use strict';

  var Kit = {};
  var listeners = {};
  var replyCount = 0;

  Kit.languages = ['en', 'zh', 'cht', 'ja', 'es', 'vi'];
  Kit.lang = 'en';

  /* "en-US" reads "en"; the application's other forms of the six languages map to ours. */
  Kit.normalizeLang = function (code) {
    var text = String(code || '').toLowerCase();
    if (text === 'cht' || text.indexOf('zh-hant') === 0 || text === 'zh-tw' || text === 'zh-hk') return 'cht';
    if (text.indexOf('zh') === 0) return 'zh';
    if (text.indexOf('ja') === 0 || text === 'jp') return 'ja';
    if (text.indexOf('es') === 0 || text === 'spa') return 'es';
    if (text.indexOf('vi') === 0 || text === 'vie') return 'vi';
    return 'en';
  };

  Kit.t = function (key) {
    var texts = window.DeskloomTexts || {};
    var table = texts[Kit.lang] || {};
    if (Object.prototype.hasOwnProperty.call(table, key)) return table[key];
    var english = texts.en || {};
    return Object.prototype.hasOwnProperty.call(english, key) ? english[key] : key;
  };

  /* Whether the texts name the key (in English at least, which every other language falls back to). */
  Kit.hasText = function (key) {
    var english = (window.DeskloomTexts || {}).en || {};
    return Object.prototype.hasOwnProperty.call(english, key);
  };

  Kit.relabel = function (root) {
    var scope = root || document;
    scope.querySelectorAll('[data-t]').forEach(function (node) { node.textContent = Kit.t(node.dataset.t); });
    scope.querySelectorAll('[data-t-placeholder]').forEach(function (node) {
      node.setAttribute('placeholder', Kit.t(node.dataset.tPlaceholder));
    });
    scope.querySelectorAll('[data-t-label]').forEach(function (node) {
      node.setAttribute('aria-label', Kit.t(node.dataset.tLabel));
    });
    scope.querySelectorAll('option[data-t]').forEach(function (node) { node.textContent = Kit.t(node.dataset.t); });
    document.documentElement.lang = { en: 'en', zh: 'zh-Hans', cht: 'zh-Hant', ja: 'ja', es: 'es', vi: 'vi' }[Kit.lang];
    if (document.body && document.body.dataset.titleKey) document.title = Kit.t(document.body.dataset.titleKey);
  };

  Kit.on = function (name, handler) { (listeners[name] = listeners[name] || []).push(handler); };
  Kit.emit = function (name, value) { (listeners[name] || []).forEach(function (handler) { handler(value); }); };
  Kit.resetListeners = function (name) { listeners[name] = []; };

  /* ---- the application bridge ---- */

  function channel() {
    var handlers = window.webkit && window.webkit.messageHandlers;
    return handlers && handlers.CefViewQuery;
  }

  /* Sends a request text and resolves with the reply envelope. A request that the
   * application may leave unanswered (a cancelled chooser) passes waitForever. */
  Kit.request = function (text, options) {
    var settings = options || {};
    return new Promise(function (resolve, reject) {
      var target = channel();
      if (!target) { reject(new Error('no-bridge')); return; }
      replyCount += 1;
      var name = 'deskloomReply' + replyCount;
      var timer = null;
      window[name] = function (envelope) {
        if (timer) clearTimeout(timer);
        delete window[name];
        resolve(envelope || {});
      };
      if (!settings.waitForever) {
        timer = setTimeout(function () { delete window[name]; reject(new Error('timeout')); },
          settings.timeoutMs || 10000);
      }
      try {
        target.postMessage({ request: text, onSuccess: name });
      } catch (error) {
        if (timer) clearTimeout(timer);
        delete window[name];
        reject(error);
      }
    });
  };

  /* The reply's data; asynchronous answers carry it as JSON text. */
  Kit.data = function (envelope) {
    var data = envelope ? envelope.data : '';
    if (typeof data === 'string' && data !== '' && (data[0] === '{' || data[0] === '[')) {
      try { return JSON.parse(data); } catch (error) { return data; }
    }
    return data;
  };

  Kit.ask = function (text, options) { return Kit.request(text, options).then(Kit.data); };

  /* Request values travel as they stand; these characters would end them. */
  Kit.isQuerySafe = function (value) { return !/[&=?#]/.test(String(value)); };
  /* A value the application decodes (the feedback fields). */
  Kit.encode = function (value) { return encodeURIComponent(String(value)); };
  Kit.base64 = function (text) {
    var bytes = new TextEncoder().encode(String(text));
    var binary = '';
    bytes.forEach(function (byte) { binary += String.fromCharCode(byte); });
    return btoa(binary);
  };
  Kit.fromBase64 = function (text) {
    try {
      var binary = atob(String(text));
      var bytes = new Uint8Array(binary.length);
      for (var i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
      return new TextDecoder().decode(bytes);
    } catch (error) {
      return String(text);
    }
  };

  /* ---- building the page, as text only ---- */

  Kit.el = function (tag, props) {
    var node = document.createElement(tag);
    var settings = props || {};
    Object.keys(settings).forEach(function (key) {
      var value = settings[key];
      if (value === undefined || value === null) return;
      if (key === 'text') node.textContent = value;
      else if (key === 't') { node.dataset.t = value; node.textContent = Kit.t(value); }
      else if (key === 'class') node.className = value;
      else if (key === 'style') node.style.cssText = value;
      else if (key === 'on') Object.keys(value).forEach(function (event) { node.addEventListener(event, value[event]); });
      else if (key === 'dataset') Object.keys(value).forEach(function (name) { node.dataset[name] = value[name]; });
      else if (key === 'checked' || key === 'disabled' || key === 'value' || key === 'hidden') node[key] = value;
      else node.setAttribute(key, value);
    });
    for (var i = 2; i < arguments.length; i += 1) Kit.append(node, arguments[i]);
    return node;
  };

  Kit.append = function (parent, child) {
    if (child === undefined || child === null || child === false) return;
    if (Array.isArray(child)) { child.forEach(function (item) { Kit.append(parent, item); }); return; }
    parent.appendChild(typeof child === 'string' ? document.createTextNode(child) : child);
  };

  Kit.clear = function (node) { while (node.firstChild) node.removeChild(node.firstChild); };

  Kit.header = function (titleKey, subtitleKey, extra) {
    return Kit.el('header', { class: 'page-header' },
      extra && extra.before,
      Kit.el('div', { class: 'grow' },
        Kit.el('h1', { t: titleKey, id: 'page-title' }),
        subtitleKey ? Kit.el('p', { class: 'subtitle', t: subtitleKey }) : null,
        extra && extra.below),
      extra && extra.after);
  };

  Kit.group = function (titleKey, rows, id) {
    return Kit.el('section', { class: 'group', id: id },
      titleKey ? Kit.el('h2', { class: 'group-title', t: titleKey }) : null,
      Kit.el('div', { class: 'box' }, rows));
  };

  var controlCount = 0;
  Kit.row = function (options) {
    controlCount += 1;
    var labelId = 'label-' + controlCount;
    var title = options.titleKey ? Kit.el('div', { class: 'title', id: labelId, t: options.titleKey })
      : Kit.el('div', { class: 'title', id: labelId, text: options.title || '' });
    var sub = null;
    if (options.subtitleKey) sub = Kit.el('div', { class: 'sub', t: options.subtitleKey });
    else if (options.subtitle !== undefined) sub = Kit.el('div', { class: 'sub', text: options.subtitle });
    var row = Kit.el('div', { class: 'row' + (options.column ? ' column' : ''), id: options.id },
      Kit.el('div', { class: 'label' }, title, sub, options.below),
      options.control ? Kit.el('div', { class: 'end' }, options.control) : null);
    /* The row's title names its control for screen readers. */
    var focusable = row.querySelector('.end input, .end select, .end textarea, .end button')
      || (options.column ? row.querySelector('.label input, .label select, .label textarea') : null);
    if (focusable && !focusable.hasAttribute('aria-label')) focusable.setAttribute('aria-labelledby', labelId);
    return row;
  };

  Kit.linkRow = function (titleKey, subtitleKey, href, id) {
    return Kit.el('a', { class: 'row link', href: href, id: id },
      Kit.el('div', { class: 'label' }, Kit.el('div', { class: 'title', t: titleKey }),
        subtitleKey ? Kit.el('div', { class: 'sub', t: subtitleKey }) : null),
      Kit.el('span', { class: 'chevron', 'aria-hidden': 'true', text: '›' }));
  };

  Kit.toggle = function (id, checked, onChange) {
    var input = Kit.el('input', { type: 'checkbox', id: id, checked: !!checked, role: 'switch',
      on: { change: function () { onChange(input.checked, input); } } });
    return Kit.el('label', { class: 'switch' }, input, Kit.el('span', { class: 'track' }));
  };

  /* options: [{value, label} or {value, t}] */
  Kit.select = function (id, options, value, onChange) {
    var select = Kit.el('select', { id: id, on: { change: function () { onChange(select.value, select); } } });
    Kit.setOptions(select, options, value);
    return select;
  };

  Kit.setOptions = function (select, options, value) {
    Kit.clear(select);
    var found = false;
    options.forEach(function (option) {
      var node = option.t ? Kit.el('option', { value: String(option.value), t: option.t })
        : Kit.el('option', { value: String(option.value), text: String(option.label) });
      if (String(option.value) === String(value)) found = true;
      select.appendChild(node);
    });
    if (!found && value !== undefined && value !== null && value !== '') {
      select.appendChild(Kit.el('option', { value: String(value), text: String(value) }));
    }
    if (value !== undefined && value !== null) select.value = String(value);
  };

  Kit.button = function (labelKey, onClick, kind, id) {
    return Kit.el('button', { type: 'button', class: kind || '', id: id, t: labelKey, on: { click: onClick } });
  };

  Kit.chip = function (textKey, kind, id) {
    return Kit.el('span', { class: 'chip ' + (kind || ''), id: id, t: textKey });
  };

  /* A result line in a row: a spinner while working, then a clear result. */
  Kit.statusLine = function (id) { return Kit.el('div', { class: 'status', id: id, role: 'status' }); };
  Kit.showStatus = function (line, kind, key, extraText) {
    Kit.clear(line);
    line.className = 'status ' + (kind || '');
    if (kind === 'busy') line.appendChild(Kit.el('span', { class: 'spinner', 'aria-hidden': 'true' }));
    if (key) {
      var text = Kit.el('span', { t: key });
      if (kind === 'busy') text.style.marginLeft = '8px';
      line.appendChild(text);
    }
    if (extraText) line.appendChild(Kit.el('span', { text: ' ' + extraText }));
  };

  /* Runs a request for a row: busy, then done or failed with a retry. */
  Kit.runWithStatus = function (line, text, doneKey, options) {
    Kit.showStatus(line, 'busy', 'working');
    return Kit.request(text, options).then(function (envelope) {
      Kit.showStatus(line, 'ok', doneKey || 'done');
      return envelope;
    }, function (error) {
      Kit.showStatus(line, 'error', error && error.message === 'no-bridge' ? 'no_bridge' : 'no_answer');
      throw error;
    });
  };

  /* A loading block that becomes an error with a retry when the application does not answer. */
  Kit.loading = function () {
    return Kit.el('div', { class: 'empty', role: 'status' }, Kit.el('span', { class: 'spinner' }),
      Kit.el('div', { t: 'loading' }));
  };
  Kit.failed = function (error, retry) {
    return Kit.el('div', { class: 'empty', role: 'alert' },
      Kit.el('div', { class: 'title', t: error && error.message === 'no-bridge' ? 'no_bridge' : 'no_answer' }),
      Kit.el('div', { t: 'no_answer_hint' }),
      retry ? Kit.el('p', {}, Kit.button('retry', retry, 'primary', 'retry')) : null);
  };

  /* A small modal form. fields: [{id, labelKey, type, value, options}] */
  Kit.dialog = function (titleKey, fields, confirmKey, onConfirm) {
    var form = Kit.el('form', { class: 'box dialog', role: 'dialog', 'aria-modal': 'true' });
    var backdrop = Kit.el('div', { class: 'dialog-backdrop' }, form);
    function close() { backdrop.remove(); }
    form.appendChild(Kit.el('h2', { t: titleKey }));
    var inputs = {};
    fields.forEach(function (field) {
      var input;
      if (field.type === 'select') {
        input = Kit.select(field.id, field.options, field.value, function () {});
      } else if (field.type === 'textarea') {
        input = Kit.el('textarea', { id: field.id, value: field.value || '' });
      } else {
        input = Kit.el('input', { id: field.id, type: field.type || 'text', value: field.value || '' });
      }
      inputs[field.id] = input;
      form.appendChild(Kit.el('div', { class: 'field' }, Kit.el('label', { for: field.id, t: field.labelKey }), input));
    });
    form.appendChild(Kit.el('div', { class: 'buttons' },
      Kit.button('cancel', close, '', 'dialog-cancel'),
      Kit.el('button', { type: 'submit', class: 'primary', id: 'dialog-confirm', t: confirmKey })));
    form.addEventListener('submit', function (event) {
      event.preventDefault();
      var values = {};
      Object.keys(inputs).forEach(function (key) { values[key] = inputs[key].value; });
      if (onConfirm(values) !== false) close();
    });
    backdrop.addEventListener('keydown', function (event) { if (event.key === 'Escape') close(); });
    document.body.appendChild(backdrop);
    var first = form.querySelector('input,select,textarea');
    if (first) first.focus();
    return backdrop;
  };

  /* ---- routing ---- */

  Kit.route = function (routes, fallback) {
    var root = document.getElementById('app');
    function show() {
      var path = decodeURIComponent(location.hash.replace(/^#/, '')) || '';
      var render = routes[path] || routes[fallback];
      Kit.clear(root);
      root.dataset.route = routes[path] ? path : fallback;
      ['battery', 'device', 'stat'].forEach(Kit.resetListeners);
      render(root);
      Kit.relabel(root);
      window.scrollTo(0, 0);
    }
    window.addEventListener('hashchange', show);
    show();
  };

  /* The model's theme colour, six hex digits. */
  Kit.setAccent = function (hex) {
    if (/^[0-9a-fA-F]{6}$/.test(String(hex || ''))) document.documentElement.style.setProperty('--accent', '#' + hex);
  };

  Kit.icon = function (name, size) {
    var paths = {
      mouse: 'M12 2a6 6 0 0 0-6 6v8a6 6 0 0 0 12 0V8a6 6 0 0 0-6-6zm0 2v5M6 10h12',
      search: 'M11 4a7 7 0 1 0 0 14 7 7 0 0 0 0-14zm5 12 5 5',
      link: 'M10 14a4 4 0 0 0 5.66 0l3-3a4 4 0 0 0-5.66-5.66l-1 1M14 10a4 4 0 0 0-5.66 0l-3 3a4 4 0 0 0 5.66 5.66l1-1',
      shield: 'M12 3 5 6v6c0 4.5 3 7.5 7 9 4-1.5 7-4.5 7-9V6z'
    };
    var svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('width', String(size || 48));
    svg.setAttribute('height', String(size || 48));
    svg.setAttribute('aria-hidden', 'true');
    var path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
    path.setAttribute('d', paths[name] || paths.mouse);
    path.setAttribute('fill', 'none');
    path.setAttribute('stroke', 'currentColor');
    path.setAttribute('stroke-width', '1.6');
    path.setAttribute('stroke-linecap', 'round');
    path.setAttribute('stroke-linejoin', 'round');
    svg.appendChild(path);
    return svg;
  };

  /* ---- the four page functions the application calls ---- */

  window.setLang = function (code) {
    Kit.lang = Kit.normalizeLang(code);
    Kit.relabel();
    Kit.emit('lang', Kit.lang);
  };
  window.updateBattery = function (value) { Kit.emit('battery', value); };
  window.onDeviceCallback = function (envelope) { Kit.emit('device', Kit.data(envelope)); };
  window.sendStatEvent = function (name, data) { Kit.emit('stat', { name: name, data: data }); };

  window.Kit = Kit;
})();
