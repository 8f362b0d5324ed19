// The rooms' keys: the first client of a room sets its key, every later one
// must bring the same. Only a key's SHA-256 hash is stored: beside the
// rooms in the instance's SQLite, and where several instances are joined by
// Redis, in Redis too, which then decides for all of them (each keeps its
// copy, and puts back what an emptied Redis lacks).
import { createHash, timingSafeEqual } from 'node:crypto';

export const keySchema = `CREATE TABLE IF NOT EXISTS "room_keys" (
  "name" varchar(255) NOT NULL PRIMARY KEY,
  "key_hash" blob NOT NULL
)`;

const REDIS_PREFIX = 'ordanix-key:';

function sha256(text) {
    return createHash('sha256').update(text, 'utf8').digest();
}

function sameHash(a, b) {
    return a.length === b.length && timingSafeEqual(a, b);
}

// Hocuspocus logs a hook's error when it has a message: a refusal is no
// fault of the server's. The reason goes to the client.
function refusal(reason) {
    return Object.assign(new Error(''), { reason });
}

export class RoomKeys {
    // database: a function giving the better-sqlite3 database (opened by
    // the SQLite extension once the server starts); redis: an ioredis client
    // without an offline queue, or null.
    constructor(database, redis, log) {
        this.database = database;
        this.redis = redis;
        this.log = log;
    }

    localHash(room) {
        return this.database().prepare('SELECT "key_hash" FROM "room_keys" WHERE "name" = ?').get(room)?.key_hash ?? null;
    }

    keepLocally(room, hash) {
        this.database().prepare('INSERT OR REPLACE INTO "room_keys" ("name", "key_hash") VALUES (?, ?)').run(room, hash);
    }

    // Throws a refusal with reason "key" for a wrong key, "unavailable" when
    // Redis cannot answer for a room this instance does not know.
    async check(room, key) {
        const hash = sha256(key);
        const local = this.localHash(room);
        let expected = local ?? hash;
        if (this.redis) {
            try {
                // SET NX GET: the hash Redis holds, or ours where it held none.
                expected = (await this.redis.setBuffer(REDIS_PREFIX + room, expected, 'NX', 'GET')) ?? expected;
            } catch (error) {
                if (local === null) {
                    this.log(`Der Schlüssel des Raums ist nicht zu prüfen, Redis antwortet nicht: ${error.message}`);
                    throw refusal('unavailable');
                }
            }
        }
        if (local === null || !sameHash(local, expected)) this.keepLocally(room, expected);
        if (!sameHash(expected, hash)) throw refusal('key');
    }

    // After Redis (re)connects: the keys it lacks come back from this
    // instance's copies (SET NX leaves every key it holds as it is).
    async shareLocalKeys() {
        const rows = this.database().prepare('SELECT "name", "key_hash" FROM "room_keys"').all();
        if (rows.length === 0) return;
        const pipeline = this.redis.pipeline();
        for (const { name, key_hash: hash } of rows) pipeline.set(REDIS_PREFIX + name, hash, 'NX');
        await pipeline.exec();
    }
}
