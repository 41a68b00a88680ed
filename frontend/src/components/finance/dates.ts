// Date readings and texts of the finance screens.

/** The last n characters of an id as text. */
export const tail = (value: unknown, n = 8) => String(value ?? '').slice(-n);
