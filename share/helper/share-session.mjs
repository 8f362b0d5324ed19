// One program's session in a room: the Yjs document with its provider and
// awareness, the program's undo steps, and the messages that tell the
// program what the others changed (docs/share-protocol.md).
import * as Y from 'yjs';
import { HocuspocusProvider } from '@hocuspocus/provider';
import WebSocket from 'ws';
import {
    RoomDocument, SETTING_NAMES, isBoxId, linkEnds,
    parseBoxChange, parseLinkChange, parseSettingChange,
} from './room-document.mjs';
import { ServerRotation } from './server-rotation.mjs';
import { wellFormed } from './wellformed.mjs';

// The origin of the program's own changes: the undo manager tracks only these.
const LOCAL = 'local';
// The diagram a shared room begins with: no undo takes it out again.
const SEED = 'seed';

const PALETTE = [
    '#1f77b4', '#ff7f0e', '#2ca02c', '#d62728', '#9467bd',
    '#8c564b', '#e377c2', '#7f7f7f', '#bcbd22', '#17becf',
];

export function colorOf(client) {
    return PALETTE[client % PALETTE.length];
}

// The server refuses a message over 16 MB. A batch whose JSON is longer
// than this goes in as several transactions, each its own message; they
// stay one undo step, as the undo manager joins them until the next step.
const MAX_TRANSACTION_CHARS = 2 * 1024 * 1024;

// A selection shown to the others names at most this many boxes, so that
// selecting everything in a large diagram does not flood the room.
const MAX_SHOWN_SELECTION = 10000;

const OPEN = 1;
const CLOSED = 3;

// A server that cannot check the key just now (its Redis is away) is left
// for the next after this long, doubled with each refusal in a row.
const UNAVAILABLE_MS = 500;
const UNAVAILABLE_MAX_MS = 10000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function entriesOf(value, what, complain) {
    if (value === undefined) return [];
    if (typeof value !== 'object' || value === null || Array.isArray(value)) {
        complain(`${what} is not an object`);
        return [];
    }
    return Object.entries(value);
}

function selectionOf(value) {
    return Array.isArray(value) ? value.filter(isBoxId).slice(0, MAX_SHOWN_SELECTION) : [];
}

export class ShareSession {
    // open: {urls, room, key, name, seed}, checked by the caller; urls: the
    // servers to try in turn, the first first. send writes
    // one message to the program, log a line to stderr, end(code) ends the
    // helper.
    constructor(open, send, log, end) {
        this.send = send;
        this.log = log;
        this.end = end;
        this.name = open.name;
        this.seed = open.seed;
        this.doc = new Y.Doc();
        this.room = new RoomDocument(this.doc);
        this.color = colorOf(this.doc.clientID);
        this.ready = false;
        this.seq = 0;
        // The boxes the program holds, as far as the helper told it: a box
        // that comes back brings its links along.
        this.shown = new Set();
        // "b:<id>", "l:<key>", "s:<name>" → seq of the last remote naming it.
        this.lastNamed = new Map();
        // Everyone's name seen in the awareness, by clientID, for "by".
        this.names = new Map();
        this.pending = null;
        this.sent = { status: undefined, undoState: undefined, peers: '[]', unsynced: 0, unsyncedAt: 0 };
        this.rotation = new ServerRotation(open.urls);
        this.unavailable = { count: 0, timer: null };

        this.undoManager = new Y.UndoManager(this.room.undoScope, {
            trackedOrigins: new Set([LOCAL]),
            // Steps end only where the program says so (step: true).
            captureTimeout: Number.POSITIVE_INFINITY,
        });
        this.watchChanges();

        this.provider = new HocuspocusProvider({
            url: this.rotation.current,
            name: open.room,
            token: open.key,
            document: this.doc,
            // Node 18 and 20 have no WebSocket of their own.
            WebSocketPolyfill: WebSocket,
            // Back within five seconds of the server's return.
            delay: 500,
            minDelay: 250,
            factor: 1.5,
            maxDelay: 5000,
            // The server renews every client's awareness each 15 s: a link
            // silent for 20 s is dead (the provider's 30 s let a cut link
            // go unnoticed for some 40 s).
            messageReconnectTimeout: 20000,
            onStatus: ({ status }) => this.statusChanged(status),
            onDisconnect: () => this.socketEnded(),
            onSynced: () => this.synced(),
            onUnsyncedChanges: ({ number }) => this.unsyncedChanged(number),
            onAuthenticationFailed: ({ reason }) => this.refused(reason),
        });
        this.socket = this.provider.configuration.websocketProvider;
        this.awareness = this.provider.awareness;
        this.awareness.setLocalState({ name: this.name, color: this.color, sel: [], cur: null });
        this.awareness.on('change', () => this.awarenessChanged());
    }

