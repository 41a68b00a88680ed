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
