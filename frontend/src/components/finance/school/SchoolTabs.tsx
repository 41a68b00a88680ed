export function SchoolDashboardTab() {
  return null;
}
export function SchoolCollectionsTab() {
  return null;
}
export function SchoolOutstandingTab() {
  return null;
}
