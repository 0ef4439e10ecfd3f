import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DialogHost, useDialog } from '../app/Dialog';
import { AboutTab, PROBLEM_REPORT_ADDRESS } from './AboutTab';

type Listener = (event: unknown) => void;

const shell = vi.hoisted(() => ({
  check: vi.fn(),
  relaunch: vi.fn(async () => {}),
  granted: vi.fn(async () => true),
  request: vi.fn(async () => 'granted'),
  notify: vi.fn(async (_n: unknown) => {}),
  open: vi.fn(async (_address: string) => {}),
}));
vi.mock('@shell/updater', () => ({ check: shell.check }));
vi.mock('@shell/process', () => ({ relaunch: shell.relaunch }));
vi.mock('@shell/notification', () => ({
  isPermissionGranted: shell.granted,
  requestPermission: shell.request,
  sendNotification: shell.notify,
}));
vi.mock('@shell/shell', () => ({ open: shell.open }));
vi.mock('../app/bridge', async (original) => ({
  ...(await original<typeof import('../app/bridge')>()),
  isNativeRuntime: () => true,
}));

/** An update whose download the test drives: `emit` sends events, `finish` / `fail` end it. */
function offer(version = '9.9.9', body = 'Line one\nLine two') {
  const download = {
    listener: undefined as Listener | undefined,
    finish: () => {},
    fail: (_e: unknown) => {},
  };
  const update = {
    available: true,
    version,
    body,
    downloadAndInstall: vi.fn(
      (listener: Listener) =>
        new Promise<void>((resolve, reject) => {
          download.listener = listener;
          download.finish = resolve;
          download.fail = reject;
        }),
    ),
  };
  shell.check.mockResolvedValue(update);
  return {
    update,
    emit: (event: unknown) => act(() => download.listener!(event)),
    finish: () => act(async () => download.finish()),
    fail: (error: unknown) => act(async () => download.fail(error)),
  };
}

const dialog = () => useDialog.getState();
const clickText = (text: string) => act(async () => fireEvent.click(screen.getByText(text)));
const checkForUpdates = () => clickText('Check for Updates');
const notified = () => shell.notify.mock.calls.map(([n]) => n);

beforeEach(() => {
  vi.clearAllMocks();
  shell.granted.mockResolvedValue(true);
  shell.request.mockResolvedValue('granted');
  shell.notify.mockResolvedValue(undefined);
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  render(
    <>
      <AboutTab />
      <DialogHost />
    </>,
  );
});
afterEach(() => {
  act(() => useDialog.getState().close());
  cleanup();
  vi.restoreAllMocks();
});

describe('About tab', () => {
  it('shows the identity, the version and the feature list', () => {
    expect(screen.getByAltText('Halvix Logo').getAttribute('src')).toBe('/logo.png?v=2');
    for (const text of ['PROFESSIONAL AUDIO CONTROLLER', 'v1.1.6', 'Fully Offline — No AI, No Cloud'])
      expect(screen.getByText(text)).toBeTruthy();
  });

  it('"Report a Bug" hands the problem-report address to the system', async () => {
    await clickText('Report a Bug');
    expect(shell.open).toHaveBeenCalledWith(PROBLEM_REPORT_ADDRESS);
  });
});

describe('manual update check', () => {
  const ANNOUNCED = {
    title: 'Halvix Update',
    body: 'Version 9.9.9 is now available!',
    icon: 'com.corvane.halvix',
  };

  it.each([
    ['granted: notified at once', true, 'granted', [ANNOUNCED], false],
    ['not granted: asked for, then notified', false, 'granted', [ANNOUNCED], true],
    ['refused: the dialog without a notification', false, 'denied', [], true],
  ])('an update, permission %s', async (_what, granted, answer, notifications, asked) => {
    shell.granted.mockResolvedValue(granted);
    shell.request.mockResolvedValue(answer);
    offer();
    await checkForUpdates();
    expect(notified()).toEqual(notifications);
    expect(shell.request).toHaveBeenCalledTimes(asked ? 1 : 0);
    expect(dialog()).toMatchObject({ open: true, title: 'Software Update', hideHeader: true });
    expect(screen.getByText('Update Available')).toBeTruthy();
    expect(screen.getByText('v9.9.9')).toBeTruthy();
    expect(document.querySelector('[data-update-notes]')!.textContent).toBe('Line one\nLine two');
  });

  it('a notification service that fails does not hold the offer back', async () => {
    shell.notify.mockRejectedValue('the desktop has no notification service');
    offer();
    await checkForUpdates();
    expect(dialog().title).toBe('Software Update');
  });

  it('an update without notes says so', async () => {
    offer('2.0.0', '');
    await checkForUpdates();
    expect(screen.getByText('No release notes provided.')).toBeTruthy();
  });

  // The texts are the native updater's own for each case.
  const UNREACHABLE = 'failed to fetch the update manifest: the update server cannot be reached';
  const NO_MANIFEST = 'the update manifest was not found on the update server (404 Not Found)';

  it.each([
    ['no update', null],
    ['no manifest (404)', NO_MANIFEST],
    ['no manifest, as an Error', new Error(NO_MANIFEST)],
    ['a bare "Not Found"', 'Not Found'],
  ])('%s: "Up to Date"', async (_what, answer) => {
    if (answer === null) shell.check.mockResolvedValue(null);
    else shell.check.mockRejectedValue(answer);
    await checkForUpdates();
    expect(dialog()).toMatchObject({ open: true, title: 'Up to Date', hideHeader: true });
    expect(screen.getByText("You're up to date!")).toBeTruthy();
    expect(notified()).toEqual([]);
    await clickText('Close');
    expect(dialog().open).toBe(false);
  });

  it.each([
    ['no network (the server cannot be reached)', UNREACHABLE],
    ['no network, as an Error', new Error(UNREACHABLE)],
    [
      'HTTP 500 (an Error)',
      new Error('the update server answered the manifest request with HTTP status 500'),
    ],
    ['a plain-string rejection', 'the update manifest is not valid JSON'],
    [
      'a refused certificate',
      "the update server's certificate was not accepted: SSL peer certificate was not OK",
    ],
  ])('%s: "Update Check Failed" with the text', async (_what, error) => {
    shell.check.mockRejectedValue(error);
    await checkForUpdates();
    expect(dialog()).toMatchObject({ open: true, title: 'Update Check Failed' });
    expect(dialog().hideHeader).toBeFalsy();
    const text = typeof error === 'string' ? error : error.message;
    expect(screen.getByText(text).tagName).toBe('PRE');
    expect(screen.getByText('Note:').parentElement!.textContent).toBe(
      'Note: Check your internet connection or try again later.',
    );
  });
});

