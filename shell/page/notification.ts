// Page side of the shell: system notifications.
import { invoke } from './core';

export type Permission = 'granted' | 'denied' | 'default';

export interface Options {
  title: string;
  body?: string;
  /** An icon name of the desktop's icon theme, or a file:// address of a picture. */
  icon?: string;
}

export function isPermissionGranted(): Promise<boolean> {
  return invoke<boolean>('plugin:notification|is_permission_granted');
}

export function requestPermission(): Promise<Permission> {
  return invoke<Permission>('plugin:notification|request_permission');
}

/** Shows a notification; rejects with a plain string when the desktop has no notification service. */
export async function sendNotification(options: Options | string): Promise<void> {
  const { title, body, icon } = typeof options === 'string' ? { title: options } : options;
  await invoke('plugin:notification|notify', { title, body: body ?? null, icon: icon ?? null });
}
