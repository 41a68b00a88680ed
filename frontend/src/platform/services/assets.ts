// IT assets service.
import { command, type Doc, type Envelope, type Opt } from "../bridge/command";
import { opt } from "../bridge/envelope";

/** Counts over every asset and one page of a tab's assets ("all", "active", "maintenance"). */
export interface AssetsPage {
  total: number;
  page: number;
  pageSize: number;
  rows: Doc[];
  counts: { total: number; active: number; maintenance: number };
}

export const assetsCommands = {
  createAsset: command<{ data: unknown }, Envelope<Doc>>("assets_create_asset_cmd"),
  getAsset: command<{ assetId: string }, Envelope<Doc | null>>("assets_get_asset_cmd"),
  getAssetsByOrg: command<{ orgId: string }, Envelope<Doc[]>>("assets_get_assets_by_org_cmd"),
  getAssetsPage: command<{ orgId: string; tab: string; paging: { page: number; pageSize: number } }, Envelope<AssetsPage>>(
    "assets_get_assets_page_cmd",
  ),
  getAssetsForCurrentOrg: command<{ limit: Opt<number> }, Envelope<Doc[]>>("assets_get_assets_for_current_org_cmd"),
  getAssetsByStatus: command<{ orgId: string; status: string }, Envelope<Doc[]>>("assets_get_assets_by_status_cmd"),
  getAssetsByUser: command<{ userId: string }, Envelope<Doc[]>>("assets_get_assets_by_user_cmd"),
  getAssetByTag: command<{ tag: string; orgId: string }, Envelope<Doc | null>>("assets_get_asset_by_tag_cmd"),
  updateAsset: command<{ assetId: string; data: unknown }, Envelope<Doc>>("assets_update_asset_cmd"),
  assignAssetToUser: command<{ assetId: string; userId: string }, Envelope<Doc>>("assets_assign_asset_to_user_cmd"),
  deleteAsset: command<{ assetId: string }, Envelope<boolean>>("assets_delete_asset_cmd"),
};

export const createAsset = (data: unknown) => assetsCommands.createAsset({ data });
export const getAsset = (assetId: string) => assetsCommands.getAsset({ assetId });
export const getAssetsByOrg = (orgId: string) => assetsCommands.getAssetsByOrg({ orgId });
export const getAssetsPage = (orgId: string, tab: string, page: number, pageSize: number) =>
  assetsCommands.getAssetsPage({ orgId, tab, paging: { page, pageSize } });
export const getAssetsForCurrentOrg = (limit?: number | null) =>
  assetsCommands.getAssetsForCurrentOrg({ limit: opt(limit) });
export const getAssetsByStatus = (orgId: string, status: string) => assetsCommands.getAssetsByStatus({ orgId, status });
export const getAssetsByUser = (userId: string) => assetsCommands.getAssetsByUser({ userId });
export const getAssetByTag = (tag: string, orgId: string) => assetsCommands.getAssetByTag({ tag, orgId });
export const updateAsset = (assetId: string, data: unknown) => assetsCommands.updateAsset({ assetId, data });
export const assignAssetToUser = (assetId: string, userId: string) =>
  assetsCommands.assignAssetToUser({ assetId, userId });
export const deleteAsset = (assetId: string) => assetsCommands.deleteAsset({ assetId });
