// The organisation's receipt design, loaded once each time the caller mounts.
import { useCallback, useEffect, useState } from "react";
import { getReceiptDesignForCurrentOrg } from "@/platform/services/receipt";
import { normaliseReceiptDesign, receiptDesignFromOrg } from "./design";
import type { ReceiptDesign } from "./types";

export interface ReceiptDesignState {
  design: ReceiptDesign;
  loading: boolean;
  reload: () => Promise<void>;
}

export function useReceiptDesign(): ReceiptDesignState {
  const [design, setDesign] = useState<ReceiptDesign>(() => receiptDesignFromOrg({}));
  const [loading, setLoading] = useState(true);
  const reload = useCallback(async () => {
    setLoading(true);
    try {
      const next = normaliseReceiptDesign(await getReceiptDesignForCurrentOrg());
      if (next) setDesign(next);
    } catch {
      // The defaults stay in force.
    } finally {
      setLoading(false);
    }
  }, []);
  useEffect(() => {
    void reload();
  }, [reload]);
  return { design, loading, reload };
}
