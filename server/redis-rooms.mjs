// Several room servers joined by one Redis (server.mjs --redis URL):
// @hocuspocus/extension-redis passes every change and awareness update of a
// room to the other instances that have it open, so that editors on
// different instances share the room live.
//
// Each instance still keeps the rooms in its own SQLite, and keeps them
// whole: it stores the changes that reach it through Redis as well as its
// own clients' (Hocuspocus stores only the latter), and it takes no Redis
// lock before storing (the extension's lock is for instances sharing one
// database, and makes all but one of them skip the store). Besides, the
// newest stored state of each room is kept in Redis, and a room is opened
// from its SQLite row and that copy merged: an instance that was down
// while the room went on elsewhere starts from where the others left it,
// even when none of them has the room open any more.
import { Redis } from '@hocuspocus/extension-redis';
import RedisClient from 'ioredis';
import * as Y from 'yjs';

const ROOM_PREFIX = 'ordanix-room:';
// How long the server waits for Redis at its start.
const CONNECT_MS = 10000;

// The extension without its lock: each instance writes its own SQLite.
class RoomRedis extends Redis {
    async onStoreDocument() {}
}

// One line when Redis goes away (ioredis reports each failed reconnection),
// one when it is back; none when the server itself lets go of it.
function watchClient(client, log, url) {
    let lost = false;
    const away = (reason) => {
        if (lost || client.leaving) return;
        lost = true;
        log(`Redis unter ${url} ist nicht erreichbar${reason}`);
    };
    client.on('error', (error) => away(`: ${error.message}`));
    client.on('close', () => away(''));
    client.on('ready', () => {
        if (!lost) return;
        lost = false;
        log(`Redis unter ${url} ist wieder erreichbar`);
    });
    return client;
}

async function connected(client, url) {
    if (client.status === 'ready') return;
    await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`Redis unter ${url} antwortet nicht`)), CONNECT_MS);
        client.once('ready', () => {
            clearTimeout(timer);
            resolve();
        });
    });
}

export class RedisRooms {
    constructor(url, log) {
        this.url = url;
        this.log = log;
        // The keys and the rooms' copies: a command fails at once while Redis
        // is away rather than waiting for it.
        this.client = watchClient(new RedisClient(url, { enableOfflineQueue: false, maxRetriesPerRequest: 1 }), log, url);
        this.extension = new RoomRedis({
            prefix: 'ordanix',
            // Its connections' errors are the same as this.client's, reported there.
            createClient: () => new RedisClient(url).on('error', () => {}),
        });
    }

    // Resolves once Redis answers; throws after CONNECT_MS.
    async connected() {
        await connected(this.client, this.url);
    }

    // Called after every (re)connection to Redis.
    onReady(callback) {
        this.client.on('ready', () => callback().catch((error) => this.log(`Redis: ${error.message}`)));
    }

    // The room as this instance stored it, merged with the newest copy in Redis.
    async fetch(room, local) {
        let shared = null;
        try {
            shared = await this.client.getBuffer(ROOM_PREFIX + room);
        } catch (error) {
            this.log(`Der Raum wird ohne Redis geöffnet: ${error.message}`);
        }
        if (shared === null) return local;
        if (local === null) return shared;
        return Y.mergeUpdates([local, shared]);
    }

    async store(room, state) {
        try {
            await this.client.set(ROOM_PREFIX + room, state);
        } catch (error) {
            this.log(`Der Raum ist nur hier gespeichert, Redis antwortet nicht: ${error.message}`);
        }
    }

    // The hooks that make every instance store what reaches it through Redis.
    get storeReplicatedChanges() {
        return {
            async onChange({ instance, document, documentName, transactionOrigin, clientsCount }) {
                if (transactionOrigin?.source !== 'redis') return;
                instance.storeDocumentHooks(document, {
                    instance, document, documentName, clientsCount, lastContext: {}, lastTransactionOrigin: transactionOrigin,
                });
            },
        };
    }

    get closeClient() {
        const client = this.client;
        return {
            async onDestroy() {
                client.leaving = true;
                client.disconnect(false);
            },
        };
    }
}
