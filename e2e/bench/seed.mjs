// Records the window benchmarks seed straight into the store.

/** `n` payments of one organisation, of mixed methods and statuses, an hour apart. */
export function seedPayments(orgId, n) {
  const methods = ["cash", "bank_transfer", "credit_card", "check"];
  const statuses = ["completed", "completed", "pending", "failed"];
  const now = Date.now();
  return Array.from({ length: n }, (_, i) => ({
    _id: `bench-pay-${i}`,
    orgId,
    amount: 10 + (i % 500),
    method: methods[i % 4],
    status: statuses[i % 4],
    reference: `REF-${i}`,
    createdAt: new Date(now - i * 3_600_000).toISOString(),
  }));
}

/**
 * Fills `collection` with `count` copies of its first document of this
 * organisation (one a command made, so it has every field the pages read):
 * each copy gets its own id, in every field that held the first one's id,
 * the number of the copy after each text named in `numbered`, and a
 * `createdAt` (and `date`, where it has one) a minute earlier than the last.
 * The copies are made in the page and written with the raw store command.
 */
export async function seedCopies(app, collection, count, numbered = []) {
  const r = await app.script(`
    const [collection, count, numbered] = arguments;
    const docs = await window.varkona.invoke("read_collection", { collection });
    const first = docs[0];
    if (!first) return "no document to copy in " + collection;
    const id = first._id;
    const now = Date.now();
    const copies = [first];
    for (let i = 1; i < count; i++) {
      const copy = structuredClone(first);
      const copyId = id + "-" + i;
      for (const [k, v] of Object.entries(copy)) if (v === id) copy[k] = copyId;
      for (const k of numbered) if (typeof copy[k] === "string") copy[k] = copy[k] + " " + i;
      const at = new Date(now - i * 60_000).toISOString();
      if ("createdAt" in copy) copy.createdAt = at;
      if (typeof copy.date === "string") copy.date = at;
      copies.push(copy);
    }
    try {
      await window.varkona.invoke("write_collection", { collection, docs: copies });
    } catch (e) {
      return String(e?.message ?? e);
    }
    return null;`, collection, count, numbered);
  if (r) throw new Error(`seeding ${collection}: ${r}`);
}
