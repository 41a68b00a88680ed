// Mobile-money payments service (recorded locally).
import { command, type Doc, type Envelope } from "../bridge/command";
import { opt } from "../bridge/envelope";

export interface PosPaynowInput {
  orgId: string;
  amount: number;
  msisdn?: string | null;
  method?: string | null;
}

export const paymentsCommands = {
  initiatePosPaynowPayment: command<
    { input: { orgId: string; amount: number; msisdn: string | null; method: string | null } },
    Envelope<Doc>
  >("payments_initiate_pos_paynow_payment_cmd"),
  checkPlanPaymentStatus: command<{ paymentId: string }, Envelope<Doc>>("payments_check_plan_payment_status_cmd"),
};

export const initiatePOSPayNowPayment = (input: PosPaynowInput) =>
  paymentsCommands.initiatePosPaynowPayment({
    input: { orgId: input.orgId, amount: input.amount, msisdn: opt(input.msisdn), method: opt(input.method) },
  });
export const checkPlanPaymentStatus = (paymentId: string) => paymentsCommands.checkPlanPaymentStatus({ paymentId });
