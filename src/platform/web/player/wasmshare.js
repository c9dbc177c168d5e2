// A shared worker of the movie player pages: it fetches Ruffle's wasm once and hands a copy
// to every page that asks. Each new player would otherwise pull the 14 MB file through the
// private scheme again, which takes seconds while other movies keep both sides busy.
'use strict';
const ruffleArea = new URL('../ruffle/', self.location.href).href;
const loads = new Map(); // address -> Promise of { buffer, type }

function load(href) {
    let p = loads.get(href);
    if (!p) {
        p = new Promise(function (resolve, reject) {
            const xhr = new XMLHttpRequest();
            xhr.open('GET', href, true);
            xhr.responseType = 'arraybuffer';
            xhr.onload = function () {
                if (xhr.status === 200 && xhr.response)
                    resolve({ buffer: xhr.response, type: xhr.getResponseHeader('Content-Type') });
                else
                    reject(new Error('status ' + xhr.status));
            };
            xhr.onerror = function () { reject(new Error('failed to load ' + href)); };
            xhr.send();
        });
        p.catch(function () { loads.delete(href); }); // the next page tries again
        loads.set(href, p);
    }
    return p;
}

self.onconnect = function (e) {
    const port = e.ports[0];
    port.onmessage = function (m) {
        const id = m.data && m.data.id;
        const href = String(m.data && m.data.href);
        // Only the player's own wasm files: nothing else is kept or handed out.
        if (!href.startsWith(ruffleArea) || !href.endsWith('.wasm') || href.includes('?')) {
            port.postMessage({ id: id, error: 'refused' });
            return;
        }
        load(href).then(function (r) {
            port.postMessage({ id: id, buffer: r.buffer, type: r.type }); // a copy per page
        }, function (err) {
            port.postMessage({ id: id, error: String(err && err.message ? err.message : err) });
        });
    };
};
