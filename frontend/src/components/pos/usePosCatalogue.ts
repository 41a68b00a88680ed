// Loads the organisation's priced inventory as the till's products.
import { useCallback, useEffect, useState } from "react";
import { getAllInventoryItems } from "@/platform/services/inventory";
import { toCategories, toProducts, type PosCategory, type PosProduct } from "./catalogue";

export function usePosCatalogue() {
  const [products, setProducts] = useState<PosProduct[]>([]);
  const [categories, setCategories] = useState<PosCategory[]>([]);
  const [loading, setLoading] = useState(true);
  const reload = useCallback(async () => {
    setLoading(true);
    try {
      const r = await getAllInventoryItems();
      const list = r?.success && Array.isArray(r.data) ? toProducts(r.data) : [];
      setProducts(list);
      setCategories(list.length ? toCategories(list) : []);
    } catch (err) {
      console.error("Error fetching inventory items for POS:", err);
      setProducts([]);
      setCategories([]);
    } finally {
      setLoading(false);
    }
  }, []);
  useEffect(() => {
    void reload();
  }, [reload]);
  return { products, categories, loading, reload };
}
