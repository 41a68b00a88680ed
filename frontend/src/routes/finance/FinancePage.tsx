import FinancePage from '@/components/finance/FinancePage';

export default FinancePage;