    // Collects the keys each transaction touches; once it is done they
    // become one remote message (or none, for the program's own batches).
    watchChanges() {
        const watch = (map, kind) => map.observe((event, transaction) => {
            if (this.pending?.transaction !== transaction) {
                this.pending = { transaction, boxes: new Set(), links: new Set(), settings: new Set(), editors: new Set() };
            }
            for (const key of event.keysChanged) this.pending[kind].add(key);
        });
        watch(this.room.place, 'boxes');
        watch(this.room.text, 'boxes');
        watch(this.room.style, 'boxes');
        watch(this.room.links, 'links');
        watch(this.room.settings, 'settings');
        watch(this.room.edits, 'editors');
        this.doc.on('afterTransaction', (transaction) => {
            if (this.pending?.transaction !== transaction) return;
            const changes = this.pending;
            this.pending = null;
            this.transactionDone(changes);
        });
    }

    transactionDone(changes) {
        // Before ready the room's content comes as one remote with full: true;
        // the program's own batches it knows already.
        const origin = changes.transaction.origin;
        if (!this.ready || origin === LOCAL || origin === SEED) return;
        const own = origin === this.undoManager;
        const described = this.describe(changes.boxes, changes.links, changes.settings);
        if (described === null) return;
        const by = own ? this.name : this.authorOf(changes.editors);
        this.emitRemote({ full: false, own, by, ...described });
    }

    // The present state of the keys named, as a remote carries them; null
    // when none of them is a valid key.
    describe(boxIds, linkKeys, settingNames) {
        const boxes = {};
        const links = {};
        const settings = {};
        const appeared = new Set();
        let named = 0;
        for (const id of boxIds) {
            if (!isBoxId(id)) continue;
            const box = this.room.box(id);
            boxes[id] = box;
            named++;
            if (box === null) {
                this.shown.delete(id);
            } else if (!this.shown.has(id)) {
                this.shown.add(id);
                appeared.add(id);
            }
        }
        for (const key of linkKeys) {
            if (!linkEnds(key)) continue;
            links[key] = this.room.link(key);
            named++;
        }
        if (appeared.size > 0) {
            // A box the program had dropped (an undone deletion, a box a
            // move brought back) comes with the links that still hold it.
            for (const key of this.room.links.keys()) {
                const ends = linkEnds(key);
                if (!ends || key in links || !(appeared.has(ends[0]) || appeared.has(ends[1]))) continue;
                const arrows = this.room.link(key);
                if (arrows !== null) links[key] = arrows;
            }
        }
        for (const name of settingNames) {
            // Settings are never deleted: one that is not a valid value is
            // left out rather than named.
            if (!SETTING_NAMES.has(name) || this.room.setting(name) === null) continue;
            settings[name] = this.room.setting(name);
            named++;
        }
        return named > 0 ? { boxes, links, settings } : null;
    }

    // The author of a remote transaction: the one whose counter it raised.
    authorOf(editors) {
        const own = String(this.doc.clientID);
        const others = [...editors].filter((key) => key !== own);
        return others.length === 1 ? this.names.get(Number(others[0])) : undefined;
    }

    emitRemote({ full, own, by, boxes, links, settings }) {
        const seq = ++this.seq;
        const message = { t: 'remote', seq, full, own };
        if (by !== undefined) message.by = by;
        Object.assign(message, { boxes, links, settings });
        for (const id of Object.keys(boxes)) this.lastNamed.set(`b:${id}`, seq);
        for (const key of Object.keys(links)) this.lastNamed.set(`l:${key}`, seq);
        for (const name of Object.keys(settings)) this.lastNamed.set(`s:${name}`, seq);
        this.send(message);
    }

