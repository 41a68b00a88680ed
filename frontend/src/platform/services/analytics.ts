// Analytics service: the dashboard figures and the reports page data.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";

type OrgInput = { input: { orgId: Opt<string> } };

export const analyticsCommands = {
  getOverview: command<OrgInput, Envelope<Doc>>("analytics_get_overview_analytics_cmd"),
  getFinance: command<OrgInput, Envelope<Doc>>("analytics_get_finance_analytics_cmd"),
  getHr: command<OrgInput, Envelope<Doc>>("analytics_get_hr_analytics_cmd"),
  getInventoryAndPos: command<OrgInput, Envelope<Doc>>("analytics_get_inventory_and_pos_analytics_cmd"),
  getMarketing: command<OrgInput, Envelope<Doc>>("analytics_get_marketing_analytics_cmd"),
  getReportsPageData: command<{ input: { range: Opt<string> } }, Envelope<Doc>>("analytics_get_reports_page_data_cmd"),
};

const org = (orgId?: string | null): OrgInput => ({ input: { orgId: orgId ?? null } });

export const getOverviewAnalytics = (orgId?: string | null) => analyticsCommands.getOverview(org(orgId));
export const getFinanceAnalytics = (orgId?: string | null) => analyticsCommands.getFinance(org(orgId));
export const getHRAnalytics = (orgId?: string | null) => analyticsCommands.getHr(org(orgId));
export const getInventoryAndPOSAnalytics = (orgId?: string | null) => analyticsCommands.getInventoryAndPos(org(orgId));
export const getMarketingAnalytics = (orgId?: string | null) => analyticsCommands.getMarketing(org(orgId));
export const getReportsPageData = (range: string | null = "30d") =>
  analyticsCommands.getReportsPageData({ input: { range: range ?? null } });
