import { describe, expect, it } from 'vitest';
import { render, screen } from '@testing-library/react';
import { ErrorNote, PlainWords, SERVICES } from '.';

const UNREACHED = 'error sending request for url (https://pay.example/initiate)';

describe('the service a failing call went to', () => {
  it.each([
    [SERVICES.tax, "The tax authority's service could not be reached. Check the connection and try again."],
    [SERVICES.payments, 'The payment service could not be reached. Check the connection and try again.'],
    [SERVICES.rates, 'The exchange-rate service could not be reached. Check the connection and try again.'],
    [SERVICES.email, 'The e-mail service could not be reached. Check the connection and try again.'],
  ])('names %s when it could not be reached, with the original under Details', (service, said) => {
    render(<ErrorNote error={UNREACHED} title="Payment failed" service={service} testId="note" />);
    const note = screen.getByTestId('note');
    expect(note.textContent).toContain('Payment failed');
    expect(note.textContent).toContain(said);
    expect(screen.getByTestId('error-details').textContent).toBe(`Details${UNREACHED}`);
  });

  it('says "the service" when the page names none, and leaves a text written for people alone', () => {
    const { rerender } = render(<PlainWords text={UNREACHED} />);
    expect(document.body.textContent).toContain('The service could not be reached.');
    rerender(<PlainWords text="Failed to start PayNow payment." service={SERVICES.payments} />);
    expect(document.body.textContent).toBe('Failed to start PayNow payment.');
  });
});
