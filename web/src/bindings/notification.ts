// Desktop notifications through the web view's Notification interface; the
// shell answers its permission requests and shows what it is given.

import { invoke } from "./core";

export interface NotificationOptions {
  title: string;
  body?: string;
}

function webNotification(): typeof Notification | undefined {
  return typeof window !== "undefined" && "Notification" in window ? window.Notification : undefined;
}

/**
 * Whether notifications may be shown. The shell is asked only while the web
 * view's permission is still undecided ("default").
 */
export async function isPermissionGranted(): Promise<boolean> {
  const web = webNotification();
  if (web !== undefined && web.permission !== "default") {
    return web.permission === "granted";
  }
  return invoke<boolean>("plugin:notification|is_permission_granted");
}

/** Asks for the permission; resolves with the decision. */
export async function requestPermission(): Promise<NotificationPermission> {
  const web = webNotification();
  if (web !== undefined) {
    return web.requestPermission();
  }
  return invoke<NotificationPermission>("plugin:notification|request_permission");
}

/** Shows a notification. */
export function sendNotification(options: NotificationOptions | string): void {
  const { title, body } = typeof options === "string" ? { title: options, body: undefined } : options;
  const web = webNotification();
  if (web !== undefined) {
    new web(title, body === undefined ? {} : { body });
    return;
  }
  void invoke("plugin:notification|notify", { options: { title, body } });
}
