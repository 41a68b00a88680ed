// The one VAT rate of the point of sale and the label every VAT line shows.
export const VAT_PERCENT = 15.5;

export const VAT_RATE = VAT_PERCENT / 100;

export function vatLabel(): string {
  return `VAT (${VAT_PERCENT}%)`;
}
