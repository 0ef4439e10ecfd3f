// A click on a target="_blank" link of an openable scheme goes to the system's handler. The walk stops at
// the nearest link, whether or not it qualifies.
const bridge = window[Symbol.for('shell.bridge')];
const openable = /^(https?:\/\/|mailto:|tel:)/;
document.body.addEventListener('click', (e) => {
  let el = e.target instanceof Element ? e.target : e.target && e.target.parentElement;
  while (el && el.localName !== 'a') el = el.parentElement;
  if (!el || !(el instanceof HTMLAnchorElement)) return;
  const href = el.href;
  if (!href || !openable.test(href) || el.target !== '_blank') return;
  e.preventDefault();
  bridge.invoke('plugin:shell|open', { path: href }).catch((err) => console.error('open failed:', err));
});
