import { describe, expect, it, vi } from "vitest";
import { fiscalisePosSale } from "@/platform/services/fiscal";
import { fiscaliseOrder, SALE_WAITS_FOR_DEVICE } from "./checkout";

vi.mock("@/platform/services/fiscal", () => ({ fiscalisePosSale: vi.fn() }));

const sale = () => fiscaliseOrder("o1", [{ name: "Tea", price: 10, quantity: 1 }], true, "cash", 11.55, "INV-1");

describe("fiscalising a sale", () => {
  it.each([
    [
      "before the device is registered the sale waits for it, in words that name the device",
      { success: false, error: "ZIMRA device certificate not configured" },
      { warning: SALE_WAITS_FOR_DEVICE },
    ],
    ["a refusal is a failure", { success: false, error: "FDMS 400: bad receipt" }, { failed: "FDMS 400: bad receipt" }],
    ["an unreachable service completes it with the warning", { success: true, skipped: true, warning: "offline" }, { warning: "offline" }],
  ])("%s", async (_name, reply, want) => {
    vi.mocked(fiscalisePosSale).mockResolvedValueOnce(reply as never);
    expect(await sale()).toEqual(want);
  });

});
