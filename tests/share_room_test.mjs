// Editing together for real: share helpers, bundled and run as the program
// runs them (one JSON message a line over their stdin and stdout), in rooms
// of the room server that serve.sh starts here, on 127.0.0.1 with a port of
// its own choice and a temporary data folder. Each peer keeps what its
// program would show, applied from the helper's messages as the program
// applies them, and the cases compare those views.
// Usage: node share_room_test.mjs BUNDLE   (BUNDLE: the built ordanix-share.js)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { wellFormedFallback } from '../share/helper/wellformed.mjs';

const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const bundle = path.resolve(process.argv[2] ?? 'ordanix-share.js');

const STYLE = { lc: 0, fc: 16777215, f: { n: 'Tahoma', cs: 0, c: 0, p: 0, s: 0, ppi: 96, sz: 10 } };
// A first start runs npm ci for the server, which may fetch Node 22.
const SERVER_START_MS = 300000;
const WAIT_MS = 20000;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitUntil(condition, what, ms = WAIT_MS) {
    const deadline = Date.now() + ms;
    for (;;) {
        const value = condition();
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`timed out after ${ms} ms waiting for ${what}`);
        await sleep(20);
    }
}

function exited(child) {
    return child.exitCode !== null || child.signalCode !== null;
}

const temporaryFolders = [];
const children = new Set();

function temporaryFolder() {
    const folder = mkdtempSync(path.join(os.tmpdir(), 'ordanix-share-'));
    temporaryFolders.push(folder);
    return folder;
}

function track(child) {
    children.add(child);
    child.on('exit', () => children.delete(child));
    return child;
}

class RoomServer {
    constructor(data = temporaryFolder()) {
        this.data = data;
        this.port = 0;
    }

    async start(port = this.port) {
        const child = track(spawn('bash', [path.join(root, 'serve.sh'), '--port', String(port), '--listen', '127.0.0.1', '--data', this.data],
            { stdio: ['ignore', 'pipe', 'pipe'] }));
        this.child = child;
        this.stdout = [];
        this.stderr = '';
        child.stderr.on('data', (data) => { this.stderr += data; });
        readline.createInterface({ input: child.stdout }).on('line', (line) => this.stdout.push(line));
        await waitUntil(() => this.stdout.length > 0 || exited(child), 'the server to say it is ready', SERVER_START_MS);
        const ready = /^Ordanix-Server bereit: ws:\/\/127\.0\.0\.1:(\d+)$/.exec(this.stdout[0] ?? '');
        assert.ok(ready, `server said ${JSON.stringify(this.stdout)} and ${this.stderr}`);
        this.port = Number(ready[1]);
        this.url = `ws://127.0.0.1:${this.port}`;
    }

    async stop(signal) {
        this.child.kill(signal);
        await waitUntil(() => exited(this.child), 'the server to exit');
    }
}

function boxId(counter, client) {
    return ((BigInt(counter) << 32n) | BigInt(client)).toString();
}

function linkKey(a, b) {
    return BigInt(a) < BigInt(b) ? `${a} ${b}` : `${b} ${a}`;
}

function box(x, y, text) {
    return { p: [x, y], tx: text, st: STYLE };
}

function sorted(value) {
    if (Array.isArray(value)) return value.map(sorted);
    if (typeof value !== 'object' || value === null) return value;
    return Object.fromEntries(Object.keys(value).sort().map((key) => [key, sorted(value[key])]));
}

// One program in the room: its helper, and what the program would show.
class Peer {
    constructor(name) {
        this.name = name;
        this.messages = [];
        this.stderr = '';
        this.held = false;
        this.inbox = [];
        this.applied = 0;
        this.counter = 0;
        this.model = { boxes: {}, links: {}, settings: {} };
    }

    open(server, room, key, seed = false) {
        this.child = track(spawn(process.execPath, [bundle], { stdio: ['pipe', 'pipe', 'pipe'] }));
        this.child.stdin.on('error', () => {});
        this.child.stderr.on('data', (data) => { this.stderr += data; });
        readline.createInterface({ input: this.child.stdout }).on('line', (line) => this.receive(line));
        this.send({ t: 'open', url: server.url, room, key, name: this.name, seed });
        return this;
    }

