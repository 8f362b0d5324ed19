// The room server for "Gemeinsam bearbeiten": Hocuspocus keeps one Yjs
// document per room, and SQLite keeps the rooms and their keys across
// restarts. Usage: node server.mjs [--port 1234] [--listen 127.0.0.1] [--data DIR]
//
// SQLite comes through @hocuspocus/extension-sqlite and better-sqlite3 13,
// whose npm package carries its compiled addon for every common platform:
// nothing is built or downloaded from outside the npm registry at install.
import { Server } from '@hocuspocus/server';
import { SQLite, schema as documentSchema } from '@hocuspocus/extension-sqlite';
import { createHash, timingSafeEqual } from 'node:crypto';
import { mkdirSync } from 'node:fs';
import { homedir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

// A Yjs update larger than this is refused: the connection that sends one
// is closed (WebSocket code 1009).
const MAX_MESSAGE_BYTES = 16 * 1024 * 1024;

const keySchema = `CREATE TABLE IF NOT EXISTS "room_keys" (
  "name" varchar(255) NOT NULL PRIMARY KEY,
  "key_hash" blob NOT NULL
)`;

function fail(text) {
    process.stderr.write(`Ordanix-Server: ${text}\n`);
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
            },
        }));
    } catch (error) {
        fail(`${error.message}\nAufruf: server.mjs [--port 1234] [--listen 127.0.0.1] [--data ORDNER]`);
    }
    const port = Number(values.port);
    if (!/^\d+$/.test(values.port) || port > 65535) {
        fail(`Ungültiger Port: ${values.port}`);
    }
    return { port, listen: values.listen, data: path.resolve(values.data) };
}

function sha256(text) {
    return createHash('sha256').update(text, 'utf8').digest();
}

// The first client of a room sets its key; every later one must bring the
// same. Only the key's hash is stored, beside the room's document.
function checkRoomKey(database, room, key) {
    const hash = sha256(key);
    database.prepare('INSERT OR IGNORE INTO "room_keys" ("name", "key_hash") VALUES (?, ?)').run(room, hash);
    const stored = database.prepare('SELECT "key_hash" FROM "room_keys" WHERE "name" = ?').get(room).key_hash;
    if (stored.length !== hash.length || !timingSafeEqual(stored, hash)) {
        // Hocuspocus logs a hook's error when it has a message: a wrong key
        // is no fault of the server's. The reason goes to the client.
        throw Object.assign(new Error(''), { reason: 'key' });
    }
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

const sqlite = new SQLite({
    database: path.join(options.data, 'rooms.sqlite'),
    schema: `${documentSchema};\n${keySchema}`,
});

const server = new Server({
    address: options.listen,
    port: options.port,
    quiet: true,
    extensions: [sqlite],
    websocketOptions: { maxPayload: MAX_MESSAGE_BYTES },
    async onAuthenticate({ documentName, token }) {
        checkRoomKey(sqlite.db, documentName, token ?? '');
    },
});

server.httpServer.on('error', (error) => {
    fail(`${options.listen}:${options.port} kann nicht geöffnet werden: ${error.message}`);
});

await server.listen();
process.stdout.write(`Ordanix-Server bereit: ws://${urlHost(options.listen)}:${server.address.port}\n`);
