// System notifications of the update checks: permission tested first, asked for when not granted.
import { isPermissionGranted, requestPermission, sendNotification } from '@shell/notification';

export interface SystemNotification {
  title: string;
  body: string;
  /** The desktop's icon name for the notification. */
  icon?: string;
}

/**
 * Shows `notification` when the desktop allows it; a refused permission shows nothing and answers false.
 * Rejects when the permission test or the notification itself fails.
 */
export async function notifyIfPermitted(notification: SystemNotification): Promise<boolean> {
  let granted = await isPermissionGranted();
  if (!granted) granted = (await requestPermission()) === 'granted';
  if (!granted) return false;
  await sendNotification(notification);
  return true;
}
