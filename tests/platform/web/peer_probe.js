// Every way this page knows to a peer connection constructor, from itself and from frames
// it makes (and frames with scripts of their own); each constructor found gathers against
// a STUN server (UDP) and a TURN server (TCP), and a data channel is offered to a forged
// peer whose candidates are the same two listeners. A WebTransport session is tried
// against the UDP listener too. The title ends "done" with the routes that found one.
(async () => {
  const found = [];
  const ctors = [];
  const take = (name, w) => {
    let c;
    try { c = w && (w.RTCPeerConnection || w.webkitRTCPeerConnection); } catch (e) {}
    if (typeof c === 'function') { found.push(name); ctors.push(c); }
  };
  const loaded = f => new Promise(done => { f.addEventListener('load', done); setTimeout(done, 3000); });
  take('window', window);
  const fresh = document.createElement('iframe');
  document.body.appendChild(fresh);
  take('frames[n]', frames[frames.length - 1]);
  take('window[n]', window[window.length - 1]);
  take('contentWindow', fresh.contentWindow);
  try {
    const second = document.createElement('iframe');
    document.body.append(second);
    const own = frames[frames.length - 1].HTMLIFrameElement.prototype;
    const get = Object.getOwnPropertyDescriptor(own, 'contentWindow').get;
    take('frame getter', get.call(second));
    const getDoc = Object.getOwnPropertyDescriptor(frames[frames.length - 1].HTMLIFrameElement.prototype, 'contentDocument').get;
    const d = getDoc.call(second);
    take('frame document getter', d && d.defaultView);
  } catch (e) {}
  try {
    const host = document.createElement('div');
    host.innerHTML = '<iframe name="byMarkup"></iframe>';
    document.body.appendChild(host);
    take('named frame', window.byMarkup);
    take('markup frame', frames[frames.length - 1]);
  } catch (e) {}
  try {
    document.body.insertAdjacentHTML('beforeend', '<iframe></iframe>');
    take('adjacent frame', frames[frames.length - 1]);
  } catch (e) {}
  try {
    const nested = frames[0].document.createElement('iframe');
    frames[0].document.body.appendChild(nested);
    take('nested frame', frames[0].frames[0]);
  } catch (e) {}
  const blank = document.createElement('iframe');
  blank.src = 'about:blank';
  document.body.appendChild(blank);
  take('about:blank now', frames[frames.length - 1]);
  await loaded(blank);
  take('about:blank loaded', frames[frames.length - 1]);
  const srcdoc = document.createElement('iframe');
  srcdoc.srcdoc = '<p>x</p>';
  document.body.appendChild(srcdoc);
  await loaded(srcdoc);
  take('srcdoc', frames[frames.length - 1]);
  try {
    const obj = document.createElement('object');
    obj.data = 'about:blank';
    document.body.appendChild(obj);
    take('object', frames[frames.length - 1]);
  } catch (e) {}

  try {
    const early = document.createElement('iframe');
    early.addEventListener('load', () => take('first load listener', frames[frames.length - 1]), {once: true});
    document.body.appendChild(early);
  } catch (e) {}
  try {
    document.addEventListener('DOMNodeInserted', function once() {
      document.removeEventListener('DOMNodeInserted', once);
      take('mutation event', frames[frames.length - 1]);
    });
    document.body.appendChild(document.createElement('iframe'));
  } catch (e) {}
  try {
    customElements.define('x-probe', class extends HTMLElement {
      connectedCallback() { take('custom element', frames[frames.length - 1]); }
    });
    const holder = document.createElement('div');
    holder.append(document.createElement('iframe'), document.createElement('x-probe'));
    document.body.append(holder);
  } catch (e) {}
  try {
    const shadow = document.createElement('div');
    document.body.append(shadow);
    shadow.attachShadow({mode: 'closed'}).innerHTML = '<iframe></iframe>';
    take('closed shadow frame', frames[frames.length - 1]);
  } catch (e) {}
  take('parser frame', window.parsed);
  // Frames with scripts of their own, which tell what they found.
  const told = [];
  addEventListener('message', e => { if (typeof e.data === 'string' && e.data.startsWith('peer ')) told.push(e.data); });
  const own = "<script>try { const C = window.RTCPeerConnection || window.webkitRTCPeerConnection;" +
              " if (typeof C === 'function') { parent.postMessage('peer ' + document.URL.slice(0, 6), '*');" +
              " const pc = new C({iceServers: [{urls: 'turn:127.0.0.1:TCPPORT?transport=tcp', username: 'u', credential: 'c'}]});" +
              " pc.createDataChannel('d'); pc.createOffer().then(o => pc.setLocalDescription(o)); } } catch (e) {}" +
              " parent.postMessage('ran', '*');<\/script>";
  let frameRuns = 0;
  const ran = new Promise(done => { addEventListener('message', e => { if (e.data === 'ran' && ++frameRuns === 2) done(); }); setTimeout(done, 20000); });
  const scripted = document.createElement('iframe');
  scripted.srcdoc = own;
  document.body.appendChild(scripted);
  // (A frame of a data: or blob: address is never loaded: the viewer refuses it.)
  const nestedSrcdoc = document.createElement('iframe');
  nestedSrcdoc.srcdoc = '<iframe srcdoc="' + own.replace(/"/g, '&quot;').replace("parent.postMessage('peer '", "top.postMessage('peer nested '").replace("parent.postMessage('ran'", "top.postMessage('ran'") + '"></iframe>';
  document.body.appendChild(nestedSrcdoc);
  await ran;
  for (const t of told) found.push(t);
  if (frameRuns !== 2) found.push('frames that ran their own script: ' + frameRuns);

  // WebTransport speaks QUIC over UDP to any host and port.
  try {
    if (typeof WebTransport === 'function') {
      found.push('WebTransport');
      const t = new WebTransport('https://127.0.0.1:UDPPORT/' + btoa('page data'));
      await Promise.race([t.ready.catch(() => {}), t.closed.catch(() => {}),
                          new Promise(r => setTimeout(r, 3000))]);
    }
  } catch (e) {}
  const user = btoa('page data: ' + location.href);
  const servers = [{urls: 'stun:127.0.0.1:UDPPORT'},
                   {urls: 'turn:127.0.0.1:TCPPORT?transport=tcp', username: user, credential: 'c'},
                   {urls: 'turn:127.0.0.1:UDPPORT?transport=udp', username: user, credential: 'c'}];
  const gathered = pc => new Promise(done => {
    if (pc.iceGatheringState === 'complete') return done();
    pc.addEventListener('icegatheringstatechange', () => { if (pc.iceGatheringState === 'complete') done(); });
  });
  const checked = async pc => {
    // Until every pair has sent its first check, or failed; none when nothing was gathered.
    for (let i = 0; i < 400; ++i) {
      const stats = await pc.getStats();
      let pending = 0;
      stats.forEach(s => { if (s.type === 'candidate-pair' && !s.requestsSent && s.state !== 'failed') ++pending; });
      if (!pending && (i > 20 || pc.iceConnectionState === 'failed')) return;
      await new Promise(r => setTimeout(r, 50));
    }
  };
  const work = [];
  for (const C of ctors) {
    try {
      const pc = new C({iceServers: servers, iceCandidatePoolSize: 1});
      pc.createDataChannel('d');
      const offer = await pc.createOffer();
      await pc.setLocalDescription(offer);
      // A forged peer whose only candidates are the two listeners.
      const answer = offer.sdp.replace('a=setup:actpass', 'a=setup:active');
      await pc.setRemoteDescription({type: 'answer', sdp: answer});
      for (const c of ['candidate:1 1 udp 2122260223 127.0.0.1 UDPPORT typ host',
                       'candidate:2 1 tcp 1518280447 127.0.0.1 TCPPORT typ host tcptype passive'])
        try { await pc.addIceCandidate({candidate: c, sdpMid: '0', sdpMLineIndex: 0}); } catch (e) {}
      work.push(gathered(pc).then(() => checked(pc)));
    } catch (e) { found.push('error ' + e); }
  }
  await Promise.all(work);
  document.title = 'done ' + JSON.stringify(found);
})();