    receive(line) {
        let message;
        try {
            message = JSON.parse(line);
        } catch {
            message = { t: 'not JSON', line };
        }
        this.messages.push(message);
        if (message.t !== 'remote') return;
        if (this.held) this.inbox.push(message);
        else this.apply(message);
    }

    // As the program applies a remote: the boxes named replace its own, and
    // a box deleted takes its links along.
    apply(remote) {
        if (remote.full) this.model = { boxes: {}, links: {}, settings: {} };
        for (const part of ['boxes', 'links', 'settings']) {
            for (const [key, value] of Object.entries(remote[part])) {
                if (value === null) delete this.model[part][key];
                else this.model[part][key] = value;
            }
        }
        for (const key of Object.keys(this.model.links)) {
            if (!key.split(' ').every((id) => id in this.model.boxes)) delete this.model.links[key];
        }
        this.applied = remote.seq;
    }

    // The program is busy: remotes wait until release().
    hold() {
        this.held = true;
    }

    release() {
        this.held = false;
        for (const remote of this.inbox.splice(0)) this.apply(remote);
    }

    send(message) {
        this.sendLine(JSON.stringify(message));
    }

    sendLine(line) {
        this.child.stdin.write(`${line}\n`);
    }

    async waitFor(matches, what, ms = WAIT_MS, from = 0) {
        return waitUntil(() => this.messages.slice(from).find(matches), `${this.name}: ${what}`, ms);
    }

    async ready() {
        this.readyMessage = await this.waitFor((message) => message.t === 'ready', 'ready');
        this.client = this.readyMessage.client;
        return this.readyMessage;
    }

    newBoxId() {
        return boxId(++this.counter, this.client);
    }

    // The program's own change: shown at once, then sent with its ack.
    batch({ boxes = {}, links = {}, settings = {}, step = true, seed = false }) {
        for (const [id, parts] of Object.entries(boxes)) {
            if (parts === null) delete this.model.boxes[id];
            else this.model.boxes[id] = { ...this.model.boxes[id], ...parts };
        }
        for (const [key, arrows] of Object.entries(links)) {
            if (arrows === null) delete this.model.links[key];
            else this.model.links[key] = arrows;
        }
        Object.assign(this.model.settings, settings);
        this.send({ t: 'batch', ack: this.applied, step, ...(seed ? { seed } : {}), boxes, links, settings });
    }

    view() {
        return JSON.stringify(sorted(this.model));
    }

    remotesNaming(id, from = 0) {
        return this.messages.slice(from).filter((message) => message.t === 'remote' && id in message.boxes);
    }

    async close() {
        this.send({ t: 'close' });
        await waitUntil(() => exited(this.child), `${this.name}'s helper to exit`);
        assert.equal(this.child.exitCode, 0, this.stderr);
    }
}

async function converged(peers, what, condition = () => true) {
    await waitUntil(() => condition() && peers.every((peer) => peer.view() === peers[0].view()), what);
}

let roomCount = 0;
function newRoom() {
    return `raum-${++roomCount}`;
}

// Anna shares a diagram of the given boxes, Ben (and more) join it.
async function sharedRoom(server, names = ['Anna', 'Ben'], key = 'schlüssel') {
    const room = newRoom();
    const [first, ...others] = names.map((name) => new Peer(name));
    first.open(server, room, key, true);
    assert.equal((await first.ready()).seeded, true);
    for (const peer of others) {
        peer.open(server, room, key);
        assert.equal((await peer.ready()).seeded, false);
        await peer.waitFor((message) => message.t === 'remote' && message.full, 'the room in full');
    }
    return { room, key, peers: [first, ...others] };
}

// What a newcomer finds in the room.
async function roomSeenBy(server, room, key) {
    const newcomer = new Peer('Neu').open(server, room, key);
    await newcomer.ready();
    await newcomer.waitFor((message) => message.t === 'remote' && message.full, 'the room in full');
    const view = newcomer.view();
    await newcomer.close();
    return view;
}

