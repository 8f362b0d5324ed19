// Each connection may send so many messages and so many bytes: one that
// sends more is closed (WebSocket code 4429), the others in its room go on
// undisturbed. Counted as the messages arrive, before Hocuspocus parses
// them, with two token buckets: a burst of `capacity` at once, then
// `perSecond` for as long as the connection lasts.
//
// The limits are far above what an editor sends. A share helper sends one
// message per transaction and per awareness change: 20 editors making 50
// edits a second between them are 2.5 edits (and as many awareness
// updates) a second each, and one editor dragging a box sends some 60 to
// 120 a second. A diagram goes in as transactions of at most 2 MB of JSON
// each: 100,000 boxes with short texts are 7 messages and 15 MB of Yjs
// updates at once, 90,000 with texts of 200 letters 14 messages and 30 MB.
// A client that sends 2,000 messages at once, keeps up more than 200 a
// second, or pushes more than 64 MB at once and then 4 MB a second is not
// an editor's program.
export const CONNECTION_LIMITS = {
    messages: { capacity: 2000, perSecond: 200 },
    bytes: { capacity: 64 * 1024 * 1024, perSecond: 4 * 1024 * 1024 },
};

// The close code for a flooding client (after HTTP's 429 Too Many Requests).
export const TOO_MANY = { code: 4429, reason: 'Too many messages' };

export class TokenBucket {
    constructor({ capacity, perSecond }, now) {
        this.capacity = capacity;
        this.perSecond = perSecond;
        this.tokens = capacity;
        this.time = now;
    }

    // Takes `amount` tokens if there are that many; false leaves the bucket as it was.
    take(amount, now) {
        this.tokens = Math.min(this.capacity, this.tokens + ((now - this.time) / 1000) * this.perSecond);
        this.time = now;
        if (amount > this.tokens) return false;
        this.tokens -= amount;
        return true;
    }
}

export class ConnectionMeter {
    constructor(limits = CONNECTION_LIMITS, now = Date.now()) {
        this.messages = new TokenBucket(limits.messages, now);
        this.bytes = new TokenBucket(limits.bytes, now);
        this.exceeded = null;
    }

    // True while the connection keeps within its limits; once it has not,
    // `exceeded` names the limit and every later message is refused too.
    allow(byteLength, now = Date.now()) {
        if (this.exceeded !== null) return false;
        if (!this.messages.take(1, now)) this.exceeded = 'messages';
        else if (!this.bytes.take(byteLength, now)) this.exceeded = 'bytes';
        return this.exceeded === null;
    }
}

// Puts a meter on every connection the server takes from now on. Hocuspocus
// hands each WebSocket's messages to handleMessage of the connection its
// handleConnection made: the meter sits in between.
export function limitEachConnection(hocuspocus, log, limits = CONNECTION_LIMITS) {
    const handleConnection = hocuspocus.handleConnection.bind(hocuspocus);
    hocuspocus.handleConnection = (websocket, request) => {
        const connection = handleConnection(websocket, request);
        const meter = new ConnectionMeter(limits);
        const handleMessage = connection.handleMessage.bind(connection);
        let closed = false;
        connection.handleMessage = (data) => {
            if (closed) return;
            if (meter.allow(data.byteLength)) {
                handleMessage(data);
                return;
            }
            closed = true;
            log(`Verbindung getrennt: zu viele ${meter.exceeded === 'messages' ? 'Nachrichten' : 'Bytes'} pro Sekunde`);
            websocket.close(TOO_MANY.code, TOO_MANY.reason);
        };
        return connection;
    };
}
