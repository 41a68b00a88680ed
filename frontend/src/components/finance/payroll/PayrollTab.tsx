export default function PayrollTab() {
  return null;
}
