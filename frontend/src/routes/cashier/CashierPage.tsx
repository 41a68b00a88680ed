import CashierPage from '@/components/cashier/CashierPage';

export default CashierPage;
