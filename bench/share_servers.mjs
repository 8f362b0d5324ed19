// Editing together under load: 20 editors (share helpers, bundled, run as
// the program runs them) in one room on two room servers joined by a Redis
// of their own, half of them on each, every editor's invitation naming
// both servers. Together they make 50 edits a second (each a new box); the
// first server is killed (SIGKILL) in the middle, and its editors move to
// the second. Every edit must reach every copy and all copies must end
// equal; the script prints how long an edit took to reach each other
// editor (median and 99th percentile, before the kill and after it) and
// how long the move took.
//
// A Node script rather than a Google Benchmark: what it measures are Node
// programs (the helpers and the servers) talking over WebSockets, which it
// starts and reads with the share tests' harness. Run by ./bench.sh.
// Usage: node bench/share_servers.mjs BUNDLE   (BUNDLE: the built ordanix-share.js)
import assert from 'node:assert/strict';
import {
    Peer, RedisServer, RoomServer, box, converged, newRoom, sleep, stopAll, waitUntil,
} from '../tests/share_harness.mjs';

const EDITORS = 20;
const EDITS_PER_SECOND = 50;
const RUN_MS = 20000;
const KILL_AT_MS = 8000;
const KEY = 'schlüssel';

// When each box was made, by its id.
const madeAt = new Map();

// A peer that notes when each box first reached it.
class TimedPeer extends Peer {
    constructor(name) {
        super(name);
        this.latencies = [];
        this.seen = new Set();
    }

    receive(line) {
        super.receive(line);
        const message = this.messages.at(-1);
        if (message.t !== 'remote') return;
        const now = this.arrivals.at(-1);
        for (const id of Object.keys(message.boxes)) {
            if (this.seen.has(id) || !madeAt.has(id)) continue;
            this.seen.add(id);
            this.latencies.push({ made: madeAt.get(id), ms: now - madeAt.get(id) });
        }
    }
}

function percentile(sorted, fraction) {
    return sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
}

function describe(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return `median ${percentile(sorted, 0.5)} ms, p99 ${percentile(sorted, 0.99)} ms, max ${sorted.at(-1)} ms (${sorted.length})`;
}

async function main() {
    if (!RedisServer.available()) {
        console.log('share_servers: skipped, Debian\'s redis-server is not installed');
        return;
    }
    const redis = new RedisServer();
    await redis.start();
    const servers = [0, 1].map(() => new RoomServer(undefined, ['--redis', redis.url]));
    await Promise.all(servers.map((server) => server.start()));
    const [a, b] = servers;

    const room = newRoom();
    const editors = Array.from({ length: EDITORS }, (_, index) => new TimedPeer(`Editor ${index + 1}`));
    editors.forEach((editor, index) => editor.open(index % 2 === 0 ? [a, b] : [b, a], room, KEY, index === 0));
    await Promise.all(editors.map((editor) => editor.ready()));
    await Promise.all(editors.slice(1).map((editor) => editor.waitFor((message) => message.t === 'remote' && message.full, 'the room')));
    const onA = editors.filter((_, index) => index % 2 === 0);
    const from = editors.map((editor) => editor.messages.length);

    // One edit every 1000 / EDITS_PER_SECOND ms, the editors in turn.
    const start = Date.now();
    let killedAt = 0;
    for (let n = 0; Date.now() - start < RUN_MS; n++) {
        const due = start + (n * 1000) / EDITS_PER_SECOND;
        if (due > Date.now()) await sleep(due - Date.now());
        if (!killedAt && Date.now() - start >= KILL_AT_MS) {
            a.child.kill('SIGKILL');
            killedAt = Date.now();
        }
        const editor = editors[n % EDITORS];
        const id = editor.newBoxId();
        madeAt.set(id, Date.now());
        editor.batch({ boxes: { [id]: box((n % EDITORS) * 60, Math.floor(n / EDITORS) * 10, `${editor.name}: ${n}`) } });
    }
    const made = [...madeAt.keys()];
    await converged(editors, 'every edit in every copy', () => made.every((id) => editors.every((editor) => id in editor.model.boxes)));
    const settledAt = Date.now();
    const views = new Set(editors.map((editor) => editor.view()));
    assert.equal(views.size, 1, 'all copies equal');

    const moves = [];
    for (const editor of onA) {
        const moved = await waitUntil(() => editor.messages.slice(from[editors.indexOf(editor)])
            .find((message) => message.t === 'status' && message.connected && message.url === b.url), `${editor.name} moved`);
        moves.push(editor.arrivals[editor.messages.indexOf(moved)] - killedAt);
    }
    const all = editors.flatMap((editor) => editor.latencies);
    // Each box reached the 19 others; none is missing.
    assert.equal(all.length, made.length * (EDITORS - 1));
    const before = all.filter((entry) => entry.made < killedAt).map((entry) => entry.ms);
    const after = all.filter((entry) => entry.made >= killedAt + 2000).map((entry) => entry.ms);
    const around = all.filter((entry) => entry.made >= killedAt && entry.made < killedAt + 2000).map((entry) => entry.ms);

    console.log(`share_servers: ${EDITORS} editors on 2 servers joined by Redis, ${EDITS_PER_SECOND} edits/s for ${RUN_MS / 1000} s, `
        + `the first server killed after ${KILL_AT_MS / 1000} s`);
    console.log(`  edits made:                   ${made.length}, every one in all ${EDITORS} copies, the copies equal`);
    console.log(`  edit to each other editor:    ${describe(all.map((entry) => entry.ms))}`);
    console.log(`    made before the kill:       ${describe(before)}`);
    console.log(`    made in the 2 s after it:   ${describe(around)}`);
    console.log(`    made later:                 ${describe(after)}`);
    console.log(`  move to the other server:     ${describe(moves)}`);
    console.log(`  last edit settled everywhere: ${settledAt - start - RUN_MS} ms after the last was made`);
}

try {
    await main();
} finally {
    stopAll();
}