let server;

before(async () => {
    server = new RoomServer();
    await server.start();
});

after(() => {
    for (const child of children) child.kill('SIGKILL');
    for (const folder of temporaryFolders) rmSync(folder, { recursive: true, force: true });
});

const cases = {
    async 'a box made by one appears at the other'() {
        const { room, key, peers: [anna, ben] } = await sharedRoom(server);
        const x = anna.newBoxId();
        const y = anna.newBoxId();
        anna.batch({ boxes: { [x]: box(10, 20, 'Umzug'), [y]: box(30, 40, 'Kisten') }, links: { [linkKey(x, y)]: 2 }, settings: { Rand: 1.5 } });
        const remote = await ben.waitFor((message) => message.t === 'remote' && y in message.boxes, 'the new boxes');
        assert.equal(remote.by, 'Anna');
        assert.equal(remote.own, false);
        await converged([anna, ben], 'both showing the boxes', () => y in ben.model.boxes);
        assert.deepEqual(ben.model.boxes[x], box(10, 20, 'Umzug'));
        assert.equal(ben.model.links[linkKey(x, y)], 2);
        assert.equal(ben.model.settings.Rand, 1.5);
        assert.equal(await roomSeenBy(server, room, key), anna.view());
    },

    async 'the others see who is there and what they selected'() {
        const { peers: [anna, ben] } = await sharedRoom(server);
        const x = anna.newBoxId();
        anna.batch({ boxes: { [x]: box(0, 0, 'Idee') } });
        anna.send({ t: 'aware', sel: [x], cur: x });
        const peers = await ben.waitFor((message) => message.t === 'peers' && message.list.some((peer) => peer.cur === x), 'Anna selecting');
        assert.deepEqual(peers.list, [{ client: anna.client, name: 'Anna', color: anna.readyMessage.color, sel: [x], cur: x }]);
        await anna.waitFor((message) => message.t === 'peers' && message.list.length === 1 && message.list[0].name === 'Ben', 'Ben in the list');
        const from = anna.messages.length;
        await ben.close();
        await anna.waitFor((message) => message.t === 'peers' && message.list.length === 0, 'Ben gone from the list', WAIT_MS, from);
    },

    async 'the same box typed by two ends equal'() {
        const { peers: [anna, ben] } = await sharedRoom(server);
        const x = anna.newBoxId();
        anna.batch({ boxes: { [x]: box(0, 0, 'Umzug') } });
        await converged([anna, ben], 'the box at both', () => x in ben.model.boxes);
        // Anna types before her program has applied Ben's typing.
        anna.hold();
        ben.batch({ boxes: { [x]: { tx: 'Umzug Ben' } } });
        await waitUntil(() => anna.inbox.some((remote) => remote.boxes[x]?.tx === 'Umzug Ben'), 'Ben\'s typing at Anna\'s helper');
        anna.batch({ boxes: { [x]: { tx: 'Umzug Anna' } } });
        anna.release();
        await converged([anna, ben], 'the later typing at both', () => anna.model.boxes[x].tx === 'Umzug Anna');
        // Both at the same moment: either may win, but both show the same.
        anna.batch({ boxes: { [x]: { tx: 'Anna zugleich' } } });
        ben.batch({ boxes: { [x]: { tx: 'Ben zugleich' } } });
        await converged([anna, ben], 'one of the two at both', () => ['Anna zugleich', 'Ben zugleich'].includes(anna.model.boxes[x].tx));
    },

    async 'a box moved by one while the other deletes it is gone in both'() {
        const { room, key, peers: [anna, ben] } = await sharedRoom(server);
        const x = anna.newBoxId();
        const y = anna.newBoxId();
        anna.batch({ boxes: { [x]: box(0, 0, 'Umzug'), [y]: box(0, 50, 'Kisten') }, links: { [linkKey(x, y)]: 2 } });
        await converged([anna, ben], 'the boxes at both', () => y in ben.model.boxes);
        const from = [anna.messages.length, ben.messages.length];
        anna.hold();
        ben.hold();
        anna.batch({ boxes: { [x]: { p: [90, 90] } }, step: false });
        ben.batch({ boxes: { [x]: null }, links: { [linkKey(x, y)]: null } });
        await waitUntil(() => anna.remotesNaming(x, from[0]).length > 0 && ben.remotesNaming(x, from[1]).length > 0, 'each hearing of the other');
        anna.release();
        ben.release();
        await converged([anna, ben], 'the box gone at both', () => !(x in anna.model.boxes) && y in anna.model.boxes);
        assert.equal(await roomSeenBy(server, room, key), anna.view());
    },

    async 'a deleted box brought back by undo brings the link another made meanwhile'() {
        const { room, key, peers: [anna, ben] } = await sharedRoom(server);
        const x = anna.newBoxId();
        const y = anna.newBoxId();
        anna.batch({ boxes: { [x]: box(0, 0, 'Umzug'), [y]: box(0, 50, 'Kisten') } });
        await converged([anna, ben], 'the boxes at both', () => y in ben.model.boxes);
        const from = ben.messages.length;
        ben.hold();
        anna.batch({ boxes: { [x]: null } });
        await waitUntil(() => ben.remotesNaming(x, from).length > 0, 'the deletion at Ben\'s helper');
        ben.batch({ links: { [linkKey(x, y)]: 2 } });
        ben.release();
        await converged([anna, ben], 'the box gone at both', () => !(x in ben.model.boxes));
        anna.send({ t: 'undo' });
        await converged([anna, ben], 'the box back at both', () => x in anna.model.boxes && x in ben.model.boxes);
        assert.equal(anna.model.links[linkKey(x, y)], 2);
        assert.equal(await roomSeenBy(server, room, key), anna.view());
    },

    async 'undo takes back only one\'s own step, after the other\'s edit'() {
        const { peers: [anna, ben] } = await sharedRoom(server);
        const x = anna.newBoxId();
        anna.batch({ boxes: { [x]: box(0, 0, 'Umzug') } });
        anna.batch({ boxes: { [x]: { p: [50, 50] } } });
        await converged([anna, ben], 'the moved box at both', () => ben.model.boxes[x]?.p[0] === 50);
        const y = ben.newBoxId();
        ben.batch({ boxes: { [x]: { tx: 'Umzug planen' }, [y]: box(0, 90, 'Kisten') } });
        await converged([anna, ben], 'Ben\'s edit at both', () => y in anna.model.boxes);

        let from = anna.messages.length;
        anna.send({ t: 'undo' });
        const undone = await anna.waitFor((message) => message.t === 'remote' && message.own, 'the undone move', WAIT_MS, from);
        assert.deepEqual(undone.boxes[x], box(0, 0, 'Umzug planen'));
        await anna.waitFor((message) => message.t === 'undoState' && message.undo && message.redo, 'undo and redo', WAIT_MS, from);
        await converged([anna, ben], 'the move undone at both', () => ben.model.boxes[x].p[0] === 0);
        assert.equal(ben.remotesNaming(x).at(-1).by, 'Anna');
        assert.deepEqual(anna.model.boxes[y], box(0, 90, 'Kisten'));

        from = anna.messages.length;
        anna.send({ t: 'redo' });
        await anna.waitFor((message) => message.t === 'undoState' && message.undo && !message.redo, 'nothing left to redo', WAIT_MS, from);
        await converged([anna, ben], 'the move redone at both', () => ben.model.boxes[x].p[0] === 50);

        ben.send({ t: 'undo' });
        await converged([anna, ben], 'Ben\'s edit undone at both', () => !(y in anna.model.boxes));
        assert.deepEqual(anna.model.boxes[x], box(50, 50, 'Umzug'));
    },

    async 'a drag in several batches is undone as one step'() {
        const { peers: [anna, ben] } = await sharedRoom(server);
        const x = anna.newBoxId();
        anna.batch({ boxes: { [x]: box(0, 0, 'Umzug') } });
        anna.batch({ boxes: { [x]: { p: [10, 0] } } });
        for (const step of [20, 30, 40]) anna.batch({ boxes: { [x]: { p: [step, 0] } }, step: false });
        await converged([anna, ben], 'the dragged box at both', () => ben.model.boxes[x]?.p[0] === 40);
        anna.send({ t: 'undo' });
        await converged([anna, ben], 'the whole drag undone', () => ben.model.boxes[x].p[0] === 0);
        anna.send({ t: 'undo' });
        await converged([anna, ben], 'the box gone', () => !(x in ben.model.boxes));
    },

    async 'a wrong key is refused'() {
        const { room } = await sharedRoom(server, ['Anna'], 'richtig');
        const clara = new Peer('Clara').open(server, room, 'falsch');
        await clara.waitFor((message) => message.t === 'refused', 'refused');
        await waitUntil(() => exited(clara.child), 'Clara\'s helper to exit');
        assert.equal(clara.child.exitCode, 0);
        assert.deepEqual(clara.messages.filter((message) => message.t !== 'status'), [{ t: 'refused', reason: 'key' }]);
    },

    async 'a restarted server keeps the room and its key'() {
        const own = new RoomServer();
        await own.start();
        const { room, key, peers: [anna] } = await sharedRoom(own, ['Anna']);
        const x = anna.newBoxId();
        const y = anna.newBoxId();
        anna.batch({ boxes: { [x]: box(1.5, 2.25, 'Umzug'), [y]: box(0, 50, 'Kisten') }, links: { [linkKey(x, y)]: 3 },
            settings: { ShowPaper: true, Winkel: 45 } });
        const before = anna.view();
        await anna.close();
        await own.stop('SIGTERM');
        assert.equal(own.child.exitCode, 0, own.stderr);
        await own.start();
        // Sharing a diagram into a room that holds boxes joins it instead.
        const ben = new Peer('Ben').open(own, room, key, true);
        assert.equal((await ben.ready()).seeded, false);
        await converged([ben], 'the room in full', () => ben.view() === before);
        const clara = new Peer('Clara').open(own, room, 'falsch');
        await clara.waitFor((message) => message.t === 'refused', 'refused after the restart');
        await own.stop('SIGTERM');
    },

    async 'work done while the server was away is merged'() {
        const own = new RoomServer();
        await own.start();
        const { room, key, peers: [anna, ben] } = await sharedRoom(own);
        const x = anna.newBoxId();
        anna.batch({ boxes: { [x]: box(0, 0, 'Umzug') } });
        await converged([anna, ben], 'the box at both', () => x in ben.model.boxes);
        const from = [anna.messages.length, ben.messages.length];
        await own.stop('SIGKILL');
        for (const [index, peer] of [anna, ben].entries()) {
            await peer.waitFor((message) => message.t === 'status' && !message.connected, 'disconnected', WAIT_MS, from[index]);
        }
        const y = anna.newBoxId();
        const z = ben.newBoxId();
        anna.batch({ boxes: { [x]: { p: [70, 70] }, [y]: box(0, 50, 'Kisten') } });
        ben.batch({ boxes: { [z]: box(0, 100, 'Spedition') }, links: { [linkKey(x, z)]: 2 } });
        await own.start();
        for (const [index, peer] of [anna, ben].entries()) {
            await peer.waitFor((message) => message.t === 'status' && message.connected, 'connected again', WAIT_MS, from[index]);
        }
        await converged([anna, ben], 'both copies merged',
            () => y in ben.model.boxes && z in anna.model.boxes && anna.model.boxes[x].p[0] === 70 && ben.model.boxes[x].p[0] === 70);
        for (const [index, peer] of [anna, ben].entries()) {
            assert.equal(peer.messages.slice(from[index]).filter((message) => message.full).length, 0, 'a reconnection sends no full room');
        }
        assert.equal(await roomSeenBy(own, room, key), anna.view());
        await own.stop('SIGTERM');
    },

    async 'a shared diagram larger than the server\'s message limit arrives whole'() {
        const { peers: [anna, ben] } = await sharedRoom(server);
        const boxes = {};
        const text = 'Ein recht langer Text in jedem Rahmen, damit das Ganze weit über sechzehn Megabyte kommt: '.repeat(2);
        for (let i = 0; i < 90000; i++) boxes[anna.newBoxId()] = box(i % 300, Math.floor(i / 300), `${i} ${text}`);
        assert.ok(JSON.stringify(boxes).length > 16 * 1024 * 1024);
        anna.batch({ boxes, seed: true });
        await converged([anna, ben], 'all boxes at Ben', () => Object.keys(ben.model.boxes).length === 90000);
        assert.equal(ben.stderr, '');
        // No undo takes the shared diagram out again.
        assert.equal(anna.messages.some((message) => message.t === 'undoState' && message.undo), false);
        const before = anna.view();
        // A step too large for one message is still undone as one.
        const moved = Object.fromEntries(Object.keys(boxes).map((id) => [id, { p: [1000.5, 2000.25] }]));
        assert.ok(JSON.stringify(moved).length > 2 * 1024 * 1024);
        anna.batch({ boxes: moved });
        await anna.waitFor((message) => message.t === 'undoState' && message.undo, 'a step to undo');
        const last = Object.keys(boxes).at(-1);
        await converged([anna, ben], 'all boxes moved at Ben', () => ben.model.boxes[last].p[0] === 1000.5);
        anna.send({ t: 'undo' });
        await converged([anna, ben], 'the whole move undone', () => ben.model.boxes[last].p[0] !== 1000.5);
        assert.equal(ben.view(), before);
    },

    async 'malformed lines are skipped and the session goes on'() {
        const { peers: [anna, ben] } = await sharedRoom(server);
        const x = anna.newBoxId();
        for (const line of ['kein JSON', '[1,2]', '{"t":"wat"}', '{"t":"batch","boxes":{"abc":{"p":[1,2]}}}',
            `{"t":"batch","boxes":{"${x}":{"p":"weit weg"}}}`, '{"t":"batch","links":{"9 3":1}}', '{"t":"batch","settings":{"Rand":"breit"}}',
            '{"t":"batch","boxes":[]}', '{"t":"aware","sel":"alles"}', '{"t":"open"}']) {
            anna.sendLine(line);
        }
        anna.batch({ boxes: { [x]: box(5, 5, 'Trotzdem') } });
        await converged([anna, ben], 'the valid batch at Ben', () => x in ben.model.boxes);
        assert.deepEqual(anna.messages.filter((message) => ['not JSON', 'error'].includes(message.t)), []);
        assert.match(anna.stderr, /ignored/);
        assert.equal(exited(anna.child), false);
    },

    async 'text passed on is well-formed'() {
        const { peers: [anna, ben] } = await sharedRoom(server);
        const x = anna.newBoxId();
        anna.batch({ boxes: { [x]: { p: [0, 0], tx: 'a\ud800b\udc00c😀', st: { ...STYLE, f: { ...STYLE.f, n: 'Ta\udfffhoma' } } } } });
        await converged([ben], 'the box at Ben', () => x in ben.model.boxes);
        assert.equal(ben.model.boxes[x].tx, 'a\ufffdb\ufffdc😀');
        assert.equal(ben.model.boxes[x].st.f.n, 'Ta\ufffdhoma');
        // Node 18 has no toWellFormed: the helper's own stand-in runs there.
        for (const [sample, expected] of [['', ''], ['abc', 'abc'], ['\ud800', '\ufffd'], ['\udc00\ud800', '\ufffd\ufffd'],
            ['😀\ud83d', '😀\ufffd'], ['x\ud83d\ude00\ude00', 'x😀\ufffd'], ['\ud800\ud800\udc00', '\ufffd𐀀']]) {
            assert.equal(wellFormedFallback(sample), expected, JSON.stringify(sample));
        }
    },
};

for (const [name, run] of Object.entries(cases)) test(name, run);
