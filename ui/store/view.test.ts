import { expect, it } from 'vitest';
import { restart } from '../testing/stores';

it('opens on the pads at every start and forgets a tab request on the next switch', async () => {
  let stores = await restart();
  const { setView } = stores.useView.getState();
  setView('settings', 'midi');
  expect(stores.useView.getState()).toMatchObject({ view: 'settings', settingsTab: 'midi' });
  setView('library');
  expect(stores.useView.getState().settingsTab).toBeUndefined();
  stores.useView.getState().setView('settings');

  stores = await restart();
  expect(stores.useView.getState()).toMatchObject({ view: 'pads', settingsTab: undefined });
});
