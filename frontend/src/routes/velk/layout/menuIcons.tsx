import type { ReactNode } from 'react';
import AttachMoneyRounded from '@mui/icons-material/AttachMoneyRounded';
import BarChartRounded from '@mui/icons-material/BarChartRounded';
import ComputerRounded from '@mui/icons-material/ComputerRounded';
import CreditCardRounded from '@mui/icons-material/CreditCardRounded';
import CurrencyExchangeRounded from '@mui/icons-material/CurrencyExchangeRounded';
import GroupsRounded from '@mui/icons-material/GroupsRounded';
import HelpOutlineRounded from '@mui/icons-material/HelpOutlineRounded';
import HomeRounded from '@mui/icons-material/HomeRounded';
import InventoryRounded from '@mui/icons-material/Inventory2Rounded';
import ListAltRounded from '@mui/icons-material/ListAltRounded';
import NotificationsRounded from '@mui/icons-material/NotificationsRounded';
import ReceiptLongRounded from '@mui/icons-material/ReceiptLongRounded';
import PeopleAltRounded from '@mui/icons-material/PeopleAltRounded';
import PointOfSaleRounded from '@mui/icons-material/PointOfSaleRounded';
import SchoolRounded from '@mui/icons-material/SchoolRounded';
import SettingsRounded from '@mui/icons-material/SettingsRounded';
import ShoppingCartRounded from '@mui/icons-material/ShoppingCartRounded';
import TaskAltRounded from '@mui/icons-material/AssignmentRounded';

export const MENU_ICONS: Record<string, ReactNode> = {
  '/': <HomeRounded />,
  '/dashboard': <HomeRounded />,
  '/pos': <PointOfSaleRounded />,
  '/cashier': <CreditCardRounded />,
  '/finance': <AttachMoneyRounded />,
  '/currency': <CurrencyExchangeRounded />,
  '/audit': <ListAltRounded />,
  '/inventory': <InventoryRounded />,
  '/procurement': <ShoppingCartRounded />,
  '/hr': <GroupsRounded />,
  '/school': <SchoolRounded />,
  '/tasks': <TaskAltRounded />,
  '/crm': <PeopleAltRounded />,
  '/it': <ComputerRounded />,
  '/helpdesk': <HelpOutlineRounded />,
  '/admin': <SettingsRounded />,
  '/reports': <BarChartRounded />,
  '/notifications': <NotificationsRounded />,
  '/logs': <ReceiptLongRounded />,
};

export function menuIcon(path: string): ReactNode {
  return MENU_ICONS[path] ?? MENU_ICONS[path.split('?')[0]] ?? null;
}