describe('UpdateDialog download', () => {
  const percent = () => document.querySelector('[data-update-percent]')?.textContent ?? null;
  const bar = () => (document.querySelector('[data-update-bar]') as HTMLElement).style.width;

  it('counts the pieces against the size; "Update Ready!" comes with the install, not with Finished', async () => {
    const download = offer();
    await checkForUpdates();
    await clickText('Download & Install');
    expect(screen.getByText('Downloading...')).toBeTruthy();
    expect(screen.queryByText('Later')).toBeNull();
    download.emit({ event: 'Started', data: { contentLength: 1000 } });
    download.emit({ event: 'Progress', data: { chunkLength: 333 } });
    expect(percent()).toBe('33%');
    expect(parseFloat(bar())).toBeCloseTo(33.3);
    download.emit({ event: 'Progress', data: { chunkLength: 334 } });
    expect(percent()).toBe('67%');
    download.emit({ event: 'Finished' });
    expect(screen.queryByText('Update Ready!')).toBeNull();
    await download.finish();
    expect(screen.getByText('Update Ready!')).toBeTruthy();
    expect(shell.relaunch).not.toHaveBeenCalled();
    await clickText('Restart App Now');
    expect(shell.relaunch).toHaveBeenCalledTimes(1);
  });

  it('a download of unknown size shows no percentage and an empty bar', async () => {
    const download = offer();
    await checkForUpdates();
    await clickText('Download & Install');
    download.emit({ event: 'Started', data: {} });
    download.emit({ event: 'Progress', data: { chunkLength: 500 } });
    expect([percent(), bar()]).toEqual([null, '0%']);
  });

  it('a failed install replaces the dialog with "Update Failed" and relaunches nothing', async () => {
    const download = offer();
    await checkForUpdates();
    await clickText('Download & Install');
    await download.fail('the update signature does not match');
    expect(dialog()).toMatchObject({ open: true, title: 'Update Failed' });
    expect(screen.getByText('the update signature does not match')).toBeTruthy();
    expect(console.error).toHaveBeenCalled();
    expect(shell.relaunch).not.toHaveBeenCalled();
  });

  it('"Later" closes the offer; the next check offers the update afresh', async () => {
    offer();
    await checkForUpdates();
    await clickText('Download & Install');
    act(() => useDialog.getState().close());
    await checkForUpdates();
    expect(screen.getByText('Later')).toBeTruthy();
    await clickText('Later');
    expect(dialog().open).toBe(false);
    await checkForUpdates();
    expect(screen.getByText('Download & Install')).toBeTruthy();
    expect(screen.queryByText('Downloading...')).toBeNull();
  });
});

describe('start-up check', () => {
  it.each([
    ['no network', 'failed to fetch the update manifest: the update server cannot be reached'],
    ['no manifest', 'the update manifest was not found on the update server (404 Not Found)'],
    ['a server fault', 'the update server answered the manifest request with HTTP status 500'],
  ])('%s: silent, no dialog and no notification', async (_what, error) => {
    const { runStartupUpdateCheck } = await import('../app/startupUpdate');
    shell.check.mockRejectedValue(error);
    const found = vi.fn();
    await runStartupUpdateCheck(found);
    expect(found).not.toHaveBeenCalled();
    expect(dialog().open).toBe(false);
    expect(notified()).toEqual([]);
  });

  it('announces a found update through the same notification, with its own texts and no icon', async () => {
    const { runStartupUpdateCheck } = await import('../app/startupUpdate');
    shell.granted.mockResolvedValue(false);
    offer('3.1.0');
    const found = vi.fn();
    await runStartupUpdateCheck(found);
    expect(found).toHaveBeenCalledWith({ version: '3.1.0', body: 'Line one\nLine two' });
    expect(shell.request).toHaveBeenCalledTimes(1);
    expect(notified()).toEqual([
      { title: 'Halvix 3.1.0 is available', body: 'Click to install the update and restart Halvix.' },
    ]);
  });
});
