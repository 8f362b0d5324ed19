// Ordanix's share helper: the program starts it, writes one JSON message a
// line to its standard input and reads one a line from its standard output
// (docs/share-protocol.md). Standard output carries only those messages;
// everything else goes to standard error. A line it cannot use is skipped
// with a note there. It ends when the program sends "close" or closes the
// pipe.
import readline from 'node:readline';
import { serverList, isServerUrl } from './server-rotation.mjs';
import { ShareSession } from './share-session.mjs';
import { wellFormed } from './wellformed.mjs';

let session = null;
let ending = false;

function send(message) {
    if (!ending) process.stdout.write(`${JSON.stringify(message)}\n`);
}

function log(text) {
    process.stderr.write(`ordanix-share: ${text}\n`);
}

function preview(line) {
    return line.length > 80 ? `${line.slice(0, 80)}...` : line;
}

async function end(code) {
    if (ending) return;
    ending = true;
    try {
        await session?.close();
    } catch (error) {
        log(`leaving the room: ${error?.stack ?? error}`);
    }
    // Exit once the last line is out (a pipe on Windows is written later).
    process.stdout.write('', () => process.exit(code));
}

function refuseOpen(text) {
    send({ t: 'error', text });
    end(1);
}

function open(message) {
    const { url, room, key, name } = message;
    if (!isServerUrl(url)) {
        refuseOpen(`Die Serveradresse ist keine ws://- oder wss://-Adresse: ${wellFormed(String(url))}`);
    } else if (typeof room !== 'string' || room === '') {
        refuseOpen('Der Raum hat keinen Namen.');
    } else if (typeof key !== 'string' || typeof name !== 'string') {
        refuseOpen('Schlüssel oder Name fehlt.');
    } else {
        const urls = serverList(url, message.urls, (text) => log(`open: ${text}, ignored`));
        session = new ShareSession({ urls, room: wellFormed(room), key, name: wellFormed(name), seed: message.seed === true },
            send, log, end);
    }
}

function handle(line) {
    if (line.trim() === '') return;
    let message;
    try {
        message = JSON.parse(line);
    } catch {
        log(`not JSON, ignored: ${preview(line)}`);
        return;
    }
    if (typeof message !== 'object' || message === null || typeof message.t !== 'string') {
        log(`no "t", ignored: ${preview(line)}`);
        return;
    }
    if (ending) return;
    if (message.t === 'close') {
        end(0);
    } else if (message.t === 'open') {
        if (session) log('a second "open", ignored');
        else open(message);
    } else if (!session) {
        log(`"${preview(message.t)}" before "open", ignored`);
    } else if (message.t === 'batch') {
        session.batch(message);
    } else if (message.t === 'undo') {
        session.undo();
    } else if (message.t === 'redo') {
        session.redo();
    } else if (message.t === 'aware') {
        session.aware(message);
    } else {
        log(`unknown message "${preview(message.t)}", ignored`);
    }
}

// A fault in one message costs that message, not the session.
process.on('uncaughtException', (error) => log(`unexpected: ${error?.stack ?? error}`));
process.on('unhandledRejection', (error) => log(`unexpected: ${error?.stack ?? error}`));
// The program is gone: nobody is left to read.
process.stdout.on('error', () => process.exit(1));

const input = readline.createInterface({ input: process.stdin, crlfDelay: Number.POSITIVE_INFINITY });
input.on('line', (line) => {
    try {
        handle(line);
    } catch (error) {
        log(`message failed: ${error?.stack ?? error}`);
    }
});
input.on('close', () => end(0));
