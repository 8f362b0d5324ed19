// Editing together across several room servers: instances joined by a
// Redis of the test's own (Debian's redis-server, skipped where it is not
// installed), invitations that list several of them, an instance killed
// under its editors, and the server's limits on what one connection sends.
// Usage: node share_servers_test.mjs BUNDLE   (BUNDLE: the built ordanix-share.js)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { CONNECTION_LIMITS, ConnectionMeter } from '../server/connection-limit.mjs';
import { ServerRotation, serverList } from '../share/helper/server-rotation.mjs';
import {
    Peer, RedisServer, RoomServer, box, converged, exited, newRoom, root, roomSeenBy, sleep, stopAll, waitUntil,
} from './share_harness.mjs';

// The move to the next server after the loss of one.
const MOVE_MS = 2000;
const KEY = 'schlüssel';

let redis;

async function joinedServers(count) {
    const servers = Array.from({ length: count }, () => new RoomServer(undefined, ['--redis', redis.url]));
    await Promise.all(servers.map((server) => server.start()));
    return servers;
}

// Peers named by `names` open one room, each with its own list of servers;
// the first shares a diagram of one box, the others join it.
async function roomOver(serverLists, names) {
    const room = newRoom();
    const peers = names.map((name) => new Peer(name));
    peers[0].open(serverLists[0], room, KEY, true);
    assert.equal((await peers[0].ready()).seeded, true);
    const first = peers[0].newBoxId();
    peers[0].batch({ boxes: { [first]: box(0, 0, 'Start') }, seed: true });
    for (const [index, peer] of peers.entries()) {
        if (index === 0) continue;
        peer.open(serverLists[index % serverLists.length], room, KEY);
        await peer.ready();
        await peer.waitFor((message) => message.t === 'remote' && message.full, 'the room in full');
    }
    await converged(peers, 'the first box everywhere', () => peers.every((peer) => first in peer.model.boxes));
    return { room, peers };
}

// Each peer makes a new box every `every` ms until stop() says so; the ids
// made, all of them.
async function keepEditing(peers, stop, every = 40) {
    const made = [];
    await Promise.all(peers.map(async (peer, index) => {
        for (let n = 0; !stop(); n++) {
            const id = peer.newBoxId();
            peer.batch({ boxes: { [id]: box(index * 50, n * 10, `${peer.name} ${n}`) } });
            made.push(id);
            await sleep(every);
        }
    }));
    return made;
}

// The boxes of a room as a server has stored it in its SQLite, read with
// the server's own packages on the Node they are made for.
const READ_STORED_BOXES = `
const [file, room] = process.argv.slice(1);
const Database = require('better-sqlite3');
const Y = require('yjs');
const database = new Database(file, { readonly: true, fileMustExist: true });
const row = database.prepare('SELECT data FROM documents WHERE name = ?').get(room);
const doc = new Y.Doc();
if (row) Y.applyUpdate(doc, row.data);
process.stdout.write(JSON.stringify([...doc.getMap('place').keys()]));`;

function storedBoxes(server, room) {
    const serverFolder = path.join(root, 'server');
    const result = spawnSync(path.join(serverFolder, 'node_modules', '.bin', 'node'),
        ['-e', READ_STORED_BOXES, path.join(server.data, 'rooms.sqlite'), room], { cwd: serverFolder, encoding: 'utf8', timeout: 10000 });
    return result.status === 0 ? JSON.parse(result.stdout) : [];
}

function statusesSince(peer, from) {
    return peer.messages.slice(from).filter((message) => message.t === 'status');
}

function movesIn(peer) {
    return peer.stderr.split('\n').filter((line) => / next$/.test(line));
}

const redisMissing = RedisServer.available() ? false : 'Debian\'s redis-server is not installed';

before(async () => {
    if (redisMissing) return;
    redis = new RedisServer();
    await redis.start();
});

after(stopAll);

