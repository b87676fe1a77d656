/* A request console for developers: sends any request text and shows the answer as text. */
(function () {
  'use strict';
  var el = Kit.el;
  var root = document.getElementById('app');
  root.dataset.route = 'console';
  var input = el('input', { type: 'text', id: 'request', value: 'app/appSetting', class: 'mono',
    'data-t-label': 'request_text' });
  var output = el('pre', { class: 'output mono', id: 'output' });
  var status = Kit.statusLine('console-status');
  function send() {
    Kit.showStatus(status, 'busy', 'working');
    Kit.request(input.value.trim()).then(function (envelope) {
      Kit.showStatus(status, 'ok', 'done');
      output.textContent = JSON.stringify(envelope, null, 2);
    }, function (error) {
      Kit.showStatus(status, 'error', error.message === 'no-bridge' ? 'no_bridge' : 'no_answer');
    });
  }
  input.addEventListener('keydown', function (event) { if (event.key === 'Enter') send(); });
  root.appendChild(el('div', { class: 'page' },
    Kit.header('request_console', 'request_console_intro'),
    Kit.group(null, [Kit.row({ titleKey: 'request_text', column: true, below: input }),
      Kit.row({ title: '', below: status, control: Kit.button('send', send, 'primary', 'send-request') })]),
    Kit.group('answer', [output])));
  Kit.relabel(root);
})();
