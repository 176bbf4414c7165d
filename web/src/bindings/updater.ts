// The shell's self-updater: checking the update endpoint, and downloading,
// verifying and installing a newer version with progress events.

import { Channel, invoke } from "./core";

export type DownloadEvent =
  | { event: "Started"; data: { contentLength?: number } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

/** What the native side sends on the progress channel. */
type NativeDownloadEvent =
  { type: "Started"; contentLength: number | null } | { type: "Progress"; chunkLength: number } | { type: "Finished" };

interface UpdateMetadata {
  version: string;
  currentVersion: string;
  date: string | null;
  notes: string | null;
  rawJson: Record<string, unknown>;
}

function toDownloadEvent(e: NativeDownloadEvent): DownloadEvent {
  switch (e.type) {
    case "Started":
      return {
        event: "Started",
        data: e.contentLength === null ? {} : { contentLength: e.contentLength },
      };
    case "Progress":
      return { event: "Progress", data: { chunkLength: e.chunkLength } };
    default:
      return { event: "Finished" };
  }
}

function progressChannel(onEvent?: (event: DownloadEvent) => void): Channel<NativeDownloadEvent> {
  return new Channel<NativeDownloadEvent>((e) => onEvent?.(toDownloadEvent(e)));
}

/** An update the endpoint offers. */
export class Update {
  readonly currentVersion: string;
  readonly version: string;
  /** The manifest's publication date, if it has one. */
  readonly date?: string;
  /** The release notes, if the manifest has any. */
  readonly notes?: string;
  readonly rawJson: Record<string, unknown>;

  constructor(metadata: UpdateMetadata) {
    this.currentVersion = metadata.currentVersion;
    this.version = metadata.version;
    this.date = metadata.date ?? undefined;
    this.notes = metadata.notes ?? undefined;
    this.rawJson = metadata.rawJson;
  }

  /** Downloads the package and verifies its signature. */
  async download(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    await invoke("plugin:updater|download", { version: this.version, onEvent: progressChannel(onEvent) });
  }

  /** Installs the downloaded package in place of the running program. */
  async install(): Promise<void> {
    await invoke("plugin:updater|install", { version: this.version });
  }

  /**
   * Stops the download under way: true when there was one (it then fails and
   * nothing is installed), false when an installation has already begun.
   */
  async cancel(): Promise<boolean> {
    return (await invoke<boolean>("plugin:updater|cancel")) === true;
  }

  /** `download` then `install`. */
  async downloadAndInstall(onEvent?: (event: DownloadEvent) => void): Promise<void> {
    await invoke("plugin:updater|download_and_install", {
      version: this.version,
      onEvent: progressChannel(onEvent),
    });
  }
}

/** Asks the update endpoint; null when no newer version is offered. */
export async function check(): Promise<Update | null> {
  const metadata = await invoke<UpdateMetadata | null>("plugin:updater|check");
  return metadata === null ? null : new Update(metadata);
}
