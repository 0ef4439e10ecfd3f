// Page side of the shell: system notifications.
import { invoke } from './core';

export type Permission = 'granted' | 'denied' | 'default';

export interface Options {
  title: string;
  body?: string;
}

export function isPermissionGranted(): Promise<boolean> {
  return invoke<boolean>('plugin:notification|is_permission_granted');
}

export function requestPermission(): Promise<Permission> {
  return invoke<Permission>('plugin:notification|request_permission');
}

/** Shows a notification; rejects with a plain string when the desktop has no notification service. */
export async function sendNotification(options: Options | string): Promise<void> {
  const { title, body } = typeof options === 'string' ? { title: options, body: undefined } : options;
  await invoke('plugin:notification|notify', { title, body: body ?? null });
}
