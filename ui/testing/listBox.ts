// Driving a list box in view tests as an operator does: open it, then click the option.
import { fireEvent, screen, within } from '@testing-library/react';

/** The list box named `name`, opened; answers its option labels. */
export function openList(name: string): string[] {
  fireEvent.click(screen.getByRole('combobox', { name }));
  return within(screen.getByRole('listbox', { name }))
    .getAllByRole('option')
    .map((o) => o.textContent ?? '');
}

/** Chooses `option` from the list box named `name`. */
export function chooseFrom(name: string, option: string): void {
  if (!screen.queryByRole('listbox', { name })) fireEvent.click(screen.getByRole('combobox', { name }));
  fireEvent.click(within(screen.getByRole('listbox', { name })).getByRole('option', { name: option }));
}
