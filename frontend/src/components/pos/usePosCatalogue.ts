// The till's products, asked of the back end one page at a time for the
// chosen location and search, with every location's count: the till never
// parses and holds the whole catalogue to show the tiles on screen.
import { useCallback, useMemo } from "react";
import { useServerPaging } from "@/kit";
import { getPOSProductsPage } from "@/platform/services/pos";
import { toProducts, type PosCategory } from "./catalogue";

export const PRODUCTS_PER_PAGE = 50;

export function usePosCatalogue(category: string, search: string) {
  const query = useMemo(() => ({ category, search: search.trim() }), [category, search]);
  const load = useCallback((page: number, pageSize: number) => getPOSProductsPage(query, { page, pageSize }), [query]);
  const paged = useServerPaging(load, {
    perPage: PRODUCTS_PER_PAGE,
    sizes: [25, 50, 100],
    resetKey: `${query.category}\u0000${query.search}`,
    testId: "pos-pager",
  });
  const { data } = paged;
  const products = useMemo(() => (data ? toProducts(data.rows) : []), [data]);
  const categories: PosCategory[] = data?.categories ?? [];
  return {
    products,
    categories,
    total: data?.total ?? 0,
    loading: paged.loading,
    // No reply yet: the first page is on its way.
    first: data === null && !paged.error,
    error: paged.error,
    reload: paged.reload,
    pager: paged.pager,
  };
}
