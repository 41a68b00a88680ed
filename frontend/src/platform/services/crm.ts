// CRM service: customer contacts and their deals.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt, reduceDelete } from "../bridge/envelope";

export type CrmView = "contacts" | "clients" | "pipeline";
/** One tab's table a page at a time, with the figures and charts over every contact and deal. */
export interface ContactsPage {
  total: number;
  page: number;
  pageSize: number;
  /** Contacts (newest first), client groups (largest pipeline first) or deal rows, by view. */
  rows: Doc[];
  figures: { contacts: number; clients: number; deals: number; openPipeline: number; wonValue: number; winRate: number };
  /** Deals per stage, of the six stages. */
  byStage: Record<string, number>;
  /** The first 8 client groups. */
  topClients: Array<{ company: string; pipeline: number }>;
  /** The view the rows are of. */
  view: CrmView;
}

export const crmCommands = {
  getContactsPage: command<
    { view: CrmView; search: string; stage: string; paging: { page: number; pageSize: number } },
    Envelope<ContactsPage>
  >("crm_get_contacts_page_cmd"),
  createContact: command<{ data: unknown }, Envelope<Doc>>("crm_create_contact_cmd"),
  getContact: command<{ contactId: string }, Envelope<Doc | null>>("crm_get_contact_cmd"),
  updateContact: command<{ contactId: string; data: unknown }, Envelope<Doc>>("crm_update_contact_cmd"),
  deleteContact: command<{ contactId: string }, Envelope<boolean>>("crm_delete_contact_cmd"),
  searchContacts: command<{ orgId: string; query: string }, Envelope<Doc[]>>("crm_search_contacts_cmd"),
  getContactsByOrg: command<{ orgId: string }, Envelope<Doc[]>>("crm_get_contacts_by_org_cmd"),
  getContactsForCurrentOrg: command<{ limit: Opt<number> }, Envelope<Doc[]>>("crm_get_contacts_for_current_org_cmd"),
  addDealToContact: command<{ contactId: string; deal: unknown }, Envelope<Doc>>("crm_add_deal_to_contact_cmd"),
  updateDealOnContact: command<{ contactId: string; dealId: string; data: unknown }, Envelope<Doc>>(
    "crm_update_deal_on_contact_cmd",
  ),
  deleteDealFromContact: command<{ contactId: string; dealId: string }, Envelope<Doc>>(
    "crm_delete_deal_from_contact_cmd",
  ),
};

export const getContactsPage = (view: CrmView, search: string, stage: string, page: number, pageSize: number) =>
  crmCommands.getContactsPage({ view, search, stage, paging: { page, pageSize } });
export const createContact = (data: unknown) => crmCommands.createContact({ data });
export const getContact = (contactId: string) => crmCommands.getContact({ contactId });
export const updateContact = (contactId: string, data: unknown) => crmCommands.updateContact({ contactId, data });
export async function deleteContact(contactId: string) {
  return reduceDelete(await crmCommands.deleteContact({ contactId }), "Failed to delete contact");
}
export const searchContacts = (orgId: string, query: string) => crmCommands.searchContacts({ orgId, query });
export const getContactsByOrg = (orgId: string) => crmCommands.getContactsByOrg({ orgId });
export const getContactsForCurrentOrg = (limit?: number | null) =>
  crmCommands.getContactsForCurrentOrg({ limit: opt(limit) });
export const addDealToContact = (contactId: string, deal: unknown) => crmCommands.addDealToContact({ contactId, deal });
export const updateDealOnContact = (contactId: string, dealId: string, data: unknown) =>
  crmCommands.updateDealOnContact({ contactId, dealId, data });
export const deleteDealFromContact = (contactId: string, dealId: string) =>
  crmCommands.deleteDealFromContact({ contactId, dealId });
