// Editing together for real: share helpers, bundled and run as the program
// runs them (one JSON message a line over their stdin and stdout), in rooms
// of the room server that serve.sh starts here, on 127.0.0.1 with a port of
// its own choice and a temporary data folder. Each peer keeps what its
// program would show, applied from the helper's messages as the program
// applies them, and the cases compare those views.
// Usage: node share_room_test.mjs BUNDLE   (BUNDLE: the built ordanix-share.js)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { wellFormedFallback } from '../share/helper/wellformed.mjs';
import {
    Peer, RoomServer, STYLE, WAIT_MS, box, converged, exited, linkKey, roomSeenBy, sharedRoom, stopAll, waitUntil,
} from './share_harness.mjs';

let server;

before(async () => {
    server = new RoomServer();
    await server.start();
});

after(stopAll);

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
