// Library pages have no peer connections: a peer connection opens sockets of its own (a
// TURN server over TCP is any host and port) that no request interceptor sees. The engine
// is started with no UDP of WebRTC and without WebTransport; this script takes the
// constructors away in this frame and in every frame the page reaches.
//
// It runs in every frame as its document is created, before the page's own scripts. A
// frame that a script inserts has only the engine's empty first document at that moment,
// which nothing was injected into, and the page can reach its window at once (frames[n],
// window[n], its element, its own prototypes): so every call that can insert a frame
// secures the whole tree of frames before it returns; an observer does the same for
// frames that the parser inserts (it runs before the next script of the page does), and
// listeners that were there first for page code that runs inside an inserting call.
(() => {
  'use strict';
  // The page may replace any global after this script: keep what it needs now.
  const defineProperty = Object.defineProperty;
  const getOwnPropertyDescriptor = Object.getOwnPropertyDescriptor;
  const apply = Reflect.apply;
  const names = ['RTCPeerConnection', 'webkitRTCPeerConnection', 'RTCIceTransport',
                 'RTCDataChannel', 'RTCSctpTransport', 'RTCDtlsTransport', 'RTCRtpSender',
                 'RTCRtpReceiver', 'RTCRtpTransceiver', 'RTCCertificate', 'WebTransport'];
  const frameCount = getOwnPropertyDescriptor(window, 'length').get;
  let root = window;
  try {
    for (let up = window.parent; up && up !== root; root = up, up = up.parent)
      void up.document; // throws for a parent of another origin
  } catch (e) {}

  // A window of this origin, or nothing (another origin's window throws on access).
  const reach = w => {
    try { return w && w.document ? w : null; } catch (e) { return null; }
  };
  const stripped = w => {
    const d = getOwnPropertyDescriptor(w, names[0]);
    return d && !d.configurable && d.value === undefined;
  };

  // The mutation events that fire while a call inserts a frame.
  const mutationEvents = ['DOMNodeInserted', 'DOMNodeInsertedIntoDocument', 'DOMSubtreeModified'];
  let mutationListened = false;
  let guards = null; // one per secured window: listens to them there

  let secureTree;
  const secureAll = () => secureTree(root);
  // After the original call, the frames it may have made are secured.
  const guardMethod = (proto, name) => {
    const d = proto && getOwnPropertyDescriptor(proto, name);
    if (!d || typeof d.value !== 'function')
      return;
    const original = d.value;
    defineProperty(proto, name, {configurable: false, writable: false, enumerable: d.enumerable,
      value: {[name](...args) {
        try { return apply(original, this, args); } finally { secureAll(); }
      }}[name]});
  };
  const guardSetter = (proto, name) => {
    const d = proto && getOwnPropertyDescriptor(proto, name);
    if (!d || !d.set)
      return;
    defineProperty(proto, name, {configurable: false, enumerable: d.enumerable, get: d.get,
      set(value) { try { apply(d.set, this, [value]); } finally { secureAll(); } }});
  };
  // What a frame element gives of its frame is secured first.
  const guardFrameGetter = (proto, name, toWindow) => {
    const d = proto && getOwnPropertyDescriptor(proto, name);
    if (!d || (!d.get && typeof d.value !== 'function'))
      return;
    const original = d.get || d.value;
    const secured = function (...args) {
      const result = apply(original, this, args);
      try { const w = reach(toWindow(result)); if (w) secureTree(w); } catch (e) {}
      return result;
    };
    if (d.get)
      defineProperty(proto, name, {configurable: false, enumerable: d.enumerable, get: secured});
    else
      defineProperty(proto, name, {configurable: false, writable: false, enumerable: d.enumerable,
        value: secured});
  };
  const asWindow = w => w;
  const documentWindow = d => d && d.defaultView;

  const secure = w => {
    if (stripped(w))
      return;
    for (let i = 0; i < names.length; ++i) {
      try { defineProperty(w, names[i], {value: undefined, writable: false, configurable: false}); }
      catch (e) {}
    }
    try {
      const frameTypes = ['HTMLIFrameElement', 'HTMLFrameElement', 'HTMLObjectElement',
                          'HTMLEmbedElement'];
      for (let i = 0; i < frameTypes.length; ++i) {
        const type = w[frameTypes[i]];
        const proto = type && type.prototype;
        guardFrameGetter(proto, 'contentWindow', asWindow);
        guardFrameGetter(proto, 'contentDocument', documentWindow);
        guardFrameGetter(proto, 'getSVGDocument', documentWindow);
      }
      const methods = [
        [w.Node, ['appendChild', 'insertBefore', 'replaceChild']],
        [w.Element, ['append', 'prepend', 'before', 'after', 'replaceWith', 'replaceChildren',
                     'insertAdjacentElement', 'insertAdjacentHTML']],
        [w.CharacterData, ['before', 'after', 'replaceWith']],
        [w.DocumentType, ['before', 'after', 'replaceWith']],
        [w.Document, ['append', 'prepend', 'replaceChildren', 'write', 'writeln', 'open',
                      'execCommand']],
        [w.DocumentFragment, ['append', 'prepend', 'replaceChildren']],
        [w.Range, ['insertNode', 'surroundContents']],
      ];
      for (let i = 0; i < methods.length; ++i) {
        const type = methods[i][0];
        for (let j = 0; type && j < methods[i][1].length; ++j)
          guardMethod(type.prototype, methods[i][1][j]);
      }
      guardSetter(w.Element && w.Element.prototype, 'innerHTML');
      guardSetter(w.Element && w.Element.prototype, 'outerHTML');
      guardSetter(w.ShadowRoot && w.ShadowRoot.prototype, 'innerHTML');
      guardSetter(w.HTMLIFrameElement && w.HTMLIFrameElement.prototype, 'srcdoc');
      guardSetter(w.HTMLIFrameElement && w.HTMLIFrameElement.prototype, 'src');
      guardSetter(w.HTMLObjectElement && w.HTMLObjectElement.prototype, 'data');
      // A window the page opens (with a click) is one of this origin too.
      const open = w.open;
      if (typeof open === 'function') {
        defineProperty(w, 'open', {configurable: false, writable: false, value: function open_(...args) {
          const opened = apply(open, this, args);
          const reached = reach(opened);
          if (reached)
            secureTree(reached);
          return opened;
        }});
      }
      // Page code that runs inside an inserting call (a listener of the engine's first
      // load of the new frame, a mutation event, a custom element's reaction) runs after
      // these listeners and wrappers, which were there first.
      // Mutation events cost every later change of the page a dispatch: they are listened
      // to from the moment the page listens to one, in every window of the tree.
      const target = w.EventTarget && w.EventTarget.prototype;
      const add = target && target.addEventListener;
      if (typeof add === 'function') {
        if (w.document)
          apply(add, w.document, ['load', secureAll, {capture: true}]);
        let guarded = false;
        const guard = () => {
          if (guarded)
            return;
          guarded = true;
          for (let i = 0; i < mutationEvents.length; ++i)
            apply(add, w, [mutationEvents[i], secureAll, {capture: true}]);
        };
        guards = {guard, next: guards};
        if (mutationListened)
          guard();
        defineProperty(target, 'addEventListener', {configurable: false, writable: false,
          value: function addEventListener(type, listener, options) {
            const name = String(type);
            if (!mutationListened) {
              for (let i = 0; i < mutationEvents.length; ++i) {
                if (name === mutationEvents[i]) {
                  mutationListened = true;
                  for (let g = guards; g; g = g.next)
                    g.guard();
                  break;
                }
              }
            }
            return apply(add, this, arguments.length > 2 ? [name, listener, options]
                                                         : [name, listener]);
          }});
      }
      const registry = w.CustomElementRegistry && w.CustomElementRegistry.prototype;
      const define = registry && registry.define;
      const registryGet = registry && registry.get;
      const whenDefined = registry && registry.whenDefined;
      // The page sees its own classes: each defined class is registered as a subclass
      // that secures the frames before the page's constructor and reactions run.
      const originals = new WeakMap();
      const original = c => (c && originals.get(c)) || c;
      if (typeof registryGet === 'function')
        defineProperty(registry, 'get', {configurable: false, writable: false,
          value: function get(name) { return original(apply(registryGet, this, [name])); }});
      if (typeof whenDefined === 'function')
        defineProperty(registry, 'whenDefined', {configurable: false, writable: false,
          value: function whenDefined_(name) {
            return apply(whenDefined, this, [name]).then(original);
          }});
      if (typeof define === 'function') {
        const callbacks = ['connectedCallback', 'disconnectedCallback', 'adoptedCallback',
                           'attributeChangedCallback'];
        defineProperty(registry, 'define', {configurable: false, writable: false,
          value: function define_(name, element, ...rest) {
            secureAll();
            const wrapped = class extends element {
              constructor(...args) { secureAll(); super(...args); }
            };
            for (let i = 0; i < callbacks.length; ++i) {
              const callback = element.prototype[callbacks[i]];
              if (typeof callback === 'function')
                defineProperty(wrapped.prototype, callbacks[i], {value(...args) {
                  secureAll();
                  return apply(callback, this, args);
                }});
            }
            originals.set(wrapped, element);
            return apply(define, this, [name, wrapped, ...rest]);
          }});
      }
      const Observer = w.MutationObserver;
      if (Observer && w.document)
        new Observer(secureAll).observe(w.document, {childList: true, subtree: true});
    } catch (e) {}
  };

  secureTree = w => {
    w = reach(w);
    if (!w)
      return;
    secure(w);
    let count = 0;
    try { count = apply(frameCount, w, []); } catch (e) {}
    for (let i = 0; i < count; ++i)
      secureTree(w[i]);
  };
  secureAll();
})();