    synced() {
        this.unavailable.count = 0;
        if (this.ready) return;
        this.ready = true;
        const seeded = this.seed && !this.room.hasBoxes();
        this.send({ t: 'ready', client: this.doc.clientID, color: this.color, seeded });
        if (!seeded) {
            const everything = this.room.everything();
            for (const id of Object.keys(everything.boxes)) this.shown.add(id);
            this.emitRemote({ full: true, own: false, ...everything });
        }
        this.sendUndoState();
        this.awarenessChanged();
    }

    batch(message) {
        const complain = (text) => this.log(`batch: ${text}, ignored`);
        const operations = [];
        for (const [id, change] of entriesOf(message.boxes, 'boxes', complain)) {
            if (!isBoxId(id)) {
                complain(`box id ${JSON.stringify(id)}`);
                continue;
            }
            const parts = parseBoxChange(id, change, complain);
            if (parts === undefined) continue;
            operations.push({ kind: 'b', key: id, size: id.length + JSON.stringify(change).length,
                write: () => this.room.writeBox(id, parts) });
        }
        for (const [key, arrows] of entriesOf(message.links, 'links', complain)) {
            if (!linkEnds(key)) {
                complain(`link key ${JSON.stringify(key)}`);
                continue;
            }
            const value = parseLinkChange(key, arrows, complain);
            if (value === undefined) continue;
            operations.push({ kind: 'l', key, size: key.length + 4, write: () => this.room.writeLink(key, value) });
        }
        for (const [name, setting] of entriesOf(message.settings, 'settings', complain)) {
            if (!SETTING_NAMES.has(name)) {
                complain(`setting ${JSON.stringify(name)}`);
                continue;
            }
            const value = parseSettingChange(name, setting, complain);
            if (value === undefined) continue;
            operations.push({ kind: 's', key: name, size: name.length + 8, write: () => this.room.writeSetting(name, value) });
        }

        if (message.step !== false) this.undoManager.stopCapturing();
        const origin = message.seed === true ? SEED : LOCAL;
        for (let start = 0; start < operations.length;) {
            let end = start;
            let size = 0;
            while (end < operations.length && (end === start || size + operations[end].size <= MAX_TRANSACTION_CHARS)) {
                size += operations[end].size;
                end++;
            }
            const chunk = operations.slice(start, end);
            this.doc.transact(() => {
                let wrote = false;
                for (const operation of chunk) wrote = operation.write() || wrote;
                if (wrote) this.room.raiseEdits();
            }, origin);
            start = end;
        }
        for (const operation of operations) {
            if (operation.kind !== 'b') continue;
            if (this.room.box(operation.key) === null) this.shown.delete(operation.key);
            else this.shown.add(operation.key);
        }
        this.correct(message.ack, operations);
        this.sendUndoState();
    }

    // A key the batch set that a remote above its ack had named: the program
    // will apply that remote after its own change, so it gets the room's
    // present value once more.
    correct(ack, operations) {
        if (ack !== undefined && !Number.isSafeInteger(ack)) this.log('batch: ack is not a whole number');
        const seen = Number.isSafeInteger(ack) ? ack : this.seq;
        const stale = operations.filter((operation) => (this.lastNamed.get(`${operation.kind}:${operation.key}`) ?? 0) > seen);
        if (stale.length === 0) return;
        const keysOf = (kind) => stale.filter((operation) => operation.kind === kind).map((operation) => operation.key);
        const described = this.describe(keysOf('b'), keysOf('l'), keysOf('s'));
        if (described !== null) this.emitRemote({ full: false, own: false, ...described });
    }

    undo() {
        this.undoOrRedo(true);
    }

    redo() {
        this.undoOrRedo(false);
    }

    // The step is undone in a transaction that also raises this copy's
    // counter, so that the others see who undid it. The undo manager files
    // the inverse step by its undoing/redoing flag when the transaction
    // ends, which here is after undo() returned: the flag is set again for
    // that moment.
    undoOrRedo(undoing) {
        const manager = this.undoManager;
        if (undoing ? manager.canUndo() : manager.canRedo()) {
            try {
                this.doc.transact(() => {
                    if (undoing) {
                        manager.undo();
                        manager.undoing = true;
                    } else {
                        manager.redo();
                        manager.redoing = true;
                    }
                    this.room.raiseEdits();
                }, manager);
            } finally {
                manager.undoing = false;
                manager.redoing = false;
            }
        }
        this.sendUndoState();
    }

