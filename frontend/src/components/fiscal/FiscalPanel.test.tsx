import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { FiscalPanel } from './FiscalPanel';

const unreachable = 'error sending request for url (https://fdmsapitest.zimra.co.zw/Device/v1/1/RegisterDevice)';

vi.mock('@/platform/services/fiscal', () => ({
  getZimraFiscalSettings: vi.fn(async () => ({
    success: true,
    data: { settings: { deviceId: 7, deviceSerialNo: 'SN-1', hasCertificate: false }, state: null },
  })),
  updateZimraFiscalSettings: vi.fn(async () => ({ success: false, error: 'Data root is busy' })),
  registerZimraFiscalDevice: vi.fn(async () => ({ success: false, error: unreachable })),
  verifyZimraTaxpayer: vi.fn(),
  pingZimraDevice: vi.fn(async () => ({ success: false, error: unreachable })),
  syncZimraFiscalConfig: vi.fn(),
  refreshZimraFiscalStatus: vi.fn(),
  openZimraFiscalDay: vi.fn(),
  closeZimraFiscalDay: vi.fn(),
}));

describe('fiscal dialog messages', () => {
  it.each([
    ['Register device with ZIMRA', 'register', "The tax authority's service could not be reached. Check the connection and try again.", unreachable],
    ['Ping FDMS', 'day', "The tax authority's service could not be reached. Check the connection and try again.", unreachable],
    ['Save settings', 'save', 'Another window or tool is using the data. Try again in a moment.', 'Data root is busy'],
  ])('shows the failure of "%s" beside it, in plain words with the original under Details', async (button, at, said, original) => {
    render(<FiscalPanel open onClose={() => {}} isOwner />);
    fireEvent.change(await screen.findByLabelText('Activation key'), { target: { value: 'KEY' } });
    await waitFor(() => expect((screen.getByRole('button', { name: button }) as HTMLButtonElement).disabled).toBe(false));
    fireEvent.click(screen.getByRole('button', { name: button }));
    const place = await screen.findByTestId(`fiscal-message-at-${at}`);
    const note = within(place).getByTestId('fiscal-message');
    expect(note.textContent).toContain(said);
    expect(within(place).getByTestId('error-details').textContent).toBe(`Details${original}`);
    expect(screen.getAllByTestId('fiscal-message')).toHaveLength(1);
  });
});
