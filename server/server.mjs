// The room server for "Gemeinsam bearbeiten": Hocuspocus keeps one Yjs
// document per room, and SQLite keeps the rooms and their keys across
// restarts. Usage:
//   node server.mjs [--port 1234] [--listen 127.0.0.1] [--data DIR] [--redis redis://HOST:PORT]
// With --redis, several instances share their rooms live through that Redis
// (redis-rooms.mjs), each keeping them in its own DIR.
//
// SQLite comes through @hocuspocus/extension-sqlite and better-sqlite3 13,
// whose npm package carries its compiled addon for every common platform:
// nothing is built or downloaded from outside the npm registry at install.
import { Server } from '@hocuspocus/server';
import { SQLite, schema as documentSchema, selectQuery, upsertQuery } from '@hocuspocus/extension-sqlite';
import { mkdirSync } from 'node:fs';
import { homedir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { limitEachConnection } from './connection-limit.mjs';
import { RedisRooms } from './redis-rooms.mjs';
import { RoomKeys, keySchema } from './room-keys.mjs';

// A Yjs update larger than this is refused: the connection that sends one
// is closed (WebSocket code 1009).
const MAX_MESSAGE_BYTES = 16 * 1024 * 1024;

function note(text) {
    process.stderr.write(`Ordanix-Server: ${text}\n`);
}

function fail(text) {
    note(text);
    process.exit(1);
}

function defaultDataFolder() {
    const dataHome = process.env.XDG_DATA_HOME || path.join(homedir(), '.local', 'share');
    return path.join(dataHome, 'ordanix-server');
}

function readOptions() {
    let values;
    try {
        ({ values } = parseArgs({
            options: {
                port: { type: 'string', default: '1234' },
                listen: { type: 'string', default: '127.0.0.1' },
                data: { type: 'string', default: defaultDataFolder() },
                redis: { type: 'string' },
            },
        }));
    } catch (error) {
        fail(`${error.message}\nAufruf: server.mjs [--port 1234] [--listen 127.0.0.1] [--data ORDNER] [--redis redis://RECHNER:PORT]`);
    }
    const port = Number(values.port);
    if (!/^\d+$/.test(values.port) || port > 65535) {
        fail(`Ungültiger Port: ${values.port}`);
    }
    if (values.redis !== undefined && !/^rediss?:\/\/[^\s]+$/.test(values.redis)) {
        fail(`Ungültige Redis-Adresse (redis://RECHNER:PORT): ${values.redis}`);
    }
    return { port, listen: values.listen, data: path.resolve(values.data), redis: values.redis ?? null };
}

function urlHost(host) {
    return host.includes(':') ? `[${host}]` : host;
}

const options = readOptions();
try {
    mkdirSync(options.data, { recursive: true });
} catch (error) {
    fail(`Der Ordner ${options.data} kann nicht angelegt werden: ${error.message}`);
}

const redis = options.redis ? new RedisRooms(options.redis, note) : null;

// A room's row in this instance's SQLite, merged with Redis's copy where
// instances are joined.
const sqlite = new SQLite({
    database: path.join(options.data, 'rooms.sqlite'),
    schema: `${documentSchema};\n${keySchema}`,
    fetch: async ({ documentName }) => {
        const local = sqlite.db.prepare(selectQuery).get({ name: documentName })?.data ?? null;
        return redis ? redis.fetch(documentName, local) : local;
    },
    store: async ({ documentName, state }) => {
        sqlite.db.prepare(upsertQuery).run({ name: documentName, data: state });
        await redis?.store(documentName, state);
    },
});
const keys = new RoomKeys(() => sqlite.db, redis?.client ?? null, note);

const server = new Server({
    address: options.listen,
    port: options.port,
    quiet: true,
    extensions: redis ? [redis.extension, redis.storeReplicatedChanges, redis.closeClient, sqlite] : [sqlite],
    websocketOptions: { maxPayload: MAX_MESSAGE_BYTES },
    async onAuthenticate({ documentName, token }) {
        await keys.check(documentName, token ?? '');
    },
});
limitEachConnection(server.hocuspocus, note);

server.httpServer.on('error', (error) => {
    fail(`${options.listen}:${options.port} kann nicht geöffnet werden: ${error.message}`);
});

if (redis) {
    try {
        await redis.connected();
    } catch (error) {
        fail(error.message);
    }
    redis.onReady(() => keys.shareLocalKeys());
}
await server.listen();
if (redis) await keys.shareLocalKeys();
process.stdout.write(`Ordanix-Server bereit: ws://${urlHost(options.listen)}:${server.address.port}\n`);