// Needs neither Redis nor a server.
const plainCases = {
    'the helper moves once per lost socket, round the list'() {
        const rotation = new ServerRotation(['ws://a:1', 'ws://b:2', 'ws://c:3']);
        assert.equal(rotation.current, 'ws://a:1');
        assert.equal(rotation.ended(1), true);
        // The provider reports one disconnect twice: still one move.
        assert.equal(rotation.ended(1), false);
        assert.equal(rotation.current, 'ws://b:2');
        rotation.ended(2);
        rotation.ended(3);
        assert.equal(rotation.current, 'ws://a:1');
        const alone = new ServerRotation(['ws://a:1']);
        assert.equal(alone.ended(1), false);
        assert.equal(alone.current, 'ws://a:1');
    },

    'the servers of an open message'() {
        const complaints = [];
        const complain = (text) => complaints.push(text);
        for (const [urls, expected, complained] of [
            [undefined, ['ws://a:1'], 0],
            [['ws://a:1', 'wss://b:2'], ['ws://a:1', 'wss://b:2'], 0],
            [['wss://b:2', 'ws://a:1', 'wss://b:2'], ['ws://a:1', 'wss://b:2'], 0],
            [['http://b:2', 7, 'ws://c:3'], ['ws://a:1', 'ws://c:3'], 2],
            ['ws://b:2', ['ws://a:1'], 1],
        ]) {
            complaints.length = 0;
            assert.deepEqual(serverList('ws://a:1', urls, complain), expected, JSON.stringify(urls));
            assert.equal(complaints.length, complained, JSON.stringify(urls));
        }
    },

    'a connection is limited in messages and bytes'() {
        const limits = { messages: { capacity: 10, perSecond: 5 }, bytes: { capacity: 1000, perSecond: 100 } };
        for (const [name, sends, allowed, exceeded] of [
            ['a burst up to the capacity', [...Array(10)].map(() => [1, 0]), 10, null],
            ['one message more at once', [...Array(11)].map(() => [1, 0]), 10, 'messages'],
            ['the rate kept up after the burst', [...Array(10)].map(() => [1, 0]).concat([[1, 200], [1, 400], [1, 600]]), 13, null],
            ['too many bytes at once', [[600, 0], [500, 0]], 1, 'bytes'],
            ['bytes refilled by the second', [[600, 0], [500, 1000]], 2, null],
            ['refused for good once over', [[600, 0], [500, 0], [1, 60000]], 1, 'bytes'],
        ]) {
            const meter = new ConnectionMeter(limits, 0);
            const results = sends.map(([bytes, at]) => meter.allow(bytes, at));
            assert.equal(results.filter(Boolean).length, allowed, name);
            assert.equal(meter.exceeded, exceeded, name);
        }
        // What a 100,000-box join sends at once (7 messages, 15 MB) is well inside.
        const join = new ConnectionMeter(CONNECTION_LIMITS, 0);
        assert.ok([...Array(7)].every(() => join.allow(2.2 * 1024 * 1024, 0)));
    },
};

// A server of its own, no Redis.
const serverCases = {
    async 'a message over 16 MB is refused and its connection closed'() {
        const a = new RoomServer();
        await a.start();
        const require = createRequire(path.join(root, 'share', 'helper', 'package.json'));
        const WebSocket = require('ws');
        const socket = new WebSocket(a.url);
        await new Promise((resolve, reject) => {
            socket.once('open', resolve);
            socket.once('error', reject);
        });
        const closed = new Promise((resolve) => socket.once('close', (code) => resolve(code)));
        socket.on('error', () => {});
        socket.send(Buffer.alloc(16 * 1024 * 1024 + 1));
        assert.equal(await closed, 1009);
        // The server goes on.
        const { peers: [anna] } = await roomOver([a], ['Anna']);
        assert.equal(exited(anna.child), false);
    },
};

