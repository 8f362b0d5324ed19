// The room's Yjs document as docs/share-protocol.md lays it out: which keys
// are valid, what a box, a link or a setting holds, and how the program's
// changes are written into it. Whatever a peer wrote that does not fit is
// read as absent, so the program only ever gets values it can take.
import { wellFormed, wellFormedJson } from './wellformed.mjs';

export const SETTING_NAMES = new Set([
    'PfeilSpitze', 'PfeilStark', 'Linienstark', 'Winkel', 'PfeilFarbe',
    'ShowPaper', 'Abstand', 'Rand', 'Rundung',
]);

const MAX_ID = (1n << 64n) - 1n;

// A box id: an unsigned 64-bit number in its canonical decimal digits.
export function isBoxId(key) {
    return typeof key === 'string' && /^(0|[1-9][0-9]{0,19})$/.test(key) && BigInt(key) <= MAX_ID;
}

// A link key: "A B" with A < B as unsigned 64-bit numbers.
export function linkEnds(key) {
    if (typeof key !== 'string') return null;
    const ends = key.split(' ');
    if (ends.length !== 2 || !isBoxId(ends[0]) || !isBoxId(ends[1])) return null;
    return BigInt(ends[0]) < BigInt(ends[1]) ? ends : null;
}

function isPoint(value) {
    return Array.isArray(value) && value.length === 2 && value.every(Number.isFinite);
}

function isPlainObject(value) {
    return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isArrows(value) {
    return Number.isInteger(value) && value >= 0 && value <= 3;
}

function isSettingValue(name, value) {
    return name === 'ShowPaper' ? typeof value === 'boolean' : Number.isFinite(value);
}

// The parts of one box from a batch, each checked; null deletes the box.
// Returns undefined (and says why) when nothing usable is left.
export function parseBoxChange(id, change, complain) {
    if (change === null) return null;
    if (!isPlainObject(change)) {
        complain(`box ${id}: not an object`);
        return undefined;
    }
    const parts = {};
    if ('p' in change) {
        if (isPoint(change.p)) parts.p = [change.p[0], change.p[1]];
        else complain(`box ${id}: p is not [x, y]`);
    }
    if ('tx' in change) {
        if (typeof change.tx === 'string') parts.tx = wellFormed(change.tx);
        else complain(`box ${id}: tx is not a string`);
    }
    if ('st' in change) {
        if (isPlainObject(change.st)) parts.st = wellFormedJson(change.st);
        else complain(`box ${id}: st is not an object`);
    }
    return Object.keys(parts).length > 0 ? parts : undefined;
}

export function parseLinkChange(key, arrows, complain) {
    if (arrows === null || isArrows(arrows)) return arrows;
    complain(`link ${key}: arrows not 0..3`);
    return undefined;
}

export function parseSettingChange(name, value, complain) {
    if (isSettingValue(name, value)) return value;
    complain(`setting ${name}: wrong type`);
    return undefined;
}

function sameJson(a, b) {
    return JSON.stringify(a) === JSON.stringify(b);
}

export class RoomDocument {
    constructor(doc) {
        this.doc = doc;
        this.place = doc.getMap('place');
        this.text = doc.getMap('text');
        this.style = doc.getMap('style');
        this.links = doc.getMap('links');
        this.settings = doc.getMap('settings');
        this.edits = doc.getMap('edits');
    }

    // The maps an undo step covers: all but the authors' counters.
    get undoScope() {
        return [this.place, this.text, this.style, this.links, this.settings];
    }

    // A box exists when place, text and style all hold it.
    box(id) {
        const p = this.place.get(id);
        const tx = this.text.get(id);
        const st = this.style.get(id);
        if (!isPoint(p) || typeof tx !== 'string' || !isPlainObject(st)) return null;
        return { p: [p[0], p[1]], tx: wellFormed(tx), st: wellFormedJson(st) };
    }

    link(key) {
        const arrows = this.links.get(key);
        return isArrows(arrows) ? arrows : null;
    }

    setting(name) {
        const value = this.settings.get(name);
        return isSettingValue(name, value) ? value : null;
    }

    *boxIds() {
        for (const id of this.place.keys()) {
            if (isBoxId(id) && this.box(id) !== null) yield id;
        }
    }

    hasBoxes() {
        return !this.boxIds().next().done;
    }

    // Every box, link and setting, for a remote with full: true.
    everything() {
        // Each box read once: a room of 100,000 is read in a second.
        const boxes = {};
        for (const id of this.place.keys()) {
            if (!isBoxId(id)) continue;
            const box = this.box(id);
            if (box !== null) boxes[id] = box;
        }
        const links = {};
        for (const [key, arrows] of this.links.entries()) {
            if (linkEnds(key) && isArrows(arrows)) links[key] = arrows;
        }
        const settings = {};
        for (const name of SETTING_NAMES) {
            if (this.setting(name) !== null) settings[name] = this.setting(name);
        }
        return { boxes, links, settings };
    }

    // Writes one change (parsed as above) inside the caller's transaction;
    // true when it changed anything.
    writeBox(id, parts) {
        if (parts === null) {
            const had = this.place.has(id) || this.text.has(id) || this.style.has(id);
            this.place.delete(id);
            this.text.delete(id);
            this.style.delete(id);
            return had;
        }
        let wrote = false;
        const writePart = (map, value) => {
            if (value === undefined || sameJson(map.get(id), value)) return;
            map.set(id, value);
            wrote = true;
        };
        writePart(this.place, parts.p);
        writePart(this.text, parts.tx);
        writePart(this.style, parts.st);
        return wrote;
    }

    writeLink(key, arrows) {
        if (arrows === null) {
            const had = this.links.has(key);
            this.links.delete(key);
            return had;
        }
        if (this.links.get(key) === arrows) return false;
        this.links.set(key, arrows);
        return true;
    }

    writeSetting(name, value) {
        if (this.settings.get(name) === value) return false;
        this.settings.set(name, value);
        return true;
    }

    // The writer's counter goes up with each transaction of its own, so that
    // the others learn who made it.
    raiseEdits() {
        const key = String(this.doc.clientID);
        const count = this.edits.get(key);
        this.edits.set(key, (Number.isSafeInteger(count) ? count : 0) + 1);
    }
}
