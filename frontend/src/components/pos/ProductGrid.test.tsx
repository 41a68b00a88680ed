// A product tile is one control: its add button, named for the product; a click on the tile adds too.
import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { ProductTile } from "./ProductGrid";
import type { PosProduct } from "./catalogue";

afterEach(cleanup);

const coke: PosProduct = { id: "i1", name: "Coke 500ml", price: 1.5, img: "", categoryId: "", sku: "CK5", quantity: 3 };

describe("product tile", () => {
  for (const stacked of [false, true]) {
    it(`holds a single control and adds once per click (${stacked ? "stacked" : "side by side"})`, () => {
      const onAdd = vi.fn();
      render(<ProductTile p={coke} inCart={1} stacked={stacked} onAdd={onAdd} />);
      const tile = screen.getByRole("group", { name: "Coke 500ml" });
      const buttons = screen.getAllByRole("button");
      expect(buttons.map((b) => b.getAttribute("aria-label"))).toEqual(["Add Coke 500ml"]);
      expect(tile.hasAttribute("tabindex")).toBe(false);
      expect(tile.textContent).toContain("2 left");
      fireEvent.click(buttons[0]);
      fireEvent.click(screen.getByText("CK5"));
      expect(onAdd).toHaveBeenCalledTimes(2);
    });
  }

  it("adds nothing and disables its button when nothing is left", () => {
    const onAdd = vi.fn();
    render(<ProductTile p={coke} inCart={3} stacked={false} onAdd={onAdd} />);
    const add = screen.getByRole("button", { name: "Add Coke 500ml" }) as HTMLButtonElement;
    expect(add.disabled).toBe(true);
    fireEvent.click(screen.getByRole("group", { name: "Coke 500ml" }));
    expect(onAdd).not.toHaveBeenCalled();
    expect(screen.getByText("0 left")).toBeTruthy();
  });
});
