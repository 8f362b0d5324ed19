// Editing together over a network that fails: the room server and each
// editor's share helper on hosts of their own, network namespaces this test
// makes (Debian's iproute2) and joins by a bridge. nftables cuts a host's
// link or counts what crosses it; vde_switch and wirefilter (Debian's
// vde-switch and vde-wirefilter) delay it, as this kernel has no netem. The
// cases run at the same time, each on a network of its own; every process
// started is killed by its pid and every namespace removed at the end, and
// a later run removes what a killed run left. Needs root and those tools,
// else it skips and says why.
// Usage: node share_network_test.mjs BUNDLE   (BUNDLE: the built ordanix-share.js)
import { after, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';
import { pathToFileURL } from 'node:url';
import {
    Peer, box, exited, linkKey, newRoom, root, sleep, stopAll, temporaryFolder, track, waitUntil,
} from './share_harness.mjs';

const bundle = path.resolve(process.argv[2] ?? 'ordanix-share.js');
const SERVER_FOLDER = path.join(root, 'server');
const SERVER_NODE = path.join(SERVER_FOLDER, 'node_modules', '.bin', 'node');
const PORT = 1234;
const KEY = 'schlüssel';
// Namespaces of this test are named PREFIX-<pid of the run>-...
const PREFIX = 'ordanix-net';

// How long the cases' faults last.
const CUT_MS = 30000;
const OUTAGE_MS = 10000;
const DELAY = '200+50';
// After a link returns, what waited goes out with TCP's next retransmission,
// whose timer doubled all through the cut (after 30 s: some 20 s later), or
// on a new connection once the provider finds the old one silent for 30 s
// (checked every 3 s, closed on the third look): 9 to 24 s here.
const BACK_MS = 90000;
// Connection attempts of one helper while the server is away for 10 s. The
// provider waits 250 ms to 5 s between attempts, growing by half with each
// (random within that): about 8 in 10 s; a loop without that waiting
// makes hundreds.
const MAX_ATTEMPTS = 16;

function run(command, args, input) {
    const result = spawnSync(command, args, { input, encoding: 'utf8', timeout: 15000 });
    if (result.status !== 0) {
        throw new Error(`${command} ${args.join(' ')}: ${result.stderr || result.error?.message || `exit ${result.status}`}`);
    }
    return result.stdout;
}

function ip(...args) {
    return run('ip', args);
}

// A command run in a namespace, killed when this test ends however it ends.
function inNamespace(ns, command, options) {
    return track(spawn('ip', ['netns', 'exec', ns, 'setpriv', '--pdeathsig', 'KILL', ...command], options));
}

function installed(command) {
    return spawnSync('sh', ['-c', `command -v ${command}`]).status === 0;
}

function pidAlive(pid) {
    try {
        process.kill(pid, 0);
        return true;
    } catch (error) {
        return error.code === 'EPERM';
    }
}

function namespaces() {
    const listing = spawnSync('ip', ['netns', 'list'], { encoding: 'utf8' }).stdout ?? '';
    return listing.split('\n').map((line) => line.split(' ')[0]).filter((name) => name.startsWith(`${PREFIX}-`));
}

// Ends whatever still runs in a namespace (by pid) and removes it.
function removeNamespace(name) {
    const pids = spawnSync('ip', ['netns', 'pids', name], { encoding: 'utf8' }).stdout ?? '';
    for (const pid of pids.split('\n').filter(Boolean)) {
        try {
            process.kill(Number(pid), 'SIGKILL');
        } catch {
            // Gone meanwhile.
        }
    }
    spawnSync('ip', ['netns', 'delete', name]);
}

// The namespaces of earlier runs that were killed before they could clean up.
function removeLeftovers() {
    for (const name of namespaces()) {
        const pid = Number(name.split('-')[2]);
        if (pid !== process.pid && !pidAlive(pid)) removeNamespace(name);
    }
}

// Why this test cannot run here, or false.
function missing() {
    if (process.getuid?.() !== 0) return 'needs root for network namespaces';
    for (const [command, provider] of [['ip', 'iproute2'], ['nft', 'nftables'], ['vde_switch', 'vde-switch'], ['wirefilter', 'vde-wirefilter'],
        ['setpriv', 'util-linux']]) {
        if (!installed(command)) return `${command} is not installed (Debian's ${provider})`;
    }
    if (!existsSync('/dev/net/tun')) return 'no /dev/net/tun for the delayed links\' tap devices';
    if (!existsSync(SERVER_NODE)) return 'the server\'s packages are not installed (npm ci in server/)';
    if (!existsSync(bundle)) return `no share helper bundle at ${bundle}`;
    const probe = `${PREFIX}-${process.pid}-probe`;
    const made = spawnSync('ip', ['netns', 'add', probe], { encoding: 'utf8' });
    if (made.status !== 0) return `ip netns add fails here: ${made.stderr.trim()}`;
    removeNamespace(probe);
    return false;
}

const labs = new Set();

function removeLabs() {
    for (const lab of labs) lab.remove();
}

// One case's network: a switch namespace holding the bridge "net", and
// hosts, each a namespace with eth0 on that bridge at SUBNET.<n>.
class Lab {
    constructor(tag, subnet) {
        this.base = `${PREFIX}-${process.pid}-${tag}`;
        this.subnet = subnet;
        this.switch = `${this.base}-net`;
        this.hosts = new Map();
        this.made = [];
        labs.add(this);
    }

    // hosts: name → {delay: 'MS+JITTER'} or {}.
    static async create(tag, subnet, hosts) {
        const lab = new Lab(tag, subnet);
        lab.namespace(lab.switch);
        ip('-n', lab.switch, 'link', 'add', 'net', 'type', 'bridge');
        ip('-n', lab.switch, 'link', 'set', 'net', 'up');
        for (const [name, options] of Object.entries(hosts)) await lab.addHost(name, options);
        return lab;
    }

    namespace(name) {
        ip('netns', 'add', name);
        this.made.push(name);
        ip('-n', name, 'link', 'set', 'lo', 'up');
    }

    async addHost(name, { delay } = {}) {
        const host = { name, ns: `${this.base}-${name}`, address: `${this.subnet}.${this.hosts.size + 1}` };
        this.namespace(host.ns);
        const port = `h-${name}`;
        ip('-n', host.ns, 'link', 'add', 'eth0', 'type', 'veth', 'peer', 'name', port, 'netns', this.switch);
        ip('-n', host.ns, 'addr', 'add', `${host.address}/24`, 'dev', 'eth0');
        ip('-n', host.ns, 'link', 'set', 'eth0', 'up');
        if (delay) await this.delayed(name, port, delay);
        else ip('-n', this.switch, 'link', 'set', port, 'master', 'net');
        ip('-n', this.switch, 'link', 'set', port, 'up');
        this.hosts.set(name, host);
        return host;
    }

    // The host's port goes on a bridge of its own with tap A; tap B sits on
    // "net"; a VDE hub on A and a wirefilter between the hub and B delay
    // every frame both ways.
    async delayed(name, port, delay) {
        const [bridge, a, b] = [`b-${name}`, `ta-${name}`, `tb-${name}`];
        ip('-n', this.switch, 'link', 'add', bridge, 'type', 'bridge');
        ip('-n', this.switch, 'tuntap', 'add', a, 'mode', 'tap');
        ip('-n', this.switch, 'tuntap', 'add', b, 'mode', 'tap');
        ip('-n', this.switch, 'link', 'set', port, 'master', bridge);
        ip('-n', this.switch, 'link', 'set', a, 'master', bridge);
        ip('-n', this.switch, 'link', 'set', b, 'master', 'net');
        for (const link of [bridge, a, b]) ip('-n', this.switch, 'link', 'set', link, 'up');
        const hub = path.join(temporaryFolder(), 'hub');
        // Both end when their standard input does: it stays an open pipe.
        this.daemon(['vde_switch', '--hub', '--tap', a, '--sock', hub]);
        await waitUntil(() => existsSync(path.join(hub, 'ctl')), `the VDE hub of ${name}`);
        const filter = this.daemon(['wirefilter', '-v', `${hub}:tap://${b}`, '-d', delay]);
        await waitUntil(() => /starting/.test(filter.output) || exited(filter), `the wirefilter of ${name}`);
        assert.ok(!exited(filter), filter.output);
    }

    daemon(command) {
        const child = inNamespace(this.switch, command, { stdio: ['pipe', 'pipe', 'pipe'] });
        child.output = '';
        child.stdout.on('data', (data) => { child.output += data; });
        child.stderr.on('data', (data) => { child.output += data; });
        return child;
    }

    host(name) {
        return this.hosts.get(name);
    }

    nft(name, script) {
        run('ip', ['netns', 'exec', this.host(name).ns, 'nft', '-f', '-'], script);
    }

    // Drops every frame on the host's link, at the switch's end of the
    // cable: the host's own network stack sees nothing amiss, its frames
    // just never arrive, as behind a pulled cable or a dead router.
    cut(name) {
        run('ip', ['netns', 'exec', this.switch, 'nft', '-f', '-'], `table netdev cut-${name} {
            chain in { type filter hook ingress device "h-${name}" priority 0; policy drop; }
            chain out { type filter hook egress device "h-${name}" priority 0; policy drop; }
        }`);
    }

    restore(name) {
        run('ip', ['netns', 'exec', this.switch, 'nft', 'delete', 'table', 'netdev', `cut-${name}`]);
    }

    // Records the connections the host opens to the room server's port:
    // the source port of each TCP SYN without ACK (a retransmitted SYN
    // keeps its port).
    countAttempts(name) {
        this.nft(name, `table inet watch {
            set ports { type inet_service; flags dynamic; size 65535; }
            chain out { type filter hook output priority 0; policy accept; tcp dport ${PORT} tcp flags & (syn | ack) == syn add @ports { tcp sport }; }
        }`);
    }

    attempts(name) {
        const listing = JSON.parse(run('ip', ['netns', 'exec', this.host(name).ns, 'nft', '-j', 'list', 'set', 'inet', 'watch', 'ports']));
        return listing.nftables.find((entry) => entry.set)?.set.elem?.length ?? 0;
    }

    remove() {
        for (const name of this.made.reverse()) removeNamespace(name);
        this.made = [];
        labs.delete(this);
    }
}

// The room server of server/ on a host's address, its rooms in a folder of
// its own, which a start after a kill keeps.
class NetServer {
    constructor(host) {
        this.host = host;
        this.data = temporaryFolder();
        this.url = `ws://${host.address}:${PORT}`;
    }

    async start() {
        const child = inNamespace(this.host.ns, [SERVER_NODE, path.join(SERVER_FOLDER, 'server.mjs'),
            '--port', String(PORT), '--listen', this.host.address, '--data', this.data], { stdio: ['ignore', 'pipe', 'pipe'] });
        this.child = child;
        this.stdout = [];
        this.stderr = '';
        child.stderr.on('data', (data) => { this.stderr += data; });
        readline.createInterface({ input: child.stdout }).on('line', (line) => this.stdout.push(line));
        await waitUntil(() => this.stdout.length > 0 || exited(child), 'the server to say it is ready', 30000);
        assert.equal(this.stdout[0], `Ordanix-Server bereit: ${this.url}`, this.stderr);
    }

    async kill() {
        this.child.kill('SIGKILL');
        await waitUntil(() => exited(this.child), 'the server to exit');
    }

    // The room as the server stored it in its SQLite, in the form of a
    // peer's view; read with the server's own packages on the Node they are
    // made for (the test's Node cannot load its better-sqlite3).
    async stored(room) {
        const reader = `
            import { createRequire } from 'node:module';
            import { RoomDocument } from ${JSON.stringify(pathToFileURL(path.join(root, 'share', 'helper', 'room-document.mjs')).href)};
            const require = createRequire(${JSON.stringify(path.join(SERVER_FOLDER, 'package.json'))});
            const Database = require('better-sqlite3');
            const Y = require('yjs');
            const [file, room] = process.argv.slice(1);
            const row = new Database(file, { readonly: true, fileMustExist: true })
                .prepare('SELECT data FROM documents WHERE name = ?').get(room);
            const doc = new Y.Doc();
            if (row) Y.applyUpdate(doc, row.data);
            process.stdout.write(JSON.stringify(new RoomDocument(doc).everything()));`;
        const child = track(spawn(SERVER_NODE, ['--input-type=module', '-e', reader, path.join(this.data, 'rooms.sqlite'), room],
            { stdio: ['ignore', 'pipe', 'pipe'] }));
        let output = '';
        child.stdout.on('data', (data) => { output += data; });
        await waitUntil(() => exited(child), 'the stored room to be read');
        if (child.exitCode !== 0) return null;
        const view = new Peer('Gespeichert');
        view.apply({ seq: 0, full: true, ...JSON.parse(output) });
        return view.view();
    }
}

// A program on a host of the lab: its share helper runs in that namespace.
class NetPeer extends Peer {
    constructor(name, host) {
        super(name);
        this.host = host;
    }

    open(server, room, key, seed = false) {
        this.child = inNamespace(this.host.ns, [process.execPath, bundle], { stdio: ['pipe', 'pipe', 'pipe'] });
        this.child.stdin.on('error', () => {});
        this.child.stderr.on('data', (data) => { this.stderr += data; });
        readline.createInterface({ input: this.child.stdout }).on('line', (line) => this.receive(line));
        this.send({ t: 'open', url: server.url, room, key, name: this.name, seed });
        return this;
    }

    statusesSince(from) {
        return this.messages.slice(from).filter((message) => message.t === 'status');
    }

    fullRemotesSince(from) {
        return this.messages.slice(from).filter((message) => message.t === 'remote' && message.full);
    }
}

// The first peer shares a diagram, the others join it.
async function joinRoom(server, peers) {
    const room = newRoom();
    const [first, ...others] = peers;
    first.open(server, room, KEY, true);
    assert.equal((await first.ready()).seeded, true);
    for (const peer of others) {
        peer.open(server, room, KEY);
        await peer.ready();
        await peer.waitFor((message) => message.t === 'remote' && message.full, 'the room in full');
    }
    return room;
}

// What a newcomer on `host` finds in the room.
async function seenFrom(host, server, room) {
    const newcomer = new NetPeer('Neu', host).open(server, room, KEY);
    await newcomer.ready();
    await newcomer.waitFor((message) => message.t === 'remote' && message.full, 'the room in full');
    const view = newcomer.view();
    await newcomer.close();
    return view;
}

// Waits until every peer holds each id of `ids`, `condition` holds and all
// views are equal; on time-out says which boxes each lacks.
async function settle(peers, ids, what, condition = () => true, ms = BACK_MS) {
    const lacking = () => peers.map((peer) => [peer.name, ids.filter((id) => !(id in peer.model.boxes))]);
    try {
        await waitUntil(() => lacking().every(([, absent]) => absent.length === 0) && condition()
            && peers.every((peer) => peer.view() === peers[0].view()), what, ms);
    } catch (error) {
        const absent = lacking().map(([name, list]) => `${name} lacks ${list.length} of ${ids.length}`).join(', ');
        throw new Error(`${error.message} (${absent})`);
    }
}

// The peer makes a new box every `every` ms until stop() says so, at column
// `column`; the ids made.
async function editUntil(peer, stop, every, column) {
    const made = [];
    for (let n = 0; !stop(); n++) {
        const id = peer.newBoxId();
        peer.batch({ boxes: { [id]: box(column * 60, n * 10, `${peer.name} ${n}`) } });
        made.push(id);
        await sleep(every);
    }
    return made;
}

const cases = {
    async 'an editor cut off for 30 s edits on, and both copies end with every edit of both'(t) {
        const lab = await Lab.create('cut', '10.231.1', { server: {}, anna: {}, ben: {} });
        const server = new NetServer(lab.host('server'));
        await server.start();
        const anna = new NetPeer('Anna', lab.host('anna'));
        const ben = new NetPeer('Ben', lab.host('ben'));
        const room = await joinRoom(server, [anna, ben]);
        const a = anna.newBoxId();
        const b = ben.newBoxId();
        anna.batch({ boxes: { [a]: box(0, -20, 'Anna vorher') } });
        ben.batch({ boxes: { [b]: box(60, -20, 'Ben vorher') } });
        await settle([anna, ben], [a, b], 'both first boxes at both');

        const from = anna.messages.length;
        lab.countAttempts('anna');
        lab.cut('anna');
        const cutAt = Date.now();
        // Each changes a box of the other's while apart, and both make boxes.
        anna.batch({ boxes: { [b]: { p: [70, 70] } }, links: { [linkKey(a, b)]: 2 } });
        ben.batch({ boxes: { [a]: { tx: 'Anna vorher, von Ben ergänzt' } } });
        const stop = () => Date.now() - cutAt >= CUT_MS;
        const [annas, bens] = await Promise.all([editUntil(anna, stop, 1000, 0), editUntil(ben, stop, 1000, 1)]);
        assert.ok(annas.length >= 20 && bens.length >= 20);
        assert.equal(annas.filter((id) => id in ben.model.boxes).length, 0, 'nothing of Anna\'s crossed the cut link');
        const attempts = lab.attempts('anna');
        lab.restore('anna');
        const backAt = Date.now();

        const all = [a, b, ...annas, ...bens];
        await settle([anna, ben], all, 'every edit of both at both',
            () => anna.model.boxes[b].p[0] === 70 && anna.model.boxes[a].tx === 'Anna vorher, von Ben ergänzt'
                && anna.model.links[linkKey(a, b)] === 2);
        const told = anna.messages.map((message, index) => [message, anna.arrivals[index] - cutAt]).slice(from)
            .filter(([message]) => message.t === 'status').map(([message, ms]) => `${message.connected ? 'connected' : 'disconnected'} at ${ms} ms`);
        t.diagnostic(`together again ${Date.now() - backAt} ms after the link returned; Anna's helper told, from the cut on: ${told.join(', ')}; `
            + `it tried ${attempts} connections while cut off`);
        assert.equal(await seenFrom(lab.host('ben'), server, room), anna.view());
    },

    async 'with 200 ms delay and 50 ms jitter on both editors\' links every edit arrives'(t) {
        const lab = await Lab.create('delay', '10.231.2', { server: {}, anna: { delay: DELAY }, ben: { delay: DELAY }, clara: {} });
        const server = new NetServer(lab.host('server'));
        await server.start();
        const anna = new NetPeer('Anna', lab.host('anna'));
        const ben = new NetPeer('Ben', lab.host('ben'));
        const room = await joinRoom(server, [anna, ben]);
        const shared = anna.newBoxId();
        anna.batch({ boxes: { [shared]: box(0, -20, 'Gemeinsam') } });
        await settle([anna, ben], [shared], 'the shared box at both');

        // Faster than a round trip: many edits are on the way at once. Every
        // fifth also retypes the shared box.
        const texts = { Anna: [], Ben: [] };
        const madeAt = new Map();
        const edit = async (peer, column) => {
            const made = [];
            for (let n = 0; n < 25; n++) {
                const id = peer.newBoxId();
                const boxes = { [id]: box(column * 60, n * 10, `${peer.name} ${n}`) };
                if (n % 5 === 4) {
                    boxes[shared] = { tx: `${peer.name} tippt ${n}` };
                    texts[peer.name].push(boxes[shared].tx);
                }
                peer.batch({ boxes });
                madeAt.set(id, Date.now());
                made.push(id);
                await sleep(40);
            }
            return made;
        };
        const sentAt = Date.now();
        const [annas, bens] = await Promise.all([edit(anna, 0), edit(ben, 1)]);
        await settle([anna, ben], [shared, ...annas, ...bens], 'every edit of both at both');
        // Each edit crossed two delayed links, each at least 150 ms one way.
        const delays = [[anna, bens], [ben, annas]].flatMap(([peer, ids]) => ids.map((id) => peer.arrivals[peer.messages.findIndex(
            (message) => message.t === 'remote' && id in message.boxes)] - madeAt.get(id))).sort((x, y) => x - y);
        t.diagnostic(`all 50 edits at both ${Date.now() - sentAt} ms after the first was made; from one editor to the other `
            + `${delays[0]} ms at least, ${delays[delays.length >> 1]} ms in the middle, ${delays.at(-1)} ms at most`);
        assert.ok(delays[0] >= 300, `an edit arrived after ${delays[0]} ms: the links are not delayed`);
        // The last of either's typing wins; an earlier one was overwritten by its own author.
        assert.ok([texts.Anna.at(-1), texts.Ben.at(-1)].includes(anna.model.boxes[shared].tx), anna.model.boxes[shared].tx);
        assert.equal(await seenFrom(lab.host('clara'), server, room), anna.view());
    },

    async 'a server killed and started again keeps its room, and the editors come back by themselves without a storm'(t) {
        const lab = await Lab.create('kill', '10.231.3', { server: {}, anna: {}, ben: {}, clara: {} });
        const server = new NetServer(lab.host('server'));
        await server.start();
        const anna = new NetPeer('Anna', lab.host('anna'));
        const ben = new NetPeer('Ben', lab.host('ben'));
        const room = await joinRoom(server, [anna, ben]);
        const early = [];
        for (const peer of [anna, ben]) {
            for (let n = 0; n < 3; n++) {
                const id = peer.newBoxId();
                peer.batch({ boxes: { [id]: box(n * 60, peer === anna ? 0 : 40, `${peer.name} vorher ${n}`) } });
                early.push(id);
            }
        }
        ben.batch({ links: { [linkKey(early[0], early[3])]: 3 }, settings: { Rand: 2.5 } });
        await settle([anna, ben], early, 'the first boxes at both', () => anna.model.links[linkKey(early[0], early[3])] === 3);
        const before = anna.view();
        const storedAt = Date.now();
        for (;;) {
            if (await server.stored(room) === before) break;
            assert.ok(Date.now() - storedAt < 20000, 'the server stored the room within 20 s');
            await sleep(250);
        }

        for (const host of ['anna', 'ben']) lab.countAttempts(host);
        const from = [anna.messages.length, ben.messages.length];
        await server.kill();
        const killedAt = Date.now();
        for (const [index, peer] of [anna, ben].entries()) {
            await waitUntil(() => peer.statusesSince(from[index]).some((message) => !message.connected), `${peer.name} to hear the server is gone`);
        }
        // Both go on while the server is away: new boxes, and Anna moves one of Ben's.
        const late = [];
        for (const peer of [anna, ben]) {
            for (let n = 0; n < 3; n++) {
                const id = peer.newBoxId();
                peer.batch({ boxes: { [id]: box(n * 60, peer === anna ? 80 : 120, `${peer.name} ohne Server ${n}`) } });
                late.push(id);
            }
        }
        anna.batch({ boxes: { [early[4]]: { p: [200, 200] } } });
        await sleep(OUTAGE_MS - (Date.now() - killedAt));
        const attempts = { anna: lab.attempts('anna'), ben: lab.attempts('ben') };
        t.diagnostic(`connection attempts during the ${OUTAGE_MS / 1000} s outage: Anna ${attempts.anna}, Ben ${attempts.ben}`);
        for (const [name, count] of Object.entries(attempts)) {
            assert.ok(count >= 2 && count <= MAX_ATTEMPTS, `${name}'s helper tried ${count} times in ${OUTAGE_MS} ms`);
        }
        for (const [index, peer] of [anna, ben].entries()) {
            assert.deepEqual(peer.statusesSince(from[index]).map((message) => message.connected), [false], `${peer.name}'s statuses`);
        }

        // The server back on its address and data; the editors kept off until
        // a newcomer has seen what the server had stored.
        lab.cut('anna');
        lab.cut('ben');
        await server.start();
        const clara = new NetPeer('Clara', lab.host('clara')).open(server, room, KEY);
        await clara.ready();
        await clara.waitFor((message) => message.t === 'remote' && message.full, 'the room in full');
        assert.equal(clara.view(), before);
        lab.restore('anna');
        lab.restore('ben');
        const backAt = Date.now();
        for (const [index, peer] of [anna, ben].entries()) {
            await waitUntil(() => peer.statusesSince(from[index]).some((message) => message.connected), `${peer.name} connected again`, BACK_MS);
        }
        await settle([anna, ben, clara], [...early, ...late], 'the work of both while away at all three',
            () => clara.model.boxes[early[4]].p[0] === 200);
        t.diagnostic(`all three equal ${Date.now() - backAt} ms after the editors' links returned`);
        for (const [index, peer] of [anna, ben].entries()) {
            assert.equal(peer.fullRemotesSince(from[index]).length, 0, 'a reconnection sends no full room');
        }
        assert.equal(await seenFrom(lab.host('clara'), server, room), anna.view());
    },
};

const why = missing();
if (why) console.log(`share_network skipped: ${why}`);
else removeLeftovers();

function cleanUp() {
    stopAll();
    removeLabs();
}

after(cleanUp);
process.on('exit', removeLabs);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
    process.once(signal, () => {
        cleanUp();
        process.exit(1);
    });
}

describe('editing together over a failing network', { concurrency: true, skip: why }, () => {
    for (const [name, runCase] of Object.entries(cases)) test(name, runCase);
});
