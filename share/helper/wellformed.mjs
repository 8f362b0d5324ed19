// Text the helper passes on is well-formed UTF-16: a lone surrogate (from
// a broken paste, or a peer that wrote one) becomes U+FFFD, as the
// program's JSON reader and Qt's UTF-8 expect.

// Node 18 lacks String.prototype.toWellFormed (Node 20 has it).
export function wellFormedFallback(text) {
    return text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
}

export const wellFormed = typeof String.prototype.toWellFormed === 'function'
    ? (text) => text.toWellFormed()
    : wellFormedFallback;

// Deeper than this, a value is not one the program writes (a style is two
// levels deep): it is dropped rather than walked.
const MAX_DEPTH = 8;

// A JSON value with every string in it, keys too, made well-formed.
// Returns undefined for what JSON cannot carry or what is nested too deep.
export function wellFormedJson(value, depth = 0) {
    if (typeof value === 'string') return wellFormed(value);
    if (typeof value === 'number') return Number.isFinite(value) ? value : undefined;
    if (typeof value === 'boolean' || value === null) return value;
    if (typeof value !== 'object' || depth >= MAX_DEPTH) return undefined;
    if (Array.isArray(value)) {
        return value.map((item) => wellFormedJson(item, depth + 1) ?? null);
    }
    const result = {};
    for (const [key, item] of Object.entries(value)) {
        const clean = wellFormedJson(item, depth + 1);
        if (clean === undefined) continue;
        const name = wellFormed(key);
        // "__proto__" as a plain assignment would set the prototype instead.
        if (name === '__proto__') {
            Object.defineProperty(result, name, { value: clean, enumerable: true, writable: true, configurable: true });
        } else {
            result[name] = clean;
        }
    }
    return result;
}
