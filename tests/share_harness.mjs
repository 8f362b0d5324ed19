// What the share tests and the share benchmark have in common: room
// servers started by serve.sh on 127.0.0.1 with a port of their own choice
// and a temporary data folder, a Redis of their own for servers joined by
// it, and peers: share helpers, bundled and run as the program runs them
// (one JSON message a line over their stdin and stdout), each keeping what
// its program would show, applied from the helper's messages as the program
// applies them. Every script that uses it takes the built bundle
// (ordanix-share.js) as its first argument. Everything started here is
// killed by stopAll(), and by the exit of the script at the latest.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
export const root = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const bundle = path.resolve(process.argv[2] ?? 'ordanix-share.js');

export const STYLE = { lc: 0, fc: 16777215, f: { n: 'Tahoma', cs: 0, c: 0, p: 0, s: 0, ppi: 96, sz: 10 } };
// A first start runs npm ci for the server, which may fetch Node 22.
const SERVER_START_MS = 300000;
export const WAIT_MS = 20000;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function waitUntil(condition, what, ms = WAIT_MS) {
    const deadline = Date.now() + ms;
    for (;;) {
        const value = condition();
        if (value) return value;
        if (Date.now() > deadline) throw new Error(`timed out after ${ms} ms waiting for ${what}`);
        await sleep(20);
    }
}

export function exited(child) {
    return child.exitCode !== null || child.signalCode !== null;
}

const temporaryFolders = [];
const children = new Set();

export function temporaryFolder() {
    const folder = mkdtempSync(path.join(os.tmpdir(), 'ordanix-share-'));
    temporaryFolders.push(folder);
    return folder;
}

export function track(child) {
    children.add(child);
    child.on('exit', () => children.delete(child));
    return child;
}

export class RoomServer {
    // options: more arguments for serve.sh (--redis URL).
    constructor(data = temporaryFolder(), options = []) {
        this.data = data;
        this.options = options;
        this.port = 0;
    }

    async start(port = this.port) {
        const child = track(spawn('bash', [path.join(root, 'serve.sh'), '--port', String(port), '--listen', '127.0.0.1', '--data', this.data, ...this.options],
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

export function boxId(counter, client) {
    return ((BigInt(counter) << 32n) | BigInt(client)).toString();
}

export function linkKey(a, b) {
    return BigInt(a) < BigInt(b) ? `${a} ${b}` : `${b} ${a}`;
}

export function box(x, y, text) {
    return { p: [x, y], tx: text, st: STYLE };
}

function sorted(value) {
    if (Array.isArray(value)) return value.map(sorted);
    if (typeof value !== 'object' || value === null) return value;
    return Object.fromEntries(Object.keys(value).sort().map((key) => [key, sorted(value[key])]));
}

// One program in the room: its helper, and what the program would show.
export class Peer {
    constructor(name) {
        this.name = name;
        this.messages = [];
        // When each message came, in Date.now() milliseconds.
        this.arrivals = [];
        this.stderr = '';
        this.held = false;
        this.inbox = [];
        this.applied = 0;
        this.counter = 0;
        this.model = { boxes: {}, links: {}, settings: {} };
    }

    // servers: the room server, or the invitation's list of them (the
    // helper tries them in this order).
    open(servers, room, key, seed = false) {
        const list = [servers].flat();
        this.child = track(spawn(process.execPath, [bundle], { stdio: ['pipe', 'pipe', 'pipe'] }));
        this.child.stdin.on('error', () => {});
        this.child.stderr.on('data', (data) => { this.stderr += data; });
        readline.createInterface({ input: this.child.stdout }).on('line', (line) => this.receive(line));
        const urls = list.length > 1 ? { urls: list.map((server) => server.url) } : {};
        this.send({ t: 'open', url: list[0].url, ...urls, room, key, name: this.name, seed });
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
        this.arrivals.push(Date.now());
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

export async function converged(peers, what, condition = () => true) {
    await waitUntil(() => condition() && peers.every((peer) => peer.view() === peers[0].view()), what);
}

let roomCount = 0;
export function newRoom() {
    return `raum-${++roomCount}`;
}

// Anna shares a diagram of the given boxes, Ben (and more) join it.
export async function sharedRoom(server, names = ['Anna', 'Ben'], key = 'schlüssel') {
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
export async function roomSeenBy(server, room, key) {
    const newcomer = new Peer('Neu').open(server, room, key);
    await newcomer.ready();
    await newcomer.waitFor((message) => message.t === 'remote' && message.full, 'the room in full');
    const view = newcomer.view();
    await newcomer.close();
    return view;
}

// A Redis of its own for servers joined by it (Debian's redis-server), on
// a free port of 127.0.0.1, keeping nothing on disk.
export class RedisServer {
    // Whether Debian's redis-server is installed.
    static available() {
        return spawnSync('redis-server', ['--version']).status === 0;
    }

    // Starts on `port`, by default the one it had before, else a free one.
    async start(port = this.port) {
        for (let attempt = 0; ; attempt++) {
            this.port = port ?? await freePort();
            const child = track(spawn('redis-server', ['--port', String(this.port), '--bind', '127.0.0.1', '--save', '',
                '--appendonly', 'no', '--dir', temporaryFolder()], { stdio: ['ignore', 'pipe', 'pipe'] }));
            this.child = child;
            let output = '';
            child.stdout.on('data', (data) => { output += data; });
            child.stderr.on('data', (data) => { output += data; });
            await waitUntil(() => /Ready to accept connections/.test(output) || exited(child), 'Redis to start');
            if (!exited(child)) break;
            // Another took the port between our look and Redis's start.
            if (port !== undefined || attempt === 4) throw new Error(`redis-server did not start: ${output}`);
        }
        this.url = `redis://127.0.0.1:${this.port}`;
    }

    async stop() {
        this.child.kill('SIGKILL');
        await waitUntil(() => exited(this.child), 'Redis to exit');
    }
}

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer();
        probe.once('error', reject);
        probe.listen(0, '127.0.0.1', () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

export function stopAll() {
    for (const child of children) child.kill('SIGKILL');
    for (const folder of temporaryFolders) rmSync(folder, { recursive: true, force: true });
    temporaryFolders.length = 0;
}
process.on('exit', stopAll);

