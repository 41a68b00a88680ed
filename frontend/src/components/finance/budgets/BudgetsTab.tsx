export default function BudgetsTab() {
  return null;
}
