import Card from '@mui/material/Card';
import Table from '@mui/material/Table';
import TableBody from '@mui/material/TableBody';
import TableCell from '@mui/material/TableCell';
import TableHead from '@mui/material/TableHead';
import TableRow from '@mui/material/TableRow';
import { TableFrame } from '@/kit';
import Typography from '@mui/material/Typography';

export default function NotificationsPage() {
  return (
    <Card sx={{ p: 3 }}>
      <Typography variant="h4" component="h1">
        Notifications
      </Typography>
      <Typography color="text.secondary" sx={{ mb: 2 }}>
        System and user notifications.
      </Typography>
      <TableFrame>
        <Table>
          <TableHead>
            <TableRow>
              <TableCell>Item</TableCell>
              <TableCell>Detail</TableCell>
            </TableRow>
          </TableHead>
          <TableBody>
            <TableRow>
              <TableCell>Notifications Example</TableCell>
              <TableCell>System and user notifications.</TableCell>
            </TableRow>
          </TableBody>
        </Table>
      </TableFrame>
    </Card>
  );
}
