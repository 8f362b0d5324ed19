// The servers of an invitation, in its order, and which of them the next
// connection attempt goes to. The provider keeps reconnecting by itself,
// with a delay that grows while no attempt succeeds; each attempt reads the
// address anew, so moving on is only changing it. A socket that ends (a
// lost connection or a failed attempt) moves the next attempt one server
// on, round the list: once per socket, however often the provider reports
// that socket's end.
export class ServerRotation {
    constructor(urls) {
        this.urls = urls;
        this.index = 0;
        this.endedSocket = null;
    }

    get current() {
        return this.urls[this.index];
    }

    // The socket numbered `socket` ended; true when that moved the rotation.
    ended(socket) {
        if (socket === this.endedSocket) return false;
        this.endedSocket = socket;
        this.index = (this.index + 1) % this.urls.length;
        return this.urls.length > 1;
    }
}

// The servers named by an open message: `url` first, then those of `urls`
// that are ws:// or wss:// addresses, each once. `complain` hears of the others.
export function serverList(url, urls, complain) {
    const list = [url];
    if (urls === undefined) return list;
    if (!Array.isArray(urls)) {
        complain('"urls" is not a list');
        return list;
    }
    for (const entry of urls) {
        if (!isServerUrl(entry)) complain(`not a ws:// or wss:// address in "urls": ${String(entry).slice(0, 80)}`);
        else if (!list.includes(entry)) list.push(entry);
    }
    return list;
}

export function isServerUrl(url) {
    if (typeof url !== 'string') return false;
    try {
        const address = new URL(url);
        return address.protocol === 'ws:' || address.protocol === 'wss:';
    } catch {
        return false;
    }
}