const redisCases = {
    async 'editors on two instances joined by Redis edit one room'() {
        const [a, b] = await joinedServers(2);
        const { room, peers } = await roomOver([a, b], ['Anna', 'Ben', 'Clara', 'Dora']);
        const [anna, ben] = peers;
        const first = Object.keys(anna.model.boxes)[0];
        const made = peers.map((peer) => {
            const id = peer.newBoxId();
            peer.batch({ boxes: { [id]: box(10, 10, `von ${peer.name}`), [first]: { tx: `zuletzt ${peer.name}` } } });
            return id;
        });
        await converged(peers, 'every box everywhere', () => made.every((id) => id in anna.model.boxes && id in ben.model.boxes));
        // The others' names and selections cross from one instance to the other.
        anna.send({ t: 'aware', sel: [first], cur: first });
        await ben.waitFor((message) => message.t === 'peers' && message.list.some((peer) => peer.name === 'Anna' && peer.cur === first),
            'Anna selecting, seen on the other instance');
        for (const server of [a, b]) assert.equal(await roomSeenBy(server, room, KEY), anna.view());
        // The key set through one instance holds on the other.
        const intruder = new Peer('Falsch').open(b, room, 'falsch');
        await intruder.waitFor((message) => message.t === 'refused', 'refused on the other instance');
    },

    async 'the editors of a killed instance move to the other and lose nothing'() {
        const [a, b] = await joinedServers(2);
        const { room, peers } = await roomOver([[a, b], [b, a]], ['Anna', 'Ben', 'Clara', 'Dora', 'Emil', 'Frida']);
        const onA = peers.filter((_, index) => index % 2 === 0);
        const onB = peers.filter((_, index) => index % 2 === 1);
        const from = peers.map((peer) => peer.messages.length);
        let killedAt = 0;
        const editing = keepEditing(peers, () => killedAt > 0 && Date.now() > killedAt + 2 * MOVE_MS);
        await sleep(800);
        a.child.kill('SIGKILL');
        killedAt = Date.now();
        const made = await editing;
        for (const peer of onA) {
            const index = peers.indexOf(peer);
            // How soon is the benchmark's to tell (bench/share_servers.mjs):
            // here the move is only waited for.
            await peer.waitFor((message) => message.t === 'status' && message.connected && message.url === b.url,
                `${peer.name} on the other instance`, MOVE_MS * 5, from[index]);
            assert.deepEqual(movesIn(peer), [`ordanix-share: trying ${b.url} next`], `${peer.name} moved once`);
        }
        for (const peer of onB) {
            assert.deepEqual(statusesSince(peer, from[peers.indexOf(peer)]), [], `${peer.name} stayed connected`);
        }
        await converged(peers, 'every edit in every copy', () => made.every((id) => peers.every((peer) => id in peer.model.boxes)));
        assert.equal(await roomSeenBy(b, room, KEY), peers[0].view());
    },

    async 'with every server down the editors come back round the list to the one that returns'() {
        const [a, b] = await joinedServers(2);
        const { peers } = await roomOver([[a, b], [b, a]], ['Anna', 'Ben']);
        const from = peers.map((peer) => peer.messages.length);
        await Promise.all([a.stop('SIGKILL'), b.stop('SIGKILL')]);
        for (const [index, peer] of peers.entries()) {
            await peer.waitFor((message) => message.t === 'status' && !message.connected, 'disconnected', undefined, from[index]);
        }
        const made = peers.map((peer) => {
            const id = peer.newBoxId();
            peer.batch({ boxes: { [id]: box(0, 90, `offline ${peer.name}`) } });
            return id;
        });
        // Both go round the list a few times before the second returns.
        await sleep(1500);
        await b.start();
        for (const [index, peer] of peers.entries()) {
            await peer.waitFor((message) => message.t === 'status' && message.connected && message.url === b.url,
                'back on the server that returned', undefined, from[index]);
        }
        await converged(peers, 'the offline edits at both', () => made.every((id) => peers.every((peer) => id in peer.model.boxes)));
    },

    async 'an instance that was down while the room went on opens it as the others left it'() {
        const [a, b] = await joinedServers(2);
        const { room, peers: [anna, ben] } = await roomOver([[a, b], [b, a]], ['Anna', 'Ben']);
        await b.stop('SIGKILL');
        await ben.waitFor((message) => message.t === 'status' && message.connected && message.url === a.url, 'Ben on the other instance');
        const x = anna.newBoxId();
        const y = ben.newBoxId();
        anna.batch({ boxes: { [x]: box(0, 40, 'nach dem Ausfall') } });
        ben.batch({ boxes: { [y]: box(0, 80, 'auch von Ben') } });
        await converged([anna, ben], 'both edits at both', () => x in ben.model.boxes && y in anna.model.boxes);
        const last = anna.view();
        await Promise.all([anna.close(), ben.close()]);
        // The instance that had the room stops (storing it), the other comes
        // back with only its own, older copy, and the room's newest state in Redis.
        await a.stop('SIGTERM');
        await b.start();
        assert.equal(await roomSeenBy(b, room, KEY), last);
    },

    async 'a room outlives Redis losing everything, in the SQLite of any instance'() {
        const own = new RedisServer();
        await own.start();
        const [a, b, c] = [0, 1, 2].map(() => new RoomServer(undefined, ['--redis', own.url]));
        await Promise.all([a.start(), b.start()]);
        const { room, peers: [anna, ben] } = await roomOver([[a], [b]], ['Anna', 'Ben']);
        // Anna's box reaches the other instance only through Redis, and Ben
        // stays: that instance stores it for what came through Redis alone.
        const x = anna.newBoxId();
        anna.batch({ boxes: { [x]: box(0, 40, 'von Anna') } });
        await converged([anna, ben], 'Anna\'s box at Ben', () => x in ben.model.boxes);
        const last = anna.view();
        await waitUntil(() => storedBoxes(b, room).includes(x), 'Anna\'s box in the other instance\'s SQLite');
        await Promise.all([anna.close(), ben.close()]);
        await Promise.all([a.stop('SIGKILL'), b.stop('SIGKILL'), own.stop()]);
        await own.start();
        await b.start();
        // The key came back into the emptied Redis from that instance's copy:
        // an instance that never saw the room knows it.
        await c.start();
        const intruder = new Peer('Falsch').open(c, room, 'falsch');
        await intruder.waitFor((message) => message.t === 'refused', 'refused after Redis lost its data');
        assert.equal(await roomSeenBy(b, room, KEY), last);
    },

    async 'edits made on two instances while Redis was away meet at the next edit'() {
        const own = new RedisServer();
        await own.start();
        const servers = [new RoomServer(undefined, ['--redis', own.url]), new RoomServer(undefined, ['--redis', own.url])];
        await Promise.all(servers.map((server) => server.start()));
        const { peers: [anna, ben] } = await roomOver([[servers[0]], [servers[1]]], ['Anna', 'Ben']);
        await own.stop();
        const x = anna.newBoxId();
        const y = ben.newBoxId();
        anna.batch({ boxes: { [x]: box(0, 40, 'ohne Redis, Anna') } });
        ben.batch({ boxes: { [y]: box(0, 80, 'ohne Redis, Ben') } });
        await own.start();
        await waitUntil(() => servers.every((server) => /wieder erreichbar/.test(server.stderr)), 'both instances back on Redis');
        const z = anna.newBoxId();
        anna.batch({ boxes: { [z]: box(0, 120, 'wieder mit Redis') } });
        await converged([anna, ben], 'every edit at both', () => [x, y, z].every((id) => id in anna.model.boxes && id in ben.model.boxes));
    },

    async 'a new room waits while Redis is away instead of being refused'() {
        const own = new RedisServer();
        await own.start();
        const servers = [new RoomServer(undefined, ['--redis', own.url]), new RoomServer(undefined, ['--redis', own.url])];
        await Promise.all(servers.map((server) => server.start()));
        await own.stop();
        const anna = new Peer('Anna').open(servers, newRoom(), KEY, true);
        // Neither instance can check the key: the helper goes round them.
        await waitUntil(() => (anna.stderr.match(/refused the room \(unavailable\)/g) ?? []).length >= 2, 'refusals from both instances');
        assert.equal(anna.messages.some((message) => message.t === 'refused'), false);
        await own.start();
        assert.equal((await anna.ready()).seeded, true);
    },

    async 'a 100,000-box diagram shared on one instance reaches the editors of the other'() {
        const [a, b] = await joinedServers(2);
        const room = newRoom();
        const anna = new Peer('Anna').open([a, b], room, KEY, true);
        await anna.ready();
        const ben = new Peer('Ben').open([b, a], room, KEY);
        await ben.ready();
        const boxes = {};
        for (let i = 0; i < 100000; i++) boxes[anna.newBoxId()] = box(i % 300, Math.floor(i / 300), `Idee ${i}`);
        anna.batch({ boxes, seed: true });
        await converged([anna, ben], 'all boxes at Ben', () => Object.keys(ben.model.boxes).length === 100000);
        const clara = new Peer('Clara').open(b, room, KEY);
        await clara.waitFor((message) => message.t === 'remote' && message.full, 'the room in full', 60000);
        assert.equal(clara.view(), anna.view());
        // Nobody was cut off on the way.
        for (const peer of [anna, ben, clara]) assert.equal(statusesSince(peer, 0).filter((message) => !message.connected).length, 0, peer.name);
        for (const server of [a, b]) assert.doesNotMatch(server.stderr, /getrennt/);
    },

    async 'a flooding client is cut off while the others\' edits still arrive'() {
        const [a, b] = await joinedServers(2);
        const { peers } = await roomOver([[a, b], [b, a], [a, b]], ['Anna', 'Ben', 'Clara']);
        const [anna, ben, clara] = peers;
        const from = peers.map((peer) => peer.messages.length);
        // Clara's program goes wild: 20,000 edits at once, each its own message.
        const flood = clara.newBoxId();
        clara.batch({ boxes: { [flood]: box(0, 0, 'Flut 0') } });
        for (let n = 1; n < 20000; n++) clara.batch({ boxes: { [flood]: { tx: `Flut ${n}` } } });
        await clara.waitFor((message) => message.t === 'status' && !message.connected, 'Clara cut off', undefined, from[2]);
        assert.match(a.stderr, /Verbindung getrennt: zu viele Nachrichten pro Sekunde/);
        const x = anna.newBoxId();
        const y = ben.newBoxId();
        anna.batch({ boxes: { [x]: box(0, 40, 'trotz der Flut') } });
        ben.batch({ boxes: { [y]: box(0, 80, 'auch trotz der Flut') } });
        await converged([anna, ben], 'Anna\'s and Ben\'s edits at both', () => x in ben.model.boxes && y in anna.model.boxes);
        for (const peer of [anna, ben]) assert.deepEqual(statusesSince(peer, from[peers.indexOf(peer)]), [], `${peer.name} stayed connected`);
        // Clara comes back, and her last text with her.
        await converged(peers, 'Clara\'s flood settled everywhere', () => anna.model.boxes[flood]?.tx === 'Flut 19999' && y in clara.model.boxes);
    },

};

for (const [name, run] of Object.entries(plainCases)) test(name, run);
for (const [name, run] of Object.entries(serverCases)) test(name, run);
for (const [name, run] of Object.entries(redisCases)) test(name, { skip: redisMissing }, run);
