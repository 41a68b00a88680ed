// Stands in for a module page that has not been built into this front end yet.

import Card from '@mui/material/Card';
import Typography from '@mui/material/Typography';
import ConstructionRounded from '@mui/icons-material/ConstructionRounded';
import { useLocation } from 'react-router';
import { titleFromPath } from '../layout/menuLogic';

export default function ModulePlaceholderPage() {
  const { pathname } = useLocation();
  return (
    <Card sx={{ p: 4, textAlign: 'center' }} data-testid="module-placeholder">
      <ConstructionRounded color="primary" sx={{ fontSize: 48 }} />
      <Typography variant="h4" component="h1" sx={{ mt: 1 }}>
        {titleFromPath(pathname)}
      </Typography>
      <Typography color="text.secondary">This module is being prepared for your workspace.</Typography>
    </Card>
  );
}