    sendUndoState() {
        if (!this.ready) return;
        const undoState = { t: 'undoState', undo: this.undoManager.canUndo(), redo: this.undoManager.canRedo() };
        const text = JSON.stringify(undoState);
        if (text === this.sent.undoState) return;
        this.sent.undoState = text;
        this.send(undoState);
    }

    aware(message) {
        const state = this.awareness.getLocalState() ?? { name: this.name, color: this.color };
        const cur = isBoxId(message.cur) ? message.cur : null;
        this.awareness.setLocalState({ ...state, sel: selectionOf(message.sel), cur });
    }

    awarenessChanged() {
        const list = [];
        for (const [client, state] of this.awareness.getStates()) {
            if (client === this.doc.clientID || typeof state?.name !== 'string') continue;
            const name = wellFormed(state.name);
            this.names.set(client, name);
            const color = typeof state.color === 'string' && /^#[0-9a-fA-F]{6}$/.test(state.color) ? state.color : colorOf(client);
            list.push({ client, name, color, sel: selectionOf(state.sel), cur: isBoxId(state.cur) ? state.cur : null });
        }
        if (!this.ready) return;
        list.sort((a, b) => a.client - b.client);
        const text = JSON.stringify(list);
        if (text === this.sent.peers) return;
        this.sent.peers = text;
        this.send({ t: 'peers', list });
    }

    // How many of this copy's updates the server has not yet confirmed:
    // told when it stops or starts being 0, else at most ten times a second
    // (the program shows a large diagram's way into the room by it).
    unsyncedChanged(number) {
        if (!this.ready) return;
        const now = Date.now();
        const turned = (number === 0) !== (this.sent.unsynced === 0);
        if (!turned && (number === this.sent.unsynced || now - this.sent.unsyncedAt < 100)) return;
        this.sent.unsynced = number;
        this.sent.unsyncedAt = now;
        this.send({ t: 'unsynced', count: number });
    }

    statusChanged(status) {
        if (status !== 'connected' && status !== 'disconnected') return;
        const message = status === 'connected' ? { t: 'status', connected: true, url: this.socket.url } : { t: 'status', connected: false };
        const text = JSON.stringify(message);
        if (text === this.sent.status) return;
        this.sent.status = text;
        this.send(message);
    }

    // The connection to the present server ended, or an attempt failed:
    // the next attempt goes to the next server of the list.
    socketEnded() {
        if (!this.rotation.ended(this.socket.identifier)) return;
        this.socket.configuration.url = this.rotation.current;
        this.log(`trying ${this.rotation.current} next`);
    }

    refused(reason) {
        if (reason === 'key') {
            this.send({ t: 'refused', reason: 'key' });
            this.end(0);
            return;
        }
        // Not the key: this server cannot let anyone in just now.
        const wait = Math.min(UNAVAILABLE_MS * 2 ** this.unavailable.count, UNAVAILABLE_MAX_MS);
        this.unavailable.count++;
        this.log(`${this.socket.url} refused the room (${reason}), leaving it in ${wait} ms`);
        clearTimeout(this.unavailable.timer);
        const refusing = this.socket.identifier;
        // Unless that socket has ended meanwhile and the next one is elsewhere.
        this.unavailable.timer = setTimeout(() => {
            if (this.socket.identifier === refusing) this.socket.webSocket?.close();
        }, wait);
    }

    // Leaves the room once what this copy wrote has gone out.
    async close() {
        clearTimeout(this.unavailable.timer);
        const socket = this.socket.webSocket;
        const deadline = Date.now() + 2000;
        while (socket?.readyState === OPEN && socket.bufferedAmount > 0 && Date.now() < deadline) await sleep(10);
        this.provider.destroy();
        while (socket && socket.readyState !== CLOSED && Date.now() < deadline) await sleep(10);
    }
}
