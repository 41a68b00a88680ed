import Box from '@mui/material/Box';
import Button from '@mui/material/Button';
import Stack from '@mui/material/Stack';
import Typography from '@mui/material/Typography';
import ArrowForwardRounded from '@mui/icons-material/ArrowForwardRounded';
import PlayCircleRounded from '@mui/icons-material/PlayCircleRounded';
import { useNavigate } from 'react-router';

export function TutorialsCard() {
  const navigate = useNavigate();
  return (
    <Box sx={{ p: 2, borderRadius: 3, border: 1, borderColor: 'divider', bgcolor: 'background.paper' }}>
      <Stack direction="row" spacing={1.5} alignItems="center">
        <PlayCircleRounded color="primary" />
        <Box>
          <Typography fontWeight={600} fontSize="0.875rem">
            Watch tutorials
          </Typography>
          <Typography variant="caption" color="text.secondary">
            Step-by-step module guides
          </Typography>
        </Box>
      </Stack>
      <Button size="small" endIcon={<ArrowForwardRounded />} onClick={() => navigate('/docs')} sx={{ mt: 1 }}>
        Open docs
      </Button>
    </Box>
  );
}
