// Receipt design service: the organisation's printed receipt layout.
import { command, type Doc, type Envelope } from "../bridge/command";
import { dataOrNull, reduceWithData } from "../bridge/envelope";

export const receiptCommands = {
  getDesignForCurrentOrg: command<Record<string, never>, Envelope<Doc | null>>(
    "receipt_get_design_for_current_org_cmd",
  ),
  updateDesignForCurrentOrg: command<{ settings: unknown }, Envelope<Doc>>("receipt_update_design_for_current_org_cmd"),
};

/** The design on success, else null. */
export async function getReceiptDesignForCurrentOrg() {
  return dataOrNull<Doc>(await receiptCommands.getDesignForCurrentOrg({}));
}
export async function updateReceiptDesignForCurrentOrg(settings: unknown) {
  return reduceWithData<Doc>(
    await receiptCommands.updateDesignForCurrentOrg({ settings }),
    "Failed to save receipt design",
  );
}
