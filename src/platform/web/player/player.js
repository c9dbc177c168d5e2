// The movie player page: one Ruffle player that C++ drives through vdPlayer and that
// reports back through the web channel's "bridge" object.
'use strict';
(function () {
    const privateScheme = 'vdplayer:';

    // This engine's fetch() cannot reach custom schemes, but XMLHttpRequest can. Ruffle
    // fetches its wasm and the movies, so fetch() of the private scheme goes through XHR;
    // the wasm comes from the pages' shared worker when it can.
    const nativeFetch = window.fetch.bind(window);
    window.fetch = function (input, init) {
        const isRequest = typeof Request !== 'undefined' && input instanceof Request;
        let url;
        try {
            url = new URL(isRequest ? input.url : String(input), document.baseURI);
        } catch (e) {
            return Promise.reject(new TypeError('Failed to fetch: bad address'));
        }
        if (url.protocol !== privateScheme)
            return nativeFetch(input, init); // blocked by the engine: the page has no network
        const method = ((init && init.method) || (isRequest ? input.method : 'GET')).toUpperCase();
        const signal = (init && init.signal) || (isRequest ? input.signal : null);
        if (method === 'GET' && !signal && sharedWasm.wants(url))
            return sharedWasm.fetch(url).catch(function () { return xhrFetch(url, method, signal); });
        return xhrFetch(url, method, signal);
    };

    function xhrFetch(url, method, signal) {
        return new Promise(function (resolve, reject) {
            const aborted = () => new DOMException('The operation was aborted.', 'AbortError');
            if (signal && signal.aborted) {
                reject(aborted());
                return;
            }
            const xhr = new XMLHttpRequest();
            xhr.open(method, url.href, true);
            xhr.responseType = 'arraybuffer';
            xhr.onload = function () {
                const status = xhr.status >= 200 && xhr.status <= 599 ? xhr.status : 200;
                const headers = new Headers();
                const type = xhr.getResponseHeader('Content-Type');
                if (type)
                    headers.set('Content-Type', type);
                const body = status === 204 || status === 304 ? null : xhr.response;
                const response = new Response(body, {
                    status: status, statusText: xhr.statusText || 'OK', headers: headers });
                Object.defineProperty(response, 'url', { value: url.href });
                resolve(response);
            };
            xhr.onerror = function () { reject(new TypeError('Failed to fetch ' + url.href)); };
            xhr.onabort = function () { reject(aborted()); };
            if (signal)
                signal.addEventListener('abort', function () { xhr.abort(); });
            xhr.send();
        });
    }

    // Ruffle's wasm, fetched once for all the player pages by a shared worker.
    const sharedWasm = {
        port: null,
        waiting: new Map(),
        nextId: 1,
        wants: function (url) {
            return typeof SharedWorker === 'function' && url.host === 'player' &&
                url.pathname.startsWith('/ruffle/') && url.pathname.endsWith('.wasm') && !url.search;
        },
        connect: function () {
            if (this.port)
                return this.port;
            const worker = new SharedWorker('wasmshare.js');
            const self = this;
            worker.port.onmessage = function (m) {
                const done = self.waiting.get(m.data.id);
                if (!done)
                    return;
                self.waiting.delete(m.data.id);
                done(m.data);
            };
            worker.onerror = function () {
                for (const done of self.waiting.values())
                    done({ error: 'the shared worker failed' });
                self.waiting.clear();
            };
            this.port = worker.port;
            return this.port;
        },
        fetch: function (url) {
            const self = this;
            return new Promise(function (resolve, reject) {
                const id = self.nextId++;
                self.waiting.set(id, function (r) {
                    if (r.error || !r.buffer) {
                        reject(new TypeError(r.error || 'no data'));
                        return;
                    }
                    const headers = new Headers({ 'Content-Type': r.type || 'application/wasm' });
                    const response = new Response(r.buffer, { status: 200, statusText: 'OK', headers: headers });
                    Object.defineProperty(response, 'url', { value: url.href });
                    resolve(response);
                });
                self.connect().postMessage({ id: id, href: url.href });
            });
        },
    };

    window.RufflePlayer = window.RufflePlayer || {};
    window.RufflePlayer.config = {
        publicPath: 'vdplayer://player/ruffle/',
        polyfills: false,
        logLevel: 'error',
    };

    let bridge = null;
    let player = null;
    let current = 0;
    let menuOn = true;
    let zoom = 1;
    let commandsSent = 0;

    function report(name) {
        const args = Array.prototype.slice.call(arguments, 1);
        if (bridge && typeof bridge[name] === 'function')
            bridge[name].apply(bridge, args);
    }

    // With the movie's menu off, the right click never reaches Ruffle.
    window.addEventListener('contextmenu', function (e) {
        if (!menuOn) {
            e.preventDefault();
            e.stopImmediatePropagation();
        }
    }, true);

    function applyZoom() {
        if (!player)
            return;
        // n times the fitted size, centred; the player re-renders at that size.
        const z = zoom >= 1 ? zoom : 1;
        player.style.width = (z * 100) + '%';
        player.style.height = (z * 100) + '%';
        player.style.left = (-(z - 1) * 50) + '%';
        player.style.top = (-(z - 1) * 50) + '%';
    }

    function unload() {
        if (player) {
            const p = player;
            player = null;
            p.remove();
        }
    }

    // Ruffle shows a "panic" screen when a movie breaks the player; that is a failed movie.
    function watchPanic(p, id) {
        const check = function () {
            const root = p.shadowRoot;
            const panic = root && root.querySelector('#panic');
            if (panic && p === player) {
                report('failed', id, 'the player stopped: ' + (panic.innerText || '').trim().slice(0, 300));
                unload();
            }
        };
        if (p.shadowRoot)
            new MutationObserver(check).observe(p.shadowRoot, { childList: true, subtree: true });
    }

    window.vdPlayer = {
        load: function (o) {
            unload();
            current = o.id;
            menuOn = !!o.menu;
            zoom = o.zoom || 1;
            const p = window.RufflePlayer.newest().createPlayer();
            player = p;
            applyZoom();
            document.getElementById('stage').appendChild(p);
            const id = o.id;
            const api = p.ruffle();
            api.addFSCommandHandler(function (command, args) {
                ++commandsSent;
                if (id === current)
                    report('fsCommand', id, String(command), args === undefined || args === null ? '' : String(args));
                return true;
            });
            p.addEventListener('loadedmetadata', function () {
                const m = api.metadata || {};
                report('opened', id, m.width | 0, m.height | 0, m.numFrames | 0, +m.frameRate || 0);
            });
            p.addEventListener('loadeddata', function () { report('loaded', id); });
            watchPanic(p, id);
            api.load({
                url: o.url,
                autoplay: 'on',
                unmuteOverlay: 'hidden',
                splashScreen: false,
                contextMenu: 'on',
                allowScriptAccess: true,
                scale: o.scale,
                forceScale: false,
                letterbox: 'off',
                wmode: o.transparent ? 'transparent' : 'window',
                backgroundColor: null,
                openUrlMode: 'deny',
                allowNetworking: 'all', // 'internal' would also block fscommand; the engine blocks the network
                upgradeToHttps: false,
                warnOnUnsupportedContent: false,
                showSwfDownload: false,
                allowFullscreen: false,
                publicPath: 'vdplayer://player/ruffle/',
                polyfills: false,
                logLevel: o.logLevel || 'error',
            }).then(function () {
                if (p !== player)
                    return;
                api.volume = o.volume; // the volume belongs to the instance a load makes
                if (!o.playing)
                    api.suspend();
            }).catch(function (e) {
                if (p === player) {
                    report('failed', id, String(e && e.message ? e.message : e));
                    unload();
                }
            });
        },
        unload: function () { current = 0; unload(); },
        play: function () { if (player) player.ruffle().resume(); },
        stop: function () { if (player) player.ruffle().suspend(); },
        setZoom: function (n) { zoom = n; applyZoom(); },
        setMenu: function (on) { menuOn = !!on; },
        setVolume: function (v) { if (player) player.ruffle().volume = v; },
        // What the page shows, for diagnostics and tests.
        state: function () {
            const root = player && player.shadowRoot;
            const overlay = root && root.getElementById('context-menu-overlay');
            return {
                hasPlayer: !!player,
                playing: !!(player && player.ruffle().isPlaying),
                volume: player ? player.ruffle().volume : -1,
                menuOpen: !!(overlay && !overlay.classList.contains('hidden')),
                zoom: zoom,
                movie: current,
                commands: commandsSent,
                bridge: !!bridge,
            };
        },
    };

    document.addEventListener('DOMContentLoaded', function () {
        new QWebChannel(qt.webChannelTransport, function (channel) {
            bridge = channel.objects.bridge;
            report('pageReady');
        });
    });
})();
